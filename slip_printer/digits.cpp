#include "digits.h"

namespace brevant {
namespace {

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Punctuation that the counting rule lets through without counting it.
constexpr std::string_view kPontuacaoAceita = "%,-./";

}  // namespace

int ContaDigitos(std::string_view campo) noexcept {
  int n = 0;
  for (char c : campo) {
    if (is_digit(c)) ++n;
    else if (kPontuacaoAceita.find(c) == std::string_view::npos) return 0;
  }
  return n;
}

Digitos CopiaDigitos(std::string_view campo, std::size_t capacidade) {
  Digitos r;
  for (char c : campo) {
    if (!is_digit(c)) continue;
    if (r.digitos.size() == capacidade) {
      r.excedeu = true;
      break;
    }
    r.digitos += c;
    if (c != '0') ++r.nao_zeros;
  }
  return r;
}

}  // namespace brevant
