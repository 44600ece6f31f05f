#include "input_list.h"

#include <QByteArrayView>
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/texts.h"

namespace pelorn::planilha {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kTitulos[] = {"receita", "periodo", "vencimento", "valor"};

// One line of the file, without its end; `longa` when it has more bytes
// than a line may (the rest of it is not read).
struct LinhaBruta {
  std::string bytes;
  bool longa = false;
};

// Nothing at the end of the file or when it cannot be read.
std::optional<LinhaBruta> le_linha(QFile& entrada, QFile* copia, bool& falhou) {
  std::array<char, kMaximoBytesPorLinha + 3> bloco{};  // the line, CR LF and the end mark
  const qint64 n = entrada.readLine(bloco.data(), static_cast<qint64>(bloco.size()));
  if (n <= 0) {
    falhou = entrada.error() != QFileDevice::NoError;
    return std::nullopt;
  }
  if (copia && copia->write(bloco.data(), n) != n) {
    falhou = true;
    return std::nullopt;
  }
  std::string_view l(bloco.data(), static_cast<std::size_t>(n));
  if (l.ends_with('\n')) l.remove_suffix(1);
  if (l.ends_with('\r')) l.remove_suffix(1);
  return LinhaBruta{std::string(l), l.size() > kMaximoBytesPorLinha};
}

// A line's bytes alone: no character of UTF-8 spans a line end.
bool em_utf8(std::string_view bytes) {
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

// The cells of one line; nothing when a quote is left open.
std::optional<std::vector<std::string>> celulas(std::string_view linha, char separador) {
  std::vector<std::string> r(1);
  bool aspas = false;
  for (std::size_t i = 0; i < linha.size(); ++i) {
    const char c = linha[i];
    if (aspas) {
      if (c != '"') {
        r.back() += c;
      } else if (i + 1 < linha.size() && linha[i + 1] == '"') {
        r.back() += '"';
        ++i;
      } else {
        aspas = false;
      }
    } else if (c == '"') {
      aspas = true;
    } else if (c == separador) {
      r.emplace_back();
    } else {
      r.back() += c;
    }
  }
  if (aspas) return std::nullopt;
  for (auto& s : r) s = std::string(trim_white_space(s));
  return r;
}

// A line with no debt on it: nothing but blanks, or a spreadsheet's row of
// empty cells (";;;").
bool em_branco(std::string_view linha, char separador) {
  const auto c = celulas(linha, separador);
  return c && std::all_of(c->begin(), c->end(), [](const std::string& s) { return s.empty(); });
}

std::string texto_linha_longa(std::int64_t numero) {
  return "linha " + std::to_string(numero) + ": a linha passa de " + std::to_string(kMaximoBytesPorLinha) +
         " bytes, e uma linha de débito tem poucas dezenas; confira se este é o arquivo da lista de débitos.";
}

}  // namespace

ExameDaLista examina_lista(QFile& entrada, QFile* copia) {
  ExameDaLista exame;
  const std::string cabecalho_errado = std::string("linha 1: o cabeçalho deve ser ") + kCabecalhoEsperado + ".";
  const std::string ilegivel = "o arquivo não pôde ser lido até o fim.";
  bool falhou = false;
  auto cabecalho = le_linha(entrada, copia, falhou);
  if (falhou) return exame.erro = ilegivel, exame;
  if (!cabecalho) return exame.erro = cabecalho_errado, exame;
  if (cabecalho->longa) return exame.erro = texto_linha_longa(1), exame;
  // Any encoding gives the same header: its titles are in ASCII.
  exame.utf8 = em_utf8(cabecalho->bytes);
  std::string_view titulos_lidos = cabecalho->bytes;
  if (titulos_lidos.starts_with(kBom)) titulos_lidos.remove_prefix(kBom.size());
  exame.separador = titulos_lidos.find(';') != std::string_view::npos ? ';' : ',';
  const auto titulos = celulas(titulos_lidos, exame.separador);
  bool confere = titulos && titulos->size() == 4;
  for (std::size_t i = 0; confere && i < 4; ++i) confere = equals_no_case((*titulos)[i], kTitulos[i]);
  if (!confere) return exame.erro = cabecalho_errado, exame;

  std::int64_t numero = 1;
  while (const auto l = le_linha(entrada, copia, falhou)) {
    ++numero;
    if (l->longa) return exame.erro = texto_linha_longa(numero), exame;
    exame.utf8 = exame.utf8 && em_utf8(l->bytes);
    if (!em_branco(l->bytes, exame.separador)) ++exame.debitos;
  }
  if (falhou) return exame.erro = ilegivel, exame;
  return exame;
}

LeitorDaLista::LeitorDaLista(QFile& entrada, const ExameDaLista& exame) : entrada_(entrada), exame_(exame) {
  // The header, checked by the first pass.
  if (le_linha(entrada_, nullptr, falhou_)) numero_ = 1;
}

std::optional<LinhaLida> LeitorDaLista::proxima() {
  while (const auto bruta = le_linha(entrada_, nullptr, falhou_)) {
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
    } else {
      for (std::size_t k = 0; k < 4 && k < c->size(); ++k) l.campos[k] = (*c)[k];
      if (c->size() != 4)
        l.erro = "A linha tem " + std::to_string(c->size()) + (c->size() == 1 ? " campo" : " campos") +
                 ", e são esperados 4: receita, periodo, vencimento e valor.";
    }
    return l;
  }
  return std::nullopt;
}

}  // namespace pelorn::planilha
