/*
 * Checks the modulus-11 check digits of the CPF, the CNPJ and the 17-character reference number by
 * weighted digit sums. Each validator refuses a text too short for its rule before soma reads
 * fixed positions. valida_referencia first requires that the trimmed text's last character, and
 * the 14 characters before it, are digits, with the 14 not all zero; it then accepts the text
 * under either reference scheme.
 */
#include "program/texts/check_digits.h"

#include <algorithm>
#include <string>

#include "platform/texts.h"

namespace pelorn::shell {
namespace {

int valor(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Sum of the digits from position `de` (0-based) with the given weights.
template <std::size_t N>
int soma(std::string_view t, const int (&pesos)[N], std::size_t de = 0) {
  int s = 0;
  // Reads t[de] up to t[de + N - 1] with no bounds check, so every caller refuses a shorter text
  // first.
  for (std::size_t i = 0; i < N; ++i) s += valor(t[de + i]) * pesos[i];
  return s;
}

// (sum * 10) mod 11, 10 becoming 0.
int digito_mod11(int s) {
  // Example: s = 295 gives 2950 % 11 = 2. A remainder of 10 cannot be one digit, so it becomes 0.
  const int d = (s * 10) % 11;
  return d == 10 ? 0 : d;
}

bool todos_digitos(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool valida_cpf(std::string_view cpf) {
  if (cpf.size() < 11) return false;
  static constexpr int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3};
  const int d1 = digito_mod11(soma(cpf, p1));
  // The second digit weighs the computed first digit by 2, not the typed tenth character.
  // Characters past the eleventh are ignored.
  const int d2 = digito_mod11(soma(cpf, p2) + 2 * d1);
  return d1 * 10 + d2 == valor(cpf[9]) * 10 + valor(cpf[10]);
}

bool valida_cnpj(std::string_view cnpj) {
  if (cnpj.size() < 14) return false;
  static constexpr int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
  const int d1 = digito_mod11(soma(cnpj, p1));
  const int d2 = digito_mod11(soma(cnpj, p2) + 2 * d1);
  // The digits are compared as text with the last two characters, so a longer text is judged by
  // its first 12 characters and its last two.
  return std::to_string(d1) + std::to_string(d2) == cnpj.substr(cnpj.size() - 2);
}

bool dv1_referencia(std::string_view t) {
  if (t.size() < 17) return false;
  static constexpr int p[] = {9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  return digito_mod11(soma(t, p)) == valor(t.back());
}

bool dv2_referencia(std::string_view t) {
  if (t.size() < 17) return false;
  static constexpr int p1[] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int p2[] = {17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3};
  const int r1 = soma(t, p1) % 11;
  // This scheme maps the remainder r to (11 - r) % 10 instead of using digito_mod11: r = 0 gives
  // 1, and r = 1 gives 0.
  if ((11 - r1) % 10 != valor(t[15])) return false;
  const int r2 = (soma(t, p2) + 2 * valor(t[15])) % 11;
  return (11 - r2) % 10 == valor(t[16]);
}

bool valida_referencia(std::string_view referencia) {
  const std::string_view aparado = trim_blanks(referencia);
  const std::string completo = std::string(15, '0') + std::string(aparado);
  const std::string corpo = completo.substr(completo.size() - 15, 14);
  const std::string_view final_ = aparado.empty() ? std::string_view() : aparado.substr(aparado.size() - 1);
  if (!todos_digitos(corpo) || !todos_digitos(final_)) return false;
  if (std::all_of(corpo.begin(), corpo.end(), [](char c) { return c == '0'; })) return false;
  // The length rule and both check-digit rules read the text as given, not the trimmed one.
  if (referencia.size() < 17) return false;
  return dv1_referencia(referencia) || dv2_referencia(referencia);
}

}  // namespace pelorn::shell
