/*
 * Validates amount and percentage texts and converts them between their typed, cents and money
 * forms. A typed amount passes through completa_valor, normaliza_valor and numero_inteiro to
 * become a cents text, and formata_valor_milhar groups that into a money text. critica_valor_campo
 * chains these steps with sign and zero checks, and critica_valor_maximo puts a size limit in
 * front of it. forma_de_digitacao and forma_de_dinheiro test only shape; le_forma_do_valor and
 * valor_invalido combine them with trimming.
 */
#include "program/texts/money_texts.h"

#include <algorithm>
#include <cstdio>

#include "platform/numbers.h"
#include "platform/texts.h"

namespace pelorn::shell {
namespace {

std::string sem_separadores(std::string_view texto) {
  std::string t(texto);
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '.' || c == ','; }), t.end());
  return t;
}

// The text of the whole number a cents text holds: leading zeros dropped,
// "" -> "0".
std::string numero_inteiro(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  std::string_view resto = t.substr(i);
  // Digits only: leading zeros are dropped, so "000750" gives "750" and "0000" gives "0". Any
  // other text falls back to leading_number, printed without decimals.
  if (!resto.empty() && std::all_of(resto.begin(), resto.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const auto nz = resto.find_first_not_of('0');
    return nz == std::string_view::npos ? "0" : std::string(resto.substr(nz));
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", leading_number(t));
  return buf;
}

}  // namespace

bool valor_verdadeiro(std::string_view texto) {
  if (const auto v = parse_number_br(texto)) return *v != 0.0;
  return false;
}

bool so_digitos(std::string_view texto) {
  return std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string tira_aspas(std::string_view texto) {
  std::string r(texto);
  r.erase(std::remove(r.begin(), r.end(), '"'), r.end());
  return r;
}

std::string completa_valor(std::string_view digitado) {
  const std::string t(trim_blanks(digitado));
  const auto virgula = t.find(',');  // 0-based position of the first comma
  // Examples: "5" gives "5,00", ",5" gives "0,50", "5," gives "5,00", "1,5" gives "1,50" and "123"
  // gives "123,00". A lone point or comma is kept, so that normaliza_valor refuses it.
  switch (t.size()) {
    case 1: return t == "." || t == "," ? t : t + ",00";
    case 2: return virgula == 0 ? "0" + t + "0" : virgula == 1 ? t + "00" : t + ",00";
    case 3: return virgula == 0 ? "0" + t : virgula == 1 ? t + "0" : virgula == 2 ? t + "00" : t + ",00";
    default: return t;
  }
}

std::optional<std::string> normaliza_valor(std::string_view digitado) {
  const std::string t = completa_valor(digitado);
  if (t == "." || t == ",") return std::nullopt;
  // Any point is refused, so a money text with thousand points never passes here.
  if (t.find('.') != std::string::npos) return std::nullopt;
  const auto virgulas = std::count(t.begin(), t.end(), ',');
  std::string centavos;
  if (virgulas == 0) {
    centavos = t + "00";
  } else if (virgulas > 1) {
    return std::nullopt;
  } else {
    // p is the comma's 1-based position. Two decimals end at L = p + 2; no decimal or one decimal
    // is filled to two, and three or more are refused.
    const std::size_t L = t.size(), p = t.find(',') + 1;  // 1-based
    if (p + 2 == L) centavos = t.substr(0, p - 1) + t.substr(p, 2);
    else if (p == L) centavos = t.substr(0, p - 1) + "00";
    else if (p + 1 == L) centavos = t.substr(0, p - 1) + t.substr(p, 1) + "0";
    else return std::nullopt;
  }
  // Example: "0,05" becomes "005", then "5", and is returned as "0,05"; "1234,5" is returned as
  // "123450".
  centavos = numero_inteiro(centavos);
  if (centavos.size() == 1) return "0,0" + centavos;
  if (centavos.size() == 2) return "0," + centavos;
  return centavos;
}

std::string milhar_de_centavos(std::string_view digitos) {
  const std::string t(digitos);
  const std::size_t n = t.size();
  if (n == 1) return "0,0" + t;
  if (n == 2) return "0," + t;
  const std::string inteiro = t.substr(0, n - 2);
  std::string agrupado;
  for (std::size_t i = 0; i < inteiro.size(); ++i) {
    // A point goes before each digit that is followed by a multiple of three digits in the whole
    // part, so "123456" becomes "1.234,56".
    if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
    agrupado += inteiro[i];
  }
  return agrupado + "," + t.substr(n - 2);
}

std::string formata_valor_milhar(std::string_view texto) {
  const std::string t = sem_separadores(texto);
  if (t.empty() || t.size() > 14) return {};
  return milhar_de_centavos(t);
}

std::string edita_valor(std::string_view texto) {
  const std::string t = sem_separadores(texto);
  const std::string inteiro = t.size() > 2 ? t.substr(0, t.size() - 2) : "0";
  const std::string centavos = t.size() >= 2 ? t.substr(t.size() - 2) : std::string(2 - t.size(), '0') + t;
  // Zero cents drop the comma: "10.000,00" gives "10000", while "10.000,50" gives "10000,50" with
  // both decimals.
  if (leading_number(centavos) == 0) return inteiro;
  return inteiro + "," + centavos;
}

bool forma_de_digitacao(std::string_view t) {
  const auto virgula = t.find(',');
  const std::string_view inteiro = t.substr(0, virgula);
  const std::string_view decimais = virgula == std::string_view::npos ? std::string_view{} : t.substr(virgula + 1);
  // A lone comma is refused, while ",5", "5," and "10000" pass. A second comma leaves a non-digit
  // among the decimals, so the text fails.
  return so_digitos(inteiro) && so_digitos(decimais) && decimais.size() <= 2 && !(inteiro.empty() && decimais.empty());
}

bool forma_de_dinheiro(std::string_view t) {
  const auto virgula = t.find(',');
  if (virgula == std::string_view::npos || t.size() - virgula != 3 || !so_digitos(t.substr(virgula + 1))) return false;
  const std::string_view inteiro = t.substr(0, virgula);
  const auto primeiro = inteiro.find('.');
  // At least one point is required, so "123,45" is not a money text. The first group holds one to
  // three digits.
  if (primeiro == std::string_view::npos || primeiro == 0 || primeiro > 3 || !so_digitos(inteiro.substr(0, primeiro)))
    return false;
  // Each later group must be a point followed by exactly three digits, checked in steps of four:
  // "10.000,50" passes and "1.00,00" fails.
  for (std::size_t i = primeiro; i < inteiro.size(); i += 4)
    if (inteiro[i] != '.' || i + 4 > inteiro.size() || !so_digitos(inteiro.substr(i + 1, 3))) return false;
  return true;
}

std::string valor_para_digitar(std::string_view texto) {
  const std::string_view t = trim_white_space(texto);
  return forma_de_dinheiro(t) ? edita_valor(t) : std::string(t);
}

std::optional<std::string> le_forma_do_valor(std::string_view texto) {
  std::string t = valor_para_digitar(texto);
  if (!forma_de_digitacao(t)) return std::nullopt;
  return t;
}

std::string valor_invalido(std::string_view texto) {
  const std::string_view t = trim_white_space(texto);
  // A text already in either form gets only the short message; only other texts also get the
  // instructions.
  if (forma_de_digitacao(t) || forma_de_dinheiro(t)) return "Valor inválido.";
  return std::string("Valor inválido. ") + kComoEscreverValor;
}

bool tem_espaco_rigido(std::string_view texto) {
  // Those around it are only white space, dropped as every amount's are.
  const std::string_view t = trim_white_space(texto);
  // The two searches look for the UTF-8 bytes of U+00A0 and U+202F.
  return t.find("\xC2\xA0") != std::string_view::npos || t.find("\xE2\x80\xAF") != std::string_view::npos;
}

std::optional<std::string> critica_percentual(std::string_view texto) {
  const std::optional<std::string> erro;
  if (texto.find('.') != std::string_view::npos) return erro;
  if (std::count(texto.begin(), texto.end(), ',') > 1) return erro;
  std::string sem_virgula(texto);
  sem_virgula.erase(std::remove(sem_virgula.begin(), sem_virgula.end(), ','), sem_virgula.end());
  // The comma is removed first, so "0,5" is read as "05" instead of stopping at the comma; a zero
  // reading is refused.
  if (leading_number(sem_virgula) == 0) return erro;
  // The five-character limit applies before trimming, so blanks around the text count towards it.
  if (texto.size() > 5) return erro;
  const std::string t(trim_blanks(texto));
  // A percentage is digits and at most one comma: a signed text such as -5
  // reads as a number but would become a negative fine.
  if (t.find_first_not_of("0123456789,") != std::string::npos) return erro;
  const auto v = t.find(',');  // 0-based, npos when none
  switch (t.size()) {
    case 1: return t == "," ? erro : t + ",0";
    case 2: return v == 0 ? "0" + t : v == 1 ? t + "0" : t + ",0";
    case 3: return v == 0 ? erro : v == 1 ? t : v == 2 ? t + "0" : t + ",0";
    // At most three integer digits and one decimal are kept: "12,5" stays, "123," becomes "123,0",
    // and "1234", ",123" and "1,23" are refused.
    case 4: return v == 0 || v == 1 ? erro : v == 2 ? t : v == 3 ? t + "0" : erro;
    case 5: return v == 3 ? t : erro;
    default: return erro;
  }
}

std::optional<ValorCampo> critica_valor_campo(std::string_view texto, int tipo) {
  // A negative amount is refused also below one real: the leading number of
  // "-0,5" stops at the comma and reads as zero, so the amount in the
  // Brazilian form is asked as well.
  if (leading_number(texto) < 0) return std::nullopt;
  if (const auto v = parse_number_br(texto); v && *v < 0) return std::nullopt;
  if (!is_numeric_br(texto)) return std::nullopt;
  if (texto.empty() || texto.size() > 14) return std::nullopt;
  const auto r = normaliza_valor(texto);
  // normaliza_valor has already refused any thousands point, and a zero amount such as "0,00"
  // reads false here and is refused.
  if (!r || !valor_verdadeiro(*r)) return std::nullopt;
  const std::string m = formata_valor_milhar(*r);
  if (!valor_verdadeiro(m)) return std::nullopt;
  ValorCampo aceito{m, std::nullopt};
  // The new maximum is the length of the accepted money text: "1234,5" becomes "1.234,50", eight
  // characters.
  if (tipo >= 1 && tipo <= 4) aceito.tamanho_maximo = static_cast<int>(m.size());
  return aceito;
}

ValorMaximo critica_valor_maximo(std::string_view texto, int tipo) {
  // This check runs before the format rules, so an over-large amount gets AcimaDoMaximo even when
  // it would also be invalid.
  if (leading_number(texto) > 999999999) return {SituacaoValor::AcimaDoMaximo, std::nullopt};
  const auto v = critica_valor_campo(texto, tipo);
  if (!v) return {SituacaoValor::Invalido, std::nullopt};
  return {SituacaoValor::Valido, v->tamanho_maximo};
}

}  // namespace pelorn::shell
