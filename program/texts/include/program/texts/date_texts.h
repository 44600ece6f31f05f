// Date texts of the screens and the regional short-date format.
//
// Screens show dates as "dd/mm/yyyy" and take them typed as a person
// writes them: six digits ddmmyy (the editing text), eight with the year in
// full, or either with separators ("14/12/26", "14.12.2026"); months,
// quarters and years the same way (le_digitado). Two pivots for two-digit
// years are in use:
// 64 where a regional date is split and for the century of a period of
// assessment (00..63 -> 2000s), 50 where an editing text is turned back
// into a date (00..49 -> 2000s).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dates.h"

namespace pelorn::shell {

constexpr int kPivoRegional = 64;
constexpr int kPivoEdicao = 50;

// The short-date format as the program keeps it: cut or blank-padded to
// exactly 10 characters.
std::string ajusta_formato_data(std::string_view formato);
// Whether the format writes the year with at least two digits (two or more
// lower-case 'y').
bool formato_ano_valido(std::string_view formato);

// A date written in the regional format (letters d, M, y as in the format;
// other characters are separators), split into day, month and year (2, 2
// and 4 characters) and put back as "dd/mm/yyyy".
struct DataRegional {
  std::string dia, mes, ano;
  std::string data;  // "dd/mm/yyyy"
};
DataRegional converte_data_regional(std::string_view data, std::string_view formato);

// "dd/mm/yyyy" -> "ddmmyy" (characters 1-2, 4-5 and the last two).
std::string edita_data(std::string_view data);

// A date, month, quarter, half or year as a person types it in a box:
// `pares` leading pairs of digits (2 for a date or a sub-period with its
// month, 1 for a month, quarter or half, 0 for a year alone), then the
// year in two or four digits. The parts run together ("141226",
// "14122026", "0125", "012025") or each pair is followed by one same
// separator, '/', '.' or '-' ("14/12/26", "14.12.2026", "01/2025").
// Blanks, tabs and line breaks around the text do not count, whatever
// their number. None for any other form, and so for any text longer than
// the longest form.
struct Digitado {
  std::string pares;  // the digits of the leading pairs
  std::string ano;    // the year's two or four digits, as typed
  // The short typing form: the pairs and the two-digit year ("141226").
  std::string curto() const;
};
std::optional<Digitado> le_digitado(std::string_view texto, int pares);

// The longest form of a box of `pares` leading pairs: 10 for
// "dd/mm/aaaa", 7 for "mm/aaaa", 4 for "aaaa".
constexpr int tamanho_digitado(int pares) { return pares * 3 + 4; }

// The length limit of every date, month and year box: none (the toolkit's
// largest). A box that cut what is typed or pasted would turn
// "  14/12/2026" into "  14/12/20", a valid date of another year; the
// reader above refuses whatever is longer than the box's longest form,
// with the box's own message, and the text stays as it was typed.
inline constexpr int kCaixaDataSemLimite = 32767;
// The selection of a date, month or year box as the focus enters it or
// comes back after a refusal: its whole text, however long it was typed
// (a selection stops at the text's end), so that the next typing replaces
// all of it.
inline constexpr int kSelecaoDataInteira = kCaixaDataSemLimite;

// A typed date (any form of le_digitado with two pairs) -> "dd/mm/yyyy";
// a two-digit year by pivot 50, a four-digit one as typed. None when the
// text is no valid date.
std::optional<std::string> formata_data(std::string_view valor);

// The text a date box shows while it has the focus: a "dd/mm/yyyy" date
// in its editing form ddmmyy, or ddmmyyyy when two digits would read back
// as another century; any other text as it is.
std::string data_para_digitar(std::string_view texto);

// 19 or 20 for a two-digit year (pivot 64).
int seculo_do_ano(std::string_view ano);

// A period of assessment without its slashes and with a two-digit year
// (texts of other lengths only lose their slashes).
std::string compacta_pa(std::string_view pa);

// The last payment date that a SELIC series ending on `ultima` allows: the
// last day of the next month, moved back to a Friday from a weekend.
Serial limite_selic_de(Serial ultima);

// The message of a database without the SELIC series (critical icon).
inline constexpr const char* kSemSelicNoBanco =
    "A aplicação não foi instalada corretamente. Executar a instalação.\r\n"
    "Não existe SELIC no Banco de Dados.";

}  // namespace pelorn::shell
