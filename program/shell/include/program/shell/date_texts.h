// Date texts of the screens and the regional short-date format.
//
// Screens show dates as "dd/mm/yyyy" and take them typed as six digits
// ddmmyy (the editing text). Two pivots for two-digit years are in use:
// 64 where a regional date is split and for the century of a period of
// assessment (00..63 -> 2000s), 50 where an editing text is turned back
// into a date (00..49 -> 2000s).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dates.h"
#include "program/shell/database_access.h"

namespace pelorn::shell {

constexpr int kPivoRegional = 64;
constexpr int kPivoEdicao = 50;

// The short-date format as the program keeps it: cut or blank-padded to
// exactly 10 characters.
std::string ajusta_formato_data(std::string_view formato);
// Whether the format writes the year with at least two digits (two or more
// lower-case 'y').
bool formato_ano_valido(std::string_view formato);

// Keeps the system's short-date format in formato_data; ends the program
// after its message when the year has fewer than two digits.
void verifica_formato_data(std::string_view formato_do_sistema);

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

// "ddmmyy" -> "dd/mm/yyyy"; none when the text is no valid date.
std::optional<std::string> formata_data(std::string_view valor);

// 19 or 20 for a two-digit year (pivot 64).
int seculo_do_ano(std::string_view ano);

// A period of assessment without its slashes and with a two-digit year
// (texts of other lengths only lose their slashes).
std::string compacta_pa(std::string_view pa);

// The last payment date that a SELIC series ending on `ultima` allows: the
// last day of the next month, moved back to a Friday from a weekend.
Serial limite_selic_de(Serial ultima);

// The same, read from the working database: no date when the database
// holds no SELIC (the caller shows kSemSelicNoBanco), or the database
// failure, which the caller shows.
Lido<std::optional<Serial>> data_limite_selic();

// The message of a database without the SELIC series (critical icon).
inline constexpr const char* kSemSelicNoBanco =
    "A aplicação não foi instalada corretamente. Executar a instalação.\r\n"
    "Não existe SELIC no Banco de Dados.";

}  // namespace pelorn::shell
