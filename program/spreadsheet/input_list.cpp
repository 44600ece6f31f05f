#include "input_list.h"

#include <QByteArrayView>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/texts.h"
#include "program/shell/date_texts.h"

namespace pelorn::planilha {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// How a spreadsheet's own file begins: a ZIP archive (XLSX, ODS), or the
// compound document of the older XLS.
constexpr std::string_view kZip = "PK\x03\x04";
constexpr std::string_view kOle2 = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

}  // namespace

// One line of the file, without its end; `longa` when it has more bytes
// than a line may (the rest of it is not read).
struct LinhaBruta {
  std::string bytes;
  bool longa = false;
};

// The file read in blocks (a pipe gives a byte per system call to a reader
// of lines) and cut into lines; each block read is also written to the
// copy, when there is one.
class LinhasDoArquivo {
 public:
  LinhasDoArquivo(int entrada, int copia) : entrada_(entrada), copia_(copia) {}

  // Nothing at the end of the file or when it cannot be read (`falha`).
  std::optional<LinhaBruta> proxima(std::optional<FalhaDaLeitura>& falha) {
    for (;;) {
      const auto fim = std::find(bloco_.begin() + static_cast<std::ptrdiff_t>(inicio_),
                                 bloco_.begin() + static_cast<std::ptrdiff_t>(cheio_), '\n');
      const std::size_t tem = static_cast<std::size_t>(fim - bloco_.begin()) - inicio_;
      // The line, CR LF: more than that is a line too long, whatever follows.
      if (tem > kMaximoBytesPorLinha + 1) return linha(tem, true);
      if (fim != bloco_.begin() + static_cast<std::ptrdiff_t>(cheio_)) {
        auto l = linha(tem, false);
        ++inicio_;  // the LF
        return l;
      }
      if (acabou_) {
        if (tem == 0) return std::nullopt;
        return linha(tem, false);
      }
      if (const auto f = le_bloco()) {
        falha = f;
        return std::nullopt;
      }
    }
  }

 private:
  static constexpr std::size_t kBloco = 64 * 1024;

  LinhaBruta linha(std::size_t tamanho, bool longa) {
    std::string_view l(bloco_.data() + inicio_, tamanho);
    inicio_ += tamanho;
    if (l.ends_with('\r')) l.remove_suffix(1);
    return {std::string(l), longa || l.size() > kMaximoBytesPorLinha};
  }

  // The next block after what is left of the last; the failure when the
  // file cannot be read or the copy written.
  std::optional<FalhaDaLeitura> le_bloco() {
    bloco_.erase(bloco_.begin(), bloco_.begin() + static_cast<std::ptrdiff_t>(inicio_));
    cheio_ -= inicio_;
    inicio_ = 0;
    bloco_.resize(cheio_ + kBloco);
    ssize_t n = 0;
    do n = ::read(entrada_, bloco_.data() + cheio_, kBloco);
    while (n < 0 && errno == EINTR);
    if (n < 0) return FalhaDaLeitura{false, errno};
    if (n == 0) acabou_ = true;
    for (ssize_t escrito = 0; copia_ >= 0 && escrito < n;) {
      const ssize_t e = ::write(copia_, bloco_.data() + cheio_ + escrito, static_cast<std::size_t>(n - escrito));
      if (e < 0 && errno == EINTR) continue;
      if (e <= 0) return FalhaDaLeitura{true, e < 0 ? errno : ENOSPC};
      escrito += e;
    }
    cheio_ += static_cast<std::size_t>(n);
    return std::nullopt;
  }

  int entrada_;
  int copia_;
  std::vector<char> bloco_;
  std::size_t inicio_ = 0, cheio_ = 0;
  bool acabou_ = false;
};

