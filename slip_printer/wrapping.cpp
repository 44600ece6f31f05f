#include "wrapping.h"

namespace brevant {
namespace {

constexpr std::size_t kMaxLinha1 = 40;
constexpr std::size_t kInicioBusca = 11;  // first byte where line 1 may end at a blank
constexpr std::size_t kMaxLinha2 = 39;    // rest of the name and telephone together

}  // namespace

NomeTelefone quebra_nome_telefone(std::string_view nome, std::string_view telefone) noexcept {
  NomeTelefone r;
  r.telefone = corta(telefone, kMaxTelefone);
  const std::size_t L = nome.size();
  const std::size_t P = r.telefone.size();
  if (L <= kMaxLinha1) {
    r.linha_1 = nome;
    return r;
  }
  // c: length of line 1 (positions counted from 1).
  std::size_t c = kMaxLinha1;
  for (std::size_t pos = kMaxLinha1; pos >= kInicioBusca; --pos) {
    if (nome[pos - 1] == ' ') {
      c = pos;
      break;
    }
  }
  r.linha_1 = nome.substr(0, c);
  const std::size_t R = L - c;
  std::size_t n2 = 0;  // bytes of the rest on line 2
  if (R + P <= kMaxLinha2) {
    n2 = R;
  } else {
    for (std::size_t i = c + 1; i <= L; ++i)
      if (nome[i - 1] == ' ' && (i - c) + P < kMaxLinha2) n2 = i - c;
    if (n2 == 0) n2 = kMaxLinha2 - P;
  }
  r.linha_2 = nome.substr(c, n2);
  r.recuo_telefone = nome.substr(c - 1, n2 + 1);
  return r;
}

}  // namespace brevant
