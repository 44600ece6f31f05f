// The reason of a failed write as the user reads it.
#include "platform/write_failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace pelorn {
namespace {

TEST(WriteFailures, EachErrorNumberIsToldInPortuguese) {
  const struct {
    int error_number;
    const char* text;
  } cases[] = {
      {ENOSPC, "não há espaço no disco"},
      {EDQUOT, "a cota de disco do usuário acabou"},
      {EFBIG, "o arquivo passa do tamanho máximo permitido"},
      {EACCES, "sem permissão de gravação"},
      {EPERM, "sem permissão: o arquivo, um atalho do caminho ou a pasta é de outro usuário ou de um grupo que não é o seu"},
      {EROFS, "o disco só permite leitura"},
      {ELOOP, "o caminho passa por atalhos (links simbólicos) que formam um ciclo ou são numerosos demais"},
      {ENOENT, "a pasta não existe"},
      {ENOTDIR, "uma parte do caminho não é uma pasta"},
      {EPIPE, "a saída foi fechada antes do fim"},
      {EBADF, "a saída está fechada"},
      {EINVAL, "o sistema de arquivos não aceita o nome ou a operação"},
      {EOPNOTSUPP, "o sistema de arquivos não aceita a operação"},
      {EMFILE, "há arquivos abertos demais"},
      {EIO, "erro de leitura ou gravação no disco"},
      {ENODEV, "o nome é de um dispositivo ou de um canal, não de um arquivo"},
      {0, "motivo não informado pelo sistema"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_failure_text(c.error_number), c.text) << c.error_number;
  // One without a text of its own: its number, never the system's English words.
  EXPECT_EQ(write_failure_text(ENOLINK), "falha do sistema (código " + std::to_string(ENOLINK) + ")");
}

// No reason the system may give comes out in the system's own English.
TEST(WriteFailures, NoReasonIsToldInTheSystemsWords) {
  for (int e = 1; e < 134; ++e) {
    const std::string text = write_failure_text(e);
    EXPECT_EQ(text.find(std::strerror(e)), std::string::npos) << e << ": " << text;
  }
}

}  // namespace
}  // namespace pelorn