namespace {

// A line's bytes alone: no character of UTF-8 spans a line end.
bool em_utf8(std::string_view bytes) {
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

// The cells of one line, and which of them had quotes (a quoted "1000"
// is a cell of its own whatever follows it).
struct Celulas {
  std::vector<std::string> textos;
  std::vector<bool> entre_aspas;
  std::size_t size() const { return textos.size(); }
  void pop_back() {
    textos.pop_back();
    entre_aspas.pop_back();
  }
};

// Nothing when a quote is left open.
std::optional<Celulas> celulas(std::string_view linha, char separador) {
  Celulas r{{std::string()}, {false}};
  bool aspas = false;
  for (std::size_t i = 0; i < linha.size(); ++i) {
    const char c = linha[i];
    if (aspas) {
      if (c != '"') {
        r.textos.back() += c;
      } else if (i + 1 < linha.size() && linha[i + 1] == '"') {
        r.textos.back() += '"';
        ++i;
      } else {
        aspas = false;
      }
    } else if (c == '"') {
      aspas = true;
      r.entre_aspas.back() = true;
    } else if (c == separador) {
      r.textos.emplace_back();
      r.entre_aspas.push_back(false);
    } else {
      r.textos.back() += c;
    }
  }
  if (aspas) return std::nullopt;
  for (auto& s : r.textos) s = std::string(trim_white_space(s));
  return r;
}

// A line with no debt on it: nothing but blanks, or a spreadsheet's row of
// empty cells (";;;").
bool em_branco(std::string_view linha, char separador) {
  const auto c = celulas(linha, separador);
  return c && std::all_of(c->textos.begin(), c->textos.end(), [](const std::string& s) { return s.empty(); });
}

// Cell k of a line as it is written in a list of that separator: quoted
// where it was given quoted, or holds the separator or a quote.
std::string celula_escrita(const Celulas& dadas, std::size_t k, char separador) {
  const std::string& d = dadas.textos[k];
  if (!dadas.entre_aspas[k] && d.find(separador) == std::string::npos && d.find('"') == std::string::npos) return d;
  std::string r = "\"";
  for (char c : d) r.append(c == '"' ? 2 : 1, c);
  return r + '"';
}

// The fields of a line with a field too few or too many, in their order
// and none lost: the first three in the first places, the fourth with
// those after it joined by the separator (each quoted where it was given
// quoted, or holds the separator or a quote). The row so keeps the
// table's columns, and shows the cells as they were given: an amount cut
// in two by the comma of a comma-separated list as it was typed
// (1000,50), never as its first part, and two cells quoted apart as two
// ("1000","3"), never as one amount.
std::array<std::string, kCampos> fora_do_lugar(const Celulas& dadas, char separador) {
  std::array<std::string, kCampos> campos;
  for (std::size_t k = 0; k < dadas.size() && k < kValor; ++k) campos[k] = dadas.textos[k];
  std::string& resto = campos[kValor];
  for (std::size_t k = kValor; k < dadas.size(); ++k) {
    if (k > kValor) resto += separador;
    resto += celula_escrita(dadas, k, separador);
  }
  return campos;
}

bool so_digitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What comes before an amount's decimal comma: digits, alone or with the
// thousands point between groups of three (1000, 1.000, 1.277.818).
bool parte_inteira(std::string_view s) {
  if (so_digitos(s)) return true;
  const std::size_t ponto = s.find('.');
  if (ponto == std::string_view::npos || ponto == 0 || ponto > 3 || !so_digitos(s.substr(0, ponto))) return false;
  for (std::size_t i = ponto; i < s.size(); i += 4)
    if (s[i] != '.' || i + 4 > s.size() || !so_digitos(s.substr(i + 1, 3))) return false;
  return true;
}

// The amount's integer part and one or two decimals in the field after
// it, neither quoted: an amount typed with its decimal comma, maybe.
bool parece_valor_cortado(const Celulas& dadas) {
  if (dadas.size() < kCamposObrigatorios + 1 || dadas.entre_aspas[kValor] || dadas.entre_aspas[kValor + 1])
    return false;
  const std::string& decimais = dadas.textos[kValor + 1];
  return parte_inteira(dadas.textos[kValor]) && decimais.size() <= 2 && so_digitos(decimais);
}

// In a comma-separated list, an amount typed with its decimal comma and
// no quotes (1000,50) comes cut in two fields: its integer part in the
// amount's place and its one or two decimals in the next. Joined again
// only where nothing else can be meant: the line has exactly one field
// more than the header has cells, both counted as written (the line's
// empty cells at its end and the header's untitled columns too), and
// nothing is left under an untitled column once joined. A line that fits
// the header is read by it, whatever its fields look like.
void junta_valor_cortado(Celulas& dadas, std::size_t colunas, std::size_t escritas) {
  if (dadas.size() != escritas + 1 || !parece_valor_cortado(dadas)) return;
  for (std::size_t k = colunas + 1; k < dadas.size(); ++k)
    if (!dadas.textos[k].empty()) return;
  dadas.textos[kValor] += "," + dadas.textos[kValor + 1];
  dadas.textos.erase(dadas.textos.begin() + static_cast<std::ptrdiff_t>(kValor + 1));
  dadas.entre_aspas.erase(dadas.entre_aspas.begin() + static_cast<std::ptrdiff_t>(kValor + 1));
}

// An amount's cell that a comma may have cut: digits, with thousands
// points or a minus (1000, 1.000, 1.00, -1000).
bool parece_numero(std::string_view s) {
  if (s.starts_with('-')) s.remove_prefix(1);
  return !s.empty() && s.front() != '.' &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The field after the amount of a comma-separated list's line may be a
// piece of it, cut by the list's comma: a group of one to three digits,
// or digits with a point, after digits (1000,5; 1000,505; 1,000,50;
// 1.000,50; 1,000.50), neither quoted.
bool pode_ser_do_valor(const Celulas& dadas) {
  if (dadas.size() <= kValor + 1 || dadas.entre_aspas[kValor] || dadas.entre_aspas[kValor + 1]) return false;
  const std::string& seguinte = dadas.textos[kValor + 1];
  // Not a date of sale (15.05.26).
  return parece_numero(dadas.textos[kValor]) && !shell::formata_data(seguinte) &&
         ((seguinte.size() <= 3 && so_digitos(seguinte)) ||
          (seguinte.find('.') != std::string::npos && !seguinte.starts_with('-') && parece_numero(seguinte)));
}

// An amount's cell that a comma may have cut, as a line of a field too
// many may show it: digits, with thousands points, commas (a quoted cell)
// or blanks, maybe after a sign or a currency (1000, 1.000, 1.00, 1 000,
// -1000, R$ 1000, $1000, "1,000").
bool parece_valor_escrito(std::string_view s) {
  for (bool tirou = true; tirou;) {
    tirou = false;
    for (std::string_view inicio : {"-", "+", "R$", "$", " "}) {
      if (s.starts_with(inicio)) {
        s.remove_prefix(inicio.size());
        tirou = true;
      }
    }
  }
  return !s.empty() && s.front() >= '0' && s.front() <= '9' && s.back() >= '0' && s.back() <= '9' &&
         std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == ' '; });
}

// The field after the amount of a comma-separated list's line of a field
// too many may be a piece of it, cut by the list's comma: it begins with
// a digit and is no date (1000,5; 1000,5678; 1,000,50; 1000,50 reais; 1000,5O), after an
// amount as parece_valor_escrito takes it, one of the two maybe quoted
// ("1.000",50; 1000,"50"). Both quoted, they are two cells.
bool talvez_do_valor(const Celulas& dadas) {
  if (dadas.size() <= kValor + 1 || (dadas.entre_aspas[kValor] && dadas.entre_aspas[kValor + 1])) return false;
  const std::string& seguinte = dadas.textos[kValor + 1];
  return parece_valor_escrito(dadas.textos[kValor]) && !seguinte.empty() && seguinte.front() >= '0' &&
         seguinte.front() <= '9' && !shell::formata_data(seguinte);
}

// The due date and the amount of a line are where they should be: a date
// (or nothing, for the legal one) and something that is no date. Else a
// field before them was cut in two (0,190; 03,2024; 30,04,2024) or left
// out, and what lies past the header's titles may be the amount.
bool vencimento_e_valor_no_lugar(const Celulas& dadas) {
  const std::string& vencimento = dadas.textos[kVencimento];
  const std::string& valor = dadas.textos[kValor];
  return (vencimento.empty() || shell::formata_data(vencimento)) && !valor.empty() && !shell::formata_data(valor);
}

bool resposta_do_art39(std::string_view s) {
  for (const char* r : {"sim", "s", "não", "NÃO", "nao", "n"})
    if (equals_no_case(s, r)) return true;
  return false;
}

// The cells of a line from `desde` on, each under the header's title that
// reads it, or its column's number past them: "valor = 1000;
// alienacao_data = 15/03/2024; alienacao_art39 = (vazia); coluna 7 = sim".
std::string celulas_lidas(const Celulas& dadas, const std::vector<Campo>& colunas, std::size_t desde) {
  std::string r;
  for (std::size_t k = desde; k < dadas.size(); ++k) {
    if (k > desde) r += "; ";
    r += k < colunas.size() ? std::string(kTitulosDosCampos[colunas[k]]) : "coluna " + std::to_string(k + 1);
    r += " = " + (dadas.textos[k].empty() ? std::string("(vazia)") : dadas.textos[k]);
  }
  return r;
}

// Each field of a line read by the header looks like what its column
// holds: a due date or nothing, an amount (digits first, no date), a date
// of sale or nothing, an answer or nothing.
bool cada_campo_no_lugar(const Celulas& dadas, const std::vector<Campo>& colunas) {
  if (dadas.size() < kCamposObrigatorios || dadas.size() > colunas.size() || !vencimento_e_valor_no_lugar(dadas))
    return false;
  const char primeiro = dadas.textos[kValor].front();
  if (primeiro < '0' || primeiro > '9') return false;
  for (std::size_t k = kValor + 1; k < dadas.size(); ++k) {
    const std::string& d = dadas.textos[k];
    if (!d.empty() && !(colunas[k] == kAlienacaoData ? shell::formata_data(d).has_value() : resposta_do_art39(d)))
      return false;
  }
  return true;
}

// The one empty cell of a line of a field too many without which every
// field is in its place: a separator typed twice. Nothing where there is
// none, or where several give different lines.
std::optional<std::size_t> separador_repetido(const Celulas& dadas, const std::vector<Campo>& colunas) {
  std::optional<std::size_t> achada;
  std::vector<std::string> sem_ela;
  for (std::size_t k = 0; k < dadas.size(); ++k) {
    if (!dadas.textos[k].empty()) continue;
    Celulas c = dadas;
    c.textos.erase(c.textos.begin() + static_cast<std::ptrdiff_t>(k));
    c.entre_aspas.erase(c.entre_aspas.begin() + static_cast<std::ptrdiff_t>(k));
    if (!cada_campo_no_lugar(c, colunas)) continue;
    if (achada && c.textos != sem_ela) return std::nullopt;
    if (!achada) achada = k, sem_ela = c.textos;
  }
  return achada;
}

// A capital gain's line whose cells past the amount are its date of sale
// and its art. 39 answer (or one of them, an empty cell standing for the
// other) where the header lacks a title for them: the header with those
// titles in the line's order. Only where the header's own titles past the
// amount stay where they are, or it has no date of sale, so that no line
// the header prices is read otherwise.
std::optional<std::string> cabecalho_para_a_alienacao(const Celulas& dadas, const std::vector<Campo>& colunas,
                                                      char separador) {
  if (dadas.textos[kReceita] != "4600" || dadas.size() > kCampos) return std::nullopt;
  std::vector<Campo> titulos;
  std::optional<std::size_t> vazia;
  for (std::size_t k = kValor + 1; k < dadas.size(); ++k) {
    const std::string& d = dadas.textos[k];
    const Campo c = shell::formata_data(d) ? kAlienacaoData : resposta_do_art39(d) ? kAlienacaoArt39 : kCampos;
    if (d.empty()) vazia = k;
    else if (c == kCampos || std::find(titulos.begin(), titulos.end(), c) != titulos.end()) return std::nullopt;
    titulos.push_back(c);
  }
  if (vazia) {
    const bool tem_data = std::find(titulos.begin(), titulos.end(), kAlienacaoData) != titulos.end();
    titulos[*vazia - kValor - 1] = tem_data ? kAlienacaoArt39 : kAlienacaoData;
  }
  // A header without the date of sale prices no capital gain: moving its
  // answer's title changes the figure of no line.
  const bool sem_data = std::find(colunas.begin(), colunas.end(), kAlienacaoData) == colunas.end();
  if (!sem_data && !std::equal(colunas.begin() + kValor + 1, colunas.end(), titulos.begin())) return std::nullopt;
  std::string cabecalho;
  for (std::size_t k = 0; k <= kValor; ++k) cabecalho += std::string(k ? 1 : 0, separador) + kTitulosDosCampos[k];
  for (Campo c : titulos) cabecalho += separador + std::string(kTitulosDosCampos[c]);
  return cabecalho;
}

// What to do with a line of a field too many, one remedy, never the
// deletion of a cell that holds something: the line cannot tell which of
// its fields is the one too many. Where the field after the amount may be
// a piece of it, cut by the list's comma: the quotes. A capital gain's
// date of sale or answer under no title: the header with their titles.
// An empty cell without which every field is in its place: that cell.
// Where the due date or the amount is not one, the fields before them.
// Else the cells as read, and the field too many to be taken out.
std::string remedio_de_campos_demais(const Celulas& dadas, const std::vector<Campo>& colunas, char separador) {
  const bool no_lugar = vencimento_e_valor_no_lugar(dadas);
  if (no_lugar && separador == ',' && talvez_do_valor(dadas)) return kValorEntreAspas;
  if (no_lugar) {
    if (const auto cabecalho = cabecalho_para_a_alienacao(dadas, colunas, separador)) {
      return std::string(" O cabeçalho não tem o título da data de alienação ou da resposta do art. 39 desta linha: "
                         "escreva na primeira linha ") +
             *cabecalho + ". O cabeçalho vale para todas as linhas da lista" +
             (separador == ','
                  ? ": com um título a mais, uma linha com o valor com vírgula decimal sem aspas (1000,50) passa a "
                    "ser recusada; ponha esse valor entre aspas (\"1000,50\")."
                  : ".");
    }
  }
  if (const auto vazia = separador_repetido(dadas, colunas)) {
    return " Nesta linha, " + celulas_lidas(dadas, colunas, std::min<std::size_t>(*vazia, kValor)) +
           ". A coluna " + std::to_string(*vazia + 1) +
           " está vazia e, sem ela, cada campo fica no seu lugar: apague-a (um separador a mais).";
  }
  if (!no_lugar) {
    const auto tem = [&](Campo c) {
      return std::string("a coluna ") + kTitulosDosCampos[c] +
             (dadas.textos[c].empty() ? " está vazia" : " tem " + dadas.textos[c]);
    };
    return " Nesta linha, " + tem(kVencimento) + " e " + tem(kValor) + ": confira os campos antes do valor" +
           (separador == ',' ? " (numa lista separada por vírgulas, um campo com vírgula vai entre aspas)." : ".");
  }
  const std::size_t demais = dadas.size() - colunas.size();
  return " Nesta linha, " + celulas_lidas(dadas, colunas, kValor) +
         (demais == 1 ? ": não se sabe qual campo está a mais; apague-o da linha."
                      : ": não se sabe quais " + std::to_string(demais) + " campos estão a mais; apague-os da linha.");
}

// What to do with a line of a field too few: the tabs, the other
// separator or the blanks that separate its fields where the list has
// another separator, else the cells as read and the field that is missing.
std::string remedio_de_campos_de_menos(const Celulas& dadas, const std::vector<Campo>& colunas, char separador) {
  const auto tem = [&](char c) {
    return std::any_of(dadas.textos.begin(), dadas.textos.end(),
                       [c](const std::string& s) { return s.find(c) != std::string::npos; });
  };
  const std::string nome = separador == ';' ? "ponto e vírgula (;)" : "vírgula (,)";
  if (tem('\t'))
    return " Os campos desta linha estão separados por tabulação, e as colunas desta lista, por " + nome +
           ": troque cada tabulação entre dois campos por " + (separador == ';' ? "um ponto e vírgula." : "uma vírgula.");
  if (separador == ',' && tem(';'))
    return " Os campos desta linha estão separados por ponto e vírgula, e as colunas desta lista, por " + nome +
           ": troque cada ponto e vírgula por uma vírgula, e ponha entre aspas o valor com vírgula decimal "
           "(\"1.000,50\").";
  // In a list of ';', a comma is an amount's where the cell is digits,
  // one comma and digits.
  const auto virgula_de_campos = [](const std::string& s) {
    const auto i = s.find(',');
    if (i == std::string::npos) return false;
    return i == 0 || i + 1 == s.size() || s.find_first_not_of("0123456789.") < i ||
           s.find_first_not_of("0123456789", i + 1) != std::string::npos;
  };
  const auto virgulas = separador == ';' && std::any_of(dadas.textos.begin(), dadas.textos.end(), virgula_de_campos);
  // A line of one cell with both: what separates more of its pieces.
  if (dadas.size() == 1 && tem(' ') &&
      (!virgulas || std::count(dadas.textos[0].begin(), dadas.textos[0].end(), ',') <
                        std::count(dadas.textos[0].begin(), dadas.textos[0].end(), ' ')))
    return " Os campos desta linha estão separados por espaços, e as colunas desta lista, por " + nome +
           ": separe-os por " + (separador == ';' ? "ponto e vírgula." : "vírgulas.");
  if (virgulas)
    return " Os campos desta linha estão separados por vírgulas, e as colunas desta lista, por " + nome +
           ": troque cada vírgula entre dois campos por um ponto e vírgula.";
  return " Nesta linha, " + celulas_lidas(dadas, colunas, 0) +
         ": escreva no seu lugar o campo que falta (um campo vazio, como o vencimento para o legal, fica entre dois "
         "separadores).";
}

struct RecusaDoValorCortado {
  std::string erro;
  Celulas celulas;  // as the refused row shows them
};

// A line whose due date was left out before an amount cut by the comma,
// as it should be written: the due date's column empty, the amount whole
// and quoted, and every other cell given after it (the empty ones at its
// end carry nothing).
std::string linha_com_o_valor_entre_aspas(const Celulas& dadas) {
  std::size_t fim = dadas.size();
  while (fim > kValor + 1 && dadas.textos[fim - 1].empty()) --fim;
  std::string linha = dadas.textos[kReceita] + "," + dadas.textos[kPeriodo] + ",,\"" + dadas.textos[kVencimento] +
                      "," + dadas.textos[kValor] + "\"";
  for (std::size_t k = kValor + 1; k < fim; ++k) linha += ',' + celula_escrita(dadas, k, ',');
  return linha;
}

// A comma-separated list's line that fits its header, where an amount
// typed unquoted with its decimal comma lies in two columns: in the
// amount's and the next (a capital gain's, where such a piece is never a
// date or an answer), or, its due date left out, in the due date's and
// the amount's. Read so, the line would be refused
// for a date or an answer it never gave, or for a due date, showing its
// cents as its amount; it is refused for the amount instead.
std::optional<RecusaDoValorCortado> valor_cortado_no_lugar(const Celulas& dadas, const std::vector<Campo>& colunas) {
  const auto as_duas = [&](std::size_t k) {
    return dadas.textos[k] + " e " + dadas.textos[k + 1] + ", nas colunas " + kTitulosDosCampos[colunas[k]] + " e " +
           kTitulosDosCampos[colunas[k + 1]] + ", parecem um só valor com a vírgula decimal (" + dadas.textos[k] +
           "," + dadas.textos[k + 1] + ").";
  };
  const auto cortado_em = [&](std::size_t k) {
    return k + 1 < dadas.size() && !dadas.entre_aspas[k] && !dadas.entre_aspas[k + 1] &&
           parte_inteira(dadas.textos[k]) && dadas.textos[k + 1].size() <= 2 && so_digitos(dadas.textos[k + 1]);
  };
  // Six or eight digits may be a due date mistyped (310225).
  const std::string& vencimento = dadas.textos[kVencimento];
  const bool talvez_data = shell::formata_data(vencimento) ||
                           (so_digitos(vencimento) && (vencimento.size() == 6 || vencimento.size() == 8));
  if (dadas.size() >= kCamposObrigatorios && cortado_em(kVencimento) && !talvez_data) {
    RecusaDoValorCortado r{"Falta o vencimento: " + as_duas(kVencimento) +
                               " Escreva o vencimento antes do valor (ou deixe a coluna dele vazia, para o vencimento "
                               "legal) e o valor entre aspas: " +
                               linha_com_o_valor_entre_aspas(dadas) + ".",
                           dadas};
    r.celulas.textos.insert(r.celulas.textos.begin() + kVencimento, std::string());
    r.celulas.entre_aspas.insert(r.celulas.entre_aspas.begin() + kVencimento, false);
    return r;
  }
  // Past the amount a date of sale, an answer or nothing: an unquoted cell
  // there that begins with a digit and is no date is its cents (1234,5678;
  // R$ 1000,50).
  if (pode_ser_do_valor(dadas) ||
      (talvez_do_valor(dadas) && !dadas.entre_aspas[kValor] && !dadas.entre_aspas[kValor + 1]))
    return RecusaDoValorCortado{as_duas(kValor) + kValorEntreAspas, dadas};
  return std::nullopt;
}

const char* nome_do_separador(char separador) {
  switch (separador) {
    case ';': return "ponto e vírgula (;)";
    case ',': return "vírgula (,)";
    default: return "tabulação";
  }
}

// The header as it should be, its columns separated by separador.
std::string cabecalho_esperado(char separador) {
  std::string titulos = std::string(kCabecalhoEsperado) + " (seguido de alienacao_data;alienacao_art39 onde há "
                                                          "ganho de capital)";
  std::replace(titulos.begin(), titulos.end(), ';', separador);
  return titulos;
}

// The refusal of a header, naming the separator the line shows and what
// to do: a list of columns separated by tabs (a spreadsheet's "text"
// file) is saved again as CSV; a header with the list's separator has its
// titles put right.
std::string texto_cabecalho_errado(std::string_view titulos, char separador) {
  const std::string inicio = "linha 1: o cabeçalho deve ser ";
  if (titulos.find(';') != std::string_view::npos || titulos.find(',') != std::string_view::npos)
    return inicio + cabecalho_esperado(separador) + ". As colunas desta lista estão separadas por " +
           nome_do_separador(separador) + ": corrija os títulos da primeira linha.";
  if (titulos.find('\t') != std::string_view::npos)
    return inicio + cabecalho_esperado(';') + ", com as colunas separadas por " + nome_do_separador(';') +
           " ou por " + nome_do_separador(',') + ", e as desta lista estão separadas por " +
           nome_do_separador('\t') + ". Salve a lista como CSV (separado por ponto e vírgula ou por vírgulas).";
  return inicio + cabecalho_esperado(';') + ", com as colunas separadas por " + nome_do_separador(';') +
         " ou por " + nome_do_separador(',') +
         ", e a primeira linha não tem nenhum dos dois: confira se este é o arquivo da lista de débitos.";
}

// A title that may be a capital gain's, mistyped (alienacao, Alienação_data).
bool parece_de_alienacao(std::string_view titulo) {
  std::string minusculas(titulo);
  std::transform(minusculas.begin(), minusculas.end(), minusculas.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return minusculas.find("alien") != std::string::npos || minusculas.find("art39") != std::string::npos ||
         minusculas.find("art_39") != std::string::npos || minusculas.find("art.39") != std::string::npos;
}

std::string texto_linha_longa(std::int64_t numero) {
  return "linha " + std::to_string(numero) + ": a linha passa de " + std::to_string(kMaximoBytesPorLinha) +
         " bytes, e uma linha de débito tem poucas dezenas; confira se este é o arquivo da lista de débitos.";
}

}  // namespace

ExameDaLista examina_lista(int entrada, int copia, std::int64_t maximo,
                           const std::function<void(std::int64_t)>& lidas) {
  ExameDaLista exame;
  LinhasDoArquivo linhas(entrada, copia);
  auto cabecalho = linhas.proxima(exame.falha);
  if (exame.falha) return exame;
  if (!cabecalho) return exame.erro = "linha 1: o cabeçalho deve ser " + cabecalho_esperado(';') + ".", exame;
  // Before its length: a line of UTF-16 may run far before a byte of a
  // line end.
  if (const char* codificacao = utf16_or_32_mark(cabecalho->bytes))
    return exame.codificacao_recusada = codificacao, exame;
  if (cabecalho->bytes.starts_with(kZip) || cabecalho->bytes.starts_with(kOle2)) return exame.planilha = true, exame;
  if (cabecalho->longa) return exame.erro = texto_linha_longa(1), exame;
  // Any encoding gives the same header: its titles are in ASCII.
  exame.utf8 = em_utf8(cabecalho->bytes);
  std::string_view titulos_lidos = cabecalho->bytes;
  if (titulos_lidos.starts_with(kBom)) titulos_lidos.remove_prefix(kBom.size());
  exame.separador = titulos_lidos.find(';') != std::string_view::npos ? ';' : ',';
  const std::string titulos_errados = texto_cabecalho_errado(titulos_lidos, exame.separador);
  const auto celulas_do_titulo = celulas(titulos_lidos, exame.separador);
  if (!celulas_do_titulo) return exame.erro = titulos_errados, exame;
  // An empty title is a column all the same: a line's cell under it is
  // no part of the amount before it.
  exame.colunas_escritas = celulas_do_titulo->size();
  auto titulos = celulas_do_titulo->textos;
  while (!titulos.empty() && titulos.back().empty()) titulos.pop_back();
  if (titulos.size() < kCamposObrigatorios) return exame.erro = titulos_errados, exame;
  for (std::size_t i = 0; i < titulos.size(); ++i) {
    // The four first and in order; the others once each.
    std::size_t campo = 0;
    while (campo < kCampos && !equals_no_case(titulos[i], kTitulosDosCampos[campo])) ++campo;
    // A title of no column of the list after the four (a column of notes)
    // is named, and the column taken out; one that is a capital gain's
    // title mistyped is corrected.
    if (i >= kCamposObrigatorios && campo == kCampos && !titulos[i].empty() && !parece_de_alienacao(titulos[i])) {
      const std::string titulo = em_utf8(titulos[i]) ? titulos[i] : cp1252_to_utf8(titulos[i]);
      return exame.erro = "linha 1: a coluna " + std::to_string(i + 1) + " (" + titulo +
                          ") não é uma coluna da lista, que tem " + cabecalho_esperado(exame.separador) +
                          ": tire-a da lista (numa cópia dela, se quiser guardar o que há nessa coluna).",
             exame;
    }
    const bool em_ordem = i < kCamposObrigatorios ? campo == i : campo >= kCamposObrigatorios && campo < kCampos;
    if (!em_ordem || std::find(exame.colunas.begin(), exame.colunas.end(), campo) != exame.colunas.end())
      return exame.erro = titulos_errados, exame;
    exame.colunas.push_back(static_cast<Campo>(campo));
  }

  std::int64_t numero = 1;
  while (const auto l = linhas.proxima(exame.falha)) {
    if (++numero > kMaximoDeLinhasDoArquivo) {
      exame.linhas_demais = true;
      return exame;
    }
    if (lidas) lidas(numero);
    if (l->longa) return exame.erro = texto_linha_longa(numero), exame;
    exame.utf8 = exame.utf8 && em_utf8(l->bytes);
    if (!em_branco(l->bytes, exame.separador) && ++exame.debitos > maximo) {
      // Not a line more is read: a source that never ends is refused here.
      exame.demais = true;
      return exame;
    }
  }
  return exame;
}

LeitorDaLista::LeitorDaLista(int entrada, const ExameDaLista& exame)
    : linhas_(std::make_unique<LinhasDoArquivo>(entrada, -1)), exame_(exame) {
  // The header, checked by the first pass.
  if (linhas_->proxima(falha_)) numero_ = 1;
}

LeitorDaLista::~LeitorDaLista() = default;

std::optional<LinhaLida> LeitorDaLista::proxima() {
  while (const auto bruta = linhas_->proxima(falha_)) {
    ++numero_;
    if (em_branco(bruta->bytes, exame_.separador)) continue;
    // Lines first: the code page turns the line ends into blanks.
    const std::string texto = exame_.utf8 ? bruta->bytes : cp1252_to_utf8(bruta->bytes);
    LinhaLida l;
    l.numero = numero_;
    const auto c = celulas(texto, exame_.separador);
    if (!c) {
      l.campos[0] = texto;
      l.erro = "Aspas abertas e não fechadas na linha.";
      l.no_lugar = false;
    } else {
      auto dadas = *c;
      const std::size_t colunas = exame_.colunas.size();
      const std::size_t escritas = exame_.colunas_escritas;
      // Empty cells past one more than the header's carry nothing; up to
      // there they are counted, as the header's untitled columns are.
      while (dadas.size() > escritas + 1 && dadas.textos.back().empty()) dadas.pop_back();
      if (exame_.separador == ',') junta_valor_cortado(dadas, colunas, escritas);
      while (dadas.size() > colunas && dadas.textos.back().empty()) dadas.pop_back();
      // The columns of a capital gain may be left out of a line.
      if (dadas.size() < kCamposObrigatorios || dadas.size() > colunas) {
        l.no_lugar = false;
        l.campos = fora_do_lugar(dadas, exame_.separador);
        std::string nomes;
        for (std::size_t k = 0; k < colunas; ++k)
          nomes += std::string(k == 0 ? "" : k + 1 == colunas ? " e " : ", ") + kTitulosDosCampos[exame_.colunas[k]];
        l.erro = "A linha tem " + std::to_string(dadas.size()) + (dadas.size() == 1 ? " campo" : " campos") +
                 ", e são esperados " +
                 (colunas == kCamposObrigatorios ? "4" : "de 4 a " + std::to_string(colunas)) + ": " + nomes + ".";
        *l.erro += dadas.size() > colunas ? remedio_de_campos_demais(dadas, exame_.colunas, exame_.separador)
                                          : remedio_de_campos_de_menos(dadas, exame_.colunas, exame_.separador);
      } else if (const auto recusa = exame_.separador == ',' ? valor_cortado_no_lugar(dadas, exame_.colunas)
                                                               : std::nullopt) {
        // Read by the header, the line would be refused for a piece of
        // its amount under another column: its cells as given, the
        // amount whole among them.
        l.no_lugar = false;
        l.erro = recusa->erro;
        // The capital gain's cells left empty after it are not shown.
        auto celulas = recusa->celulas;
        while (celulas.size() > kValor + 1 && celulas.textos.back().empty()) celulas.pop_back();
        l.campos = fora_do_lugar(celulas, exame_.separador);
      } else {
        for (std::size_t k = 0; k < dadas.size(); ++k) l.campos[exame_.colunas[k]] = dadas.textos[k];
      }
    }
    return l;
  }
  return std::nullopt;
}

}  // namespace pelorn::planilha
