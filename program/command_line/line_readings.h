// The readings of a refused line of the list: the ways its cells can stand
// under the titles, and the remedy they make. The reader splits a line into
// cells and reads it by the header; where the line does not fit the header,
// or a cell of it does not read as its column, the remedy is one function of
// the line and the titles, and a new shape of a mistyped line is a row of
// the tables of cuts and edits (line_readings.cpp), not a new guess.
//
// A way is a split of the line (by the list's separator; by tabs, the other
// separator or blanks where the line has them), an amount cut by a comma
// joined (either piece quoted, not both), one empty cell dropped, a due date
// left out, and the titles the cells stand under (the header's; for a 4600
// line, the two sale titles in either order). A reading is a way in which
// every non-empty cell reads as its column (code; period, in a form the
// line's code takes; date, none before 1990 or more than a year after the
// payment; amount; answer), or does once written plainly in its form
// (15/3/2024 -> 15/03/2024, mar/2024 -> 03/2024, 1000.50 -> 1000,50), and
// a cell of a column that may not be empty is left empty. Each reading
// counts the slips it assumes: the list's separator replaced, an amount cut
// by the comma, a separator typed twice, the due date left out, a cell
// under another title, a title missing, a cell in another form, a required
// cell left empty. Only the readings of the fewest slips make the remedy;
// readings with the same fields are one. Nothing is priced from a reading:
// it only makes the remedy.
//   - one reading: the line written as it, ready to paste, after the lead-in
//     kEscrevaALinha (and the header to write, after kEscrevaOCabecalho,
//     where a title is missing); every non-empty cell typed is in it; a
//     reading with a required cell empty names the cell and the form of its
//     column instead of the line, which only the user can complete;
//   - several: each with what it means, and the line written for each;
//   - none: each cell that reads as nothing under any title, named with the
//     form its column takes (the user's own value written in it, where the
//     change is plain), or what each cell may be.
// No remedy asks to delete a cell that holds something.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list_columns.h"
#include "platform/dates.h"

namespace pelorn::planilha {

// What the readings of a refused line know besides its cells.
struct ContextoDaLeitura {
  // The periodicities of a revenue code of four digits (the items of its
  // period-type list); nothing, or none, where they cannot be known: a
  // period is then read in any form a list gives one.
  std::function<std::optional<std::vector<std::string>>(const std::string& codigo)> periodicidades;
  // The list's payment date: a reading gives no date more than a year after
  // it.
  std::optional<Serial> pagamento;
};

// The cells of one line, and which of them had quotes (a quoted "1000" is a
// cell of its own whatever follows it).
struct Celulas {
  std::vector<std::string> textos;
  std::vector<bool> entre_aspas;
  std::size_t size() const { return textos.size(); }
  void pop_back() {
    textos.pop_back();
    entre_aspas.pop_back();
  }
};

// The cells of a line cut at the separator, outside quotes, each without
// the blanks around it; nothing when a quote is left open.
std::optional<Celulas> celulas(std::string_view linha, char separador);

// A cell as a list of that separator writes it: quoted where it holds the
// separator or a quote (a quote inside doubled), or where it was given quoted.
std::string celula_escrita(std::string_view texto, char separador, bool entre_aspas = false);

// Whether each cell of a line read by the header reads as the column it
// stands under: the line's fields are all of a form its columns take (what
// the pricing then accepts or refuses).
bool cada_celula_na_sua_coluna(const Celulas& dadas, const std::vector<Campo>& colunas,
                               const ContextoDaLeitura& contexto = {});

// The fixed lead-ins of a remedy, so that a user (and a test) can take what
// follows literally: the line to paste runs to the end of the message; the
// header ends before kCabecalhoValeParaTodas.
inline constexpr const char* kEscrevaALinha = "Escreva a linha assim: ";
inline constexpr const char* kEscrevaOCabecalho = "Escreva o cabeçalho assim: ";
inline constexpr const char* kCabecalhoValeParaTodas = ". O cabeçalho vale para todas as linhas da lista";
// Several readings: after kEscrevaNoModo, "(1) se o valor é 1.000,50 e …: "
// then the line (or "cabeçalho H; linha L"), the items joined by kOuEntao;
// the last line runs to the message's end.
inline constexpr const char* kEscrevaNoModo = "escreva-a no modo que ela quer dizer: ";
inline constexpr const char* kOuEntao = " | ";

struct Remedio {
  // The remedy, from a blank (" Escreva a linha assim: …"); empty where the
  // readings have nothing to add to the pricing's own refusal.
  std::string texto;
  // The one reading of the cells as typed, its fields, where there is one.
  std::optional<std::array<std::string, kCampos>> lida;
};

// The remedy of a line (its text after the encoding) under the header's
// columns, in a list of that separator. `no_lugar`: the line fits the header
// (read by it, some cell does not read as its column); the remedy is then
// empty unless a reading or a plain change of form says more than the
// pricing would; `lidas`, where given, are its cells as the header reads
// them (an amount cut by the comma joined, as the list reads it).
Remedio remedio_da_linha(std::string_view linha, const std::vector<Campo>& colunas, char separador, bool no_lugar,
                         const ContextoDaLeitura& contexto = {}, const Celulas* lidas = nullptr);

}  // namespace pelorn::planilha
