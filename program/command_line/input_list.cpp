#include "input_list.h"

#include <QByteArrayView>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "line_readings.h"
#include "platform/texts.h"
#include "program/texts/date_texts.h"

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

// A line with no debt on it: nothing but blanks, or a spreadsheet's row of
// empty cells (";;;").
bool em_branco(std::string_view linha, char separador) {
  const auto c = celulas(linha, separador);
  return c && std::all_of(c->textos.begin(), c->textos.end(), [](const std::string& s) { return s.empty(); });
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
    resto += celula_escrita(dadas.textos[k], separador, dadas.entre_aspas[k]);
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

LeitorDaLista::LeitorDaLista(int entrada, const ExameDaLista& exame, ContextoDaLeitura contexto)
    : linhas_(std::make_unique<LinhasDoArquivo>(entrada, -1)), exame_(exame), contexto_(std::move(contexto)) {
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
      const bool cabe = dadas.size() >= kCamposObrigatorios && dadas.size() <= colunas;
      // A line that does not fit the header, or fits it with a cell that is
      // not of its column's form: refused with the remedy its readings
      // make, where they make one (else the pricing tells what is wrong).
      std::optional<Remedio> remedio;
      if (!cabe || !cada_celula_na_sua_coluna(dadas, exame_.colunas, contexto_))
        remedio = remedio_da_linha(texto, exame_.colunas, exame_.separador, cabe, contexto_, &dadas);
      if (remedio && (!cabe || !remedio->texto.empty())) {
        // The one reading of the cells as typed shows them in their columns;
        // a line that fits the header, with none, is shown as the header
        // reads it.
        l.no_lugar = cabe && !remedio->lida;
        if (remedio->lida) l.campos = *remedio->lida;
        else if (!cabe) l.campos = fora_do_lugar(dadas, exame_.separador);
        else for (std::size_t k = 0; k < dadas.size(); ++k) l.campos[exame_.colunas[k]] = dadas.textos[k];
        if (cabe) {
          l.erro = std::string(trim_white_space(remedio->texto));
        } else {
          std::string nomes;
          for (std::size_t k = 0; k < colunas; ++k)
            nomes +=
                std::string(k == 0 ? "" : k + 1 == colunas ? " e " : ", ") + kTitulosDosCampos[exame_.colunas[k]];
          l.erro = "A linha tem " + std::to_string(dadas.size()) + (dadas.size() == 1 ? " campo" : " campos") +
                   ", e são esperados " +
                   (colunas == kCamposObrigatorios ? "4" : "de 4 a " + std::to_string(colunas)) + ": " + nomes +
                   "." + remedio->texto;
        }
      } else {
        for (std::size_t k = 0; k < dadas.size(); ++k) l.campos[exame_.colunas[k]] = dadas.textos[k];
      }
    }
    return l;
  }
  return std::nullopt;
}

}  // namespace pelorn::planilha
