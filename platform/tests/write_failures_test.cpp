// The reason of a failed write as the user reads it.
#include "platform/write_failures.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace pelorn {
namespace {

TEST(WriteFailures, EachErrorNumberIsToldInPortuguese) {
  EXPECT_EQ(write_failure_text(ENOSPC), "não há espaço no disco");
  EXPECT_EQ(write_failure_text(EFBIG), "o arquivo passa do tamanho máximo permitido");
  EXPECT_EQ(write_failure_text(EPIPE), "a saída foi fechada antes do fim");
  EXPECT_EQ(write_failure_text(ENODEV), "o nome é de um dispositivo ou de um canal, não de um arquivo");
  EXPECT_EQ(write_failure_text(0), "motivo não informado pelo sistema");
  // One without a text of its own keeps the system's number and words.
  EXPECT_EQ(write_failure_text(ETXTBSY).rfind("erro " + std::to_string(ETXTBSY) + " do sistema: ", 0), 0u);
}

}  // namespace
}  // namespace pelorn
