// Money and value texts in the Brazilian form: decimal comma, point
// between thousands, two decimals (1.234,56).
//
// Forms used below:
//  - cents text: the amount in cents as plain digits (123456), or for
//    amounts below 1,00 "0,0d" / "0,dd";
//  - money text: "1.234,56";
//  - editing text: "1234,56", or "1234" for a whole amount.
// None of these routines shows a message or changes its argument: bad
// input comes back as no value, and the screens show their own messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelorn::shell {

// How an amount text reads as a truth value: a text that is no number and
// any amount of zero read false.
bool valor_verdadeiro(std::string_view texto);

bool so_digitos(std::string_view texto);  // true for the empty text
std::string tira_aspas(std::string_view texto);

// A typed text of up to three characters completed to an amount ("5" ->
// "5,00", ",5" -> "0,50", "12" -> "12,00"); longer texts as typed, without
// blanks around them.
std::string completa_valor(std::string_view digitado);

// Typed amount -> cents text (the typed text completed first); none for a
// text that is no amount.
std::optional<std::string> normaliza_valor(std::string_view digitado);

// Cents digits (one at least, no separators) -> money text: "123456" ->
// "1.234,56", "7" -> "0,07".
std::string milhar_de_centavos(std::string_view digitos);

// Cents digits -> money text, separators ('.' and ',') left out first.
// Empty when no digit is left or more than 14.
std::string formata_valor_milhar(std::string_view texto);

// Money text -> editing text.
std::string edita_valor(std::string_view texto);

// The forms an amount is written in by people and by this program:
//  - the typing form: digits and at most one comma with up to two decimals
//    after it (10000, 10000,5, 10000,50, ,5), a digit at least;
//  - the grid's money text: groups of three digits after the first one to
//    three, points between them, a comma and two decimals (10.000,50).
bool forma_de_digitacao(std::string_view texto);
bool forma_de_dinheiro(std::string_view texto);

// An amount text read for the amount checks: the blanks, tabs and line ends
// around it dropped (a cell copied from a spreadsheet brings them) and the
// grid's money text written in its typing form (10.000,50 -> 10000,5;
// 10.000,00 -> 10000); any other text trimmed and otherwise as it stands.
std::string valor_para_digitar(std::string_view texto);

// The one reading of an amount's form, for every amount box and every list
// read from outside: the white space around it dropped, then the typing form
// as it stands or the money text in its typing form (valor_para_digitar).
// Nothing for any other text: a sign, a point out of its place, three
// decimals, a currency symbol, blanks inside.
std::optional<std::string> le_forma_do_valor(std::string_view texto);

// Whether a no-break space (U+00A0, U+202F) stands inside the text, not
// among the white space around it: some programs write one between
// thousands, and it looks like a blank. An amount holding one is refused
// with a message of its own.
bool tem_espaco_rigido(std::string_view texto);
inline constexpr const char* kEspacoRigidoNoValor =
    "O valor tem um espaço não separável entre os algarismos: apague-o e escreva o valor como 10000,50 ou "
    "10.000,50.";
inline const std::string kValorComEspacoRigido = std::string("Valor inválido. ") + kEspacoRigidoNoValor;

// The refusal of an amount box: "Valor inválido.", and for a text in
// neither form an amount is written in, how to write one.
inline constexpr const char* kComoEscreverValor = "Escreva o valor como 10000,50 ou 10.000,50.";
std::string valor_invalido(std::string_view texto);

// Percentage text (up to three integer digits, an optional comma and one
// decimal) -> "i,d"; none when it is no such percentage.
std::optional<std::string> critica_percentual(std::string_view texto);

// An accepted value box of the DARF screens: its money text and, for the
// kinds 1-3 (principal, fine, interest of the manual DARF) and 4 (the
// reference box of the calculated DARF), the box's new maximum length.
struct ValorCampo {
  std::string texto;
  std::optional<int> tamanho_maximo;
};
// None when the text is no amount.
std::optional<ValorCampo> critica_valor_campo(std::string_view texto, int tipo);

enum class SituacaoValor { Valido, AcimaDoMaximo, Invalido };
struct ValorMaximo {
  SituacaoValor situacao;
  std::optional<int> tamanho_maximo;  // as critica_valor_campo, when valid
};
// Above 999.999.999 before any other check.
ValorMaximo critica_valor_maximo(std::string_view texto, int tipo);

}  // namespace pelorn::shell
