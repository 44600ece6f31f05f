// Money and value texts in the Brazilian form: decimal comma, point
// between thousands, two decimals (1.234,56).
//
// Forms used below:
//  - cents text: the amount in cents as plain digits (123456), or for
//    amounts below 1,00 "0,0d" / "0,dd";
//  - money text: "1.234,56";
//  - editing text: "1234,56", or "1234" for a whole amount.
// None of these routines shows a message: bad input comes back as a marker
// or a code, and the screens show their own messages.
#pragma once

#include <string>
#include <string_view>

namespace pelorn::shell {

// The failure marker of normaliza_valor: reads as false, and is no amount.
constexpr const char* kMarcadorFalha = "Falso";

// How a result text reads as a truth value: the failure marker, a text
// that is no number and any amount of zero read false.
bool valor_verdadeiro(std::string_view texto);

bool so_digitos(std::string_view texto);  // true for the empty text
std::string tira_aspas(std::string_view texto);

// Typed amount -> cents text, or the failure marker. A typed text of up to
// three characters is first completed ("5" -> "5,00", ",5" -> "0,50") and
// the completed text replaces the argument.
std::string normaliza_valor(std::string& digitado);

// Cents digits (one at least, no separators) -> money text: "123456" ->
// "1.234,56", "7" -> "0,07".
std::string milhar_de_centavos(std::string_view digitos);

// Cents digits -> money text; separators are removed from the argument.
// Empty when no digit is left or more than 14.
std::string formata_valor_milhar(std::string& texto);

// Money text -> editing text; separators are removed from the argument.
std::string edita_valor(std::string& texto);

// Percentage text (up to three integer digits, an optional comma and one
// decimal) -> "i,d", or "erro".
std::string critica_percentual(std::string_view texto);

// Value box of the DARF screens (kinds 1-3 principal, fine, interest of the
// manual DARF; kind 4 the reference box of the calculated DARF): 1 when
// valid, the text then replaced by its money text and `tamanho_maximo` set
// to its length (the box's new maximum length); 99 when invalid.
int critica_valor_campo(std::string& texto, int tipo, int& tamanho_maximo);

// 0 valid, 1 above 999.999.999, 2 invalid.
int critica_valor_maximo(std::string& texto, int tipo, int& tamanho_maximo);

}  // namespace pelorn::shell
