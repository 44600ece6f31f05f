// The reason of a failed write as the user reads it.
#include "platform/write_failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "../kept_copy.h"
#include "../save_failure.h"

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

// A disk too full for a save's two kept copies: the figures are told
// wherever they show the refusal, at exactly the room free too (the disk
// then needs some of it for its own records), never where the copies
// would fit.
TEST(WriteFailures, TheRoomOfTheKeptCopiesIsToldWhereItShowsTheRefusal) {
  const struct {
    unsigned long long copies, free;
    int reason;
    bool told;
    const char* figures;
  } cases[] = {
      {65536, 40960, ENOSPC, true, " (as duas cópias precisam de 64,0 KB e há 40,0 KB livres)"},
      {65536, 65536, ENOSPC, true,
       " (as duas cópias precisam de 64,0 KB e há só 64,0 KB livres, que não bastam: o disco usa parte desse espaço "
       "para registrá-las)"},
      {65536, 69632, ENOSPC, false, ""},
      {65536, 1 << 20, EDQUOT, true, " (as duas cópias precisam de 64,0 KB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.copies) + " in " + std::to_string(c.free));
    file_parts::CopiesRoom room;
    room.known = true;
    room.copies = c.copies;
    room.free = c.free;
    EXPECT_EQ(file_parts::tells_room(room, c.reason), c.told);
    SaveFailure& failure = file_parts::save_failure();
    failure = SaveFailure();
    failure.place = SaveFailure::Place::KeptCopies;
    failure.folder = "/home/u/.local/share/Conteúdo anterior";
    if (c.told) {
      failure.room_needed = c.copies;
      if (c.reason == ENOSPC) failure.room_free = c.free;
    }
    const std::string text = save_failure_text(c.reason);
    if (c.told) {
      EXPECT_NE(text.find(std::string(c.figures) + ";"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("precisam"), std::string::npos) << text;
    }
  }
  file_parts::save_failure() = SaveFailure();
}

}  // namespace
}  // namespace pelorn
