// The calculation as a spreadsheet table: one row per line as the report
// shows it (code, period, due date, original amount, ex officio fine
// percentage and amount, late-payment fine percentage and amount, interest
// percentage and amount, total) with the payment date, and a totals row.
// A list calculated from the command line adds the column "erro": the
// message of a refused line, whose own cells are the texts it was given,
// but for its due date and amount when its fields are where the header
// puts them: each is then the value its reading takes (the date box's, the
// one reading of an amount) wherever that reading takes it, in the grid's
// form, and the text given otherwise. A line with fields too few or too
// many, or a quote left open, has no field known to be a date or an
// amount: its cells are the texts given, each written as a text, the
// fields past the fourth joined to it as the list separated them.
//
// Cells are kept as the grid shows them (money 1.234,56, percentages 20 or
// 3,62, dates dd/mm/yyyy); each writer turns them into its own form by the
// column's kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dates.h"
#include "program/line_rules/line_store.h"

namespace pelorn::planilha {

enum class Tipo { Texto, Data, Dinheiro, Percentual };

struct Coluna {
  const char* titulo;
  Tipo tipo;
};

// A line of the table: a calculated line, or the texts of a refused one
// (code, period, due date, amount) with its message; `no_lugar` when
// those texts are where the header put them (the line had its number of
// fields).
struct LinhaDaLista {
  const calc::Linha* calculada = nullptr;
  std::array<std::string, 4> dada;
  std::string erro;
  bool no_lugar = true;
};

// A row of the table; its first `textos` cells are texts to be written as
// they are, whatever their columns' kind.
struct Fileira {
  std::vector<std::string> celulas;
  std::size_t textos = 0;
};

struct Planilha {
  std::vector<Coluna> colunas;
  std::vector<Fileira> linhas;
  std::vector<std::string> totais;  // the totals row, same columns
};

// Where a table goes row by row, after its header: each row, then the
// totals row. A writer that failed takes no more rows and says so.
class EscritorDePlanilha {
 public:
  virtual ~EscritorDePlanilha() = default;
  virtual void linha(const Fileira& fileira) = 0;
  virtual void totais(const std::vector<std::string>& celulas) = 0;
  virtual bool falhou() const = 0;
};

// The screen's grid: its calculated lines and totals.
Planilha planilha_da_tela(const calc::LinhasCalculadas& linhas, const calc::Totais& totais,
                          const std::string& dt_pagamento);
// A list from the command line: every line in its order, the totals of
// the calculated ones, and the column "erro".
Planilha planilha_da_lista(std::span<const LinhaDaLista> linhas, const std::string& dt_pagamento);

// The same table row by row, for a list of any length: each line's row as
// it comes, and the totals of the calculated lines at the end; only the
// running sums are kept.
class TabelaDaLista {
 public:
  explicit TabelaDaLista(std::string dt_pagamento);
  static std::vector<Coluna> colunas();
  Fileira linha(const LinhaDaLista& linha);
  std::vector<std::string> totais() const;

 private:
  std::string dt_pagamento_;
  calc::Linha somas_;  // the money cells hold the sums of the calculated lines so far
};

// A cell's value: the amount in cents of a money cell (in the grid's form
// only: 1.234,56 or 1234,56, never signed, of at most kDigitosDeUmNumero
// digits), the number of a percentage cell, the date of a date cell (from
// the year kPrimeiroAnoDeUmaData); nothing for an empty cell or one that is
// not of its kind (the texts of a refused line), or one a spreadsheet
// cannot hold as such.
inline constexpr std::size_t kDigitosDeUmNumero = 15;  // all a spreadsheet's number holds exactly
inline constexpr int kPrimeiroAnoDeUmaData = 1900;     // a spreadsheet's dates begin on 01/01/1900
std::optional<std::int64_t> centavos(std::string_view celula);
std::optional<double> percentual(std::string_view celula);
std::optional<Serial> data_da_celula(std::string_view celula);

}  // namespace pelorn::planilha
