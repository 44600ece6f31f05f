// The debts of the command line's input file: a header
// receita;periodo;vencimento;valor, with alienacao_data and
// alienacao_art39 after it where the list has capital gains, then one debt
// per line. Empty cells after the header's columns (a spreadsheet saves
// them once a cell to their right was touched) are dropped, in the header
// and in the lines; an empty title still counts as a column, and a line
// with something under it is refused. ';' separates the cells, or ','
// when the header has no ';' (an amount with its comma is then quoted:
// "10.000,00"; unquoted, it is read as typed only where the line has one
// field more than the header's cells, both counted as written, the line's
// empty cells at its end up to one more than the header's, and no other
// reading). A line that does not fit the header, or fits it with a cell
// that is not of its column's form, is refused with the remedy its
// readings make (line_readings.h), which never deletes a cell that holds
// something. Cells may be quoted, with "" for a quote inside, and the
// blanks, tabs and line ends around a cell are dropped. A byte-order mark is skipped, lines end in LF or CR LF, blank
// lines and rows of empty cells (";;;", as a spreadsheet saves a row it
// formatted) are skipped, and a file that is not UTF-8 is read as
// Windows-1252 (a spreadsheet's CSV on Windows). A file that opens with
// the byte-order mark of UTF-16 or UTF-32 (a spreadsheet's "Unicode
// text") is refused, naming its encoding, as is a spreadsheet's own file
// (XLSX, ODS, XLS).
//
// The file is read twice, in blocks cut into lines, so that its length
// costs no memory: a first pass checks the header and the length of every line,
// finds the encoding and counts the debts, keeping nothing; the second
// hands over the lines one by one. Both read a descriptor, so that a
// failure keeps the system's reason.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "line_readings.h"
#include "list_columns.h"

namespace pelorn::planilha {

// A debt's line is some tens of bytes; a longer line than this is not one
// (a file of another kind, or a device that never ends a line).
inline constexpr std::size_t kMaximoBytesPorLinha = 4096;

struct LinhaLida {
  std::int64_t numero = 0;                   // line of the file, from 1 (the header)
  // As given, without blanks around them; empty when not given. A line
  // whose fields are not in place has them as its one reading puts them,
  // where it has one, else in their order in the four first, the fourth
  // holding the rest of the line.
  std::array<std::string, kCampos> campos;
  std::optional<std::string> erro;           // a line that cannot be read as a debt
  // Its fields are where the header puts them: the header's number of
  // them (or the four first, where the others may be left out); not so
  // with a field too few or too many, a quote left open, or an amount
  // cut by a comma across two columns.
  bool no_lugar = true;
};

// A read of the list, or a write of its copy, that the system refused.
struct FalhaDaLeitura {
  bool na_copia = false;  // the copy could not be written (else the list could not be read)
  int erro = 0;           // the system's error number
};

// What the first pass found.
struct ExameDaLista {
  std::optional<std::string> erro;  // the whole file refused: "linha N: ..."
  std::optional<FalhaDaLeitura> falha;
  // The encoding of a byte-order mark the list may not have ("UTF-16 LE").
  const char* codificacao_recusada = nullptr;
  bool planilha = false;  // a spreadsheet's own file (XLSX, ODS, XLS), not a text
  bool utf8 = true;
  char separador = ';';
  std::vector<Campo> colunas;  // the header's, in its order (empty cells after them are dropped)
  std::size_t colunas_escritas = 0;  // the header's cells as written, empty titles after them counted
  std::int64_t debitos = 0;  // the lines after the header that are not blank
  bool demais = false;       // more than the most asked for: read no further
  // More lines than twice a spreadsheet's rows, blank ones counted: no
  // list of debts (a source that never ends, of blank lines).
  bool linhas_demais = false;
};

// The most lines a list may have, blank ones counted.
inline constexpr std::int64_t kMaximoDeLinhasDoArquivo = 2 * 1'048'576;

// The first pass, from where the descriptor `entrada` stands; each block
// read is also written to the descriptor `copia` when given (an input that
// cannot be read twice). It stops at the first debt past `maximo`. `lidas`,
// when given, is told the number of lines read so far after each line.
ExameDaLista examina_lista(int entrada, int copia = -1, std::int64_t maximo = std::numeric_limits<std::int64_t>::max(),
                           const std::function<void(std::int64_t)>& lidas = {});

class LinhasDoArquivo;

// The second pass over a file the first accepted, from its start (the
// descriptor set there).
class LeitorDaLista {
 public:
  LeitorDaLista(int entrada, const ExameDaLista& exame, ContextoDaLeitura contexto = {});
  ~LeitorDaLista();
  LeitorDaLista(const LeitorDaLista&) = delete;
  LeitorDaLista& operator=(const LeitorDaLista&) = delete;
  // The next line that is not blank; nothing at the end of the file.
  std::optional<LinhaLida> proxima();
  // Why the file could not be read to its end; nothing while it could.
  const std::optional<FalhaDaLeitura>& falha() const { return falha_; }

 private:
  std::unique_ptr<LinhasDoArquivo> linhas_;
  ExameDaLista exame_;
  ContextoDaLeitura contexto_;
  std::int64_t numero_ = 0;
  std::optional<FalhaDaLeitura> falha_;
};

}  // namespace pelorn::planilha
