/*
 * Builds a sorting key for names: ASCII lower-case letters become upper case, and a two-byte UTF-8
 * sequence led by 0xC3 whose second byte is in kAcentos becomes that entry's single base letter.
 * Every other byte is copied unchanged, so "sao paulo" gives "SAO PAULO".
 */
#include "program/data/reference_tables.h"

namespace pelorn::shell {

std::string chave_alfabetica(std::string_view nome) {
  // Latin-1 letters with accents (as UTF-8 pairs 0xC3 xx) fold to their
  // base letter; everything folds to upper case.
  static constexpr struct { unsigned char segundo; char base; } kAcentos[] = {
      {0x80, 'A'}, {0x81, 'A'}, {0x82, 'A'}, {0x83, 'A'}, {0x84, 'A'}, {0x87, 'C'}, {0x88, 'E'}, {0x89, 'E'},
      {0x8A, 'E'}, {0x8B, 'E'}, {0x8C, 'I'}, {0x8D, 'I'}, {0x8E, 'I'}, {0x8F, 'I'}, {0x91, 'N'}, {0x92, 'O'},
      {0x93, 'O'}, {0x94, 'O'}, {0x95, 'O'}, {0x96, 'O'}, {0x99, 'U'}, {0x9A, 'U'}, {0x9B, 'U'}, {0x9C, 'U'},
      {0xA0, 'A'}, {0xA1, 'A'}, {0xA2, 'A'}, {0xA3, 'A'}, {0xA4, 'A'}, {0xA7, 'C'}, {0xA8, 'E'}, {0xA9, 'E'},
      {0xAA, 'E'}, {0xAB, 'E'}, {0xAC, 'I'}, {0xAD, 'I'}, {0xAE, 'I'}, {0xAF, 'I'}, {0xB1, 'N'}, {0xB2, 'O'},
      {0xB3, 'O'}, {0xB4, 'O'}, {0xB5, 'O'}, {0xB6, 'O'}, {0xB9, 'U'}, {0xBA, 'U'}, {0xBB, 'U'}, {0xBC, 'U'},
  };
  std::string chave;
  for (std::size_t i = 0; i < nome.size(); ++i) {
    const auto c = static_cast<unsigned char>(nome[i]);
    // A 0xC3 byte at the very end, or one followed by a byte not in the table, is copied as it is.
    if (c == 0xC3 && i + 1 < nome.size()) {
      const auto s = static_cast<unsigned char>(nome[i + 1]);
      char base = 0;
      for (const auto& a : kAcentos)
        if (a.segundo == s) base = a.base;
      if (base) {
        chave += base;
        // Skips the second byte, because both bytes were replaced by the one base letter.
        ++i;
        continue;
      }
    }
    chave += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
  }
  return chave;
}

}  // namespace pelorn::shell
