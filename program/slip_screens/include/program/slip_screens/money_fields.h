// The amount boxes of the DARF screens and the money texts of the slip.
//
// Forms:
//  - editing text: what the user types, digits and a decimal comma
//    ("1234,5");
//  - cents text: the amount in cents as digits ("123450"), or "0,0d" /
//    "0,dd" below one real;
//  - display text: thousands points, decimal comma, two decimals
//    ("1.234,50").
// Stored amounts are fixed-point counts of ten-thousandths (four decimals),
// so sums of typed amounts are exact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelorn::slip {

using Decimilesimos = std::int64_t;  // amount x 10000

// Cents text -> display text: "123456" -> "1.234,56", "7" -> "0,07";
// points and commas are dropped first; empty for no digit or more than 15.
std::string editarvalor2(std::string_view pvalor);

// Editing text -> cents text; nothing when the text is no amount (a point,
// two commas, three or more decimals). "" and "0" give "0,00".
std::optional<std::string> valida_valor2(std::string_view pvalor);

// Money text -> number: points dropped, comma as decimal point, then the
// leading number ("1.234,56" -> 1234.56, "" -> 0).
double valor_numerico(std::string_view pvalor);

// The editing form of a box: only digits and commas are kept. For the
// display form the program wrote only: any other text would become another
// amount.
std::string forma_edicao_valor(std::string_view texto);

// What leaving an amount box decides.
enum class CriticaValor { Aceito, Invalido, AcimaDoMaximo, EspacoRigido };
struct ValorAceito {
  CriticaValor resultado = CriticaValor::Invalido;
  std::string exibicao;        // display text when accepted
  Decimilesimos valor = 0;     // the amount when accepted
};
// `principal` marks the principal box, where a text of blanks only counts
// as empty (the fine and the interest count only the empty text). Any other
// text is read as shell::le_forma_do_valor reads it.
ValorAceito critica_valor_digitado(std::string_view texto, bool principal);

// The gross revenue of a DARF SIMPLES, read as every amount box reads it
// and taken from R$ 1,00 to R$ 3.600.000,00.
struct ReceitaBruta {
  std::string exibicao;  // display text, when accepted
  std::string recusa;    // the refusal's message, else empty
};
ReceitaBruta le_receita_bruta(std::string_view texto);

Decimilesimos para_decimilesimos(double valor);
// Plain number: decimal comma, no thousands points, no trailing zeros
// ("1234,5", "0").
std::string numero_simples(Decimilesimos valor);
// The total in whole cents as digits ("123456").
std::string centavos(Decimilesimos valor);

// Messages of the amount boxes (an invalid amount: shell::valor_invalido).
inline constexpr const char* kValorMaximo =
    "Informe um valor com no máximo 12 dígitos, incluindo a vírgula e os centavos.";

// Amount texts handed to the slip printing: "0" put in front, read as a
// Brazilian number and written with thousands points and two decimals; a
// zero amount is "0,00" (texto_valor_guia) or empty (texto_total_guia).
std::string texto_valor_guia(std::string_view caixa);
std::string texto_total_guia(std::string_view rotulo);
// The same reading as a number (0 for an empty or unreadable box).
double leitura_regional(std::string_view caixa);

}  // namespace pelorn::slip
