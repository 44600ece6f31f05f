#include "input_list.h"

#include <QStringDecoder>

#include "platform/texts.h"

namespace pelorn::planilha {
namespace {

bool em_utf8(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString texto = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !utf8.hasError();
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
  for (auto& s : r) s = std::string(trim_blanks(s));
  return r;
}

}  // namespace

ListaLida le_lista(std::string_view bytes) {
  ListaLida lista;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // Lines first: the code page turns the line ends into blanks.
  const bool utf8 = em_utf8(bytes);
  std::vector<std::string> linhas;
  for (std::string_view resto = bytes; !resto.empty();) {
    const auto fim = resto.find('\n');
    std::string_view l = resto.substr(0, fim);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    linhas.push_back(utf8 ? std::string(l) : cp1252_to_utf8(l));
    if (fim == std::string_view::npos) break;
    resto.remove_prefix(fim + 1);
  }
  const std::string cabecalho_errado = std::string("linha 1: o cabeçalho deve ser ") + kCabecalhoEsperado + ".";
  if (linhas.empty()) return lista.erro = cabecalho_errado, lista;
  const char separador = linhas[0].find(';') != std::string::npos ? ';' : ',';
  const auto titulos = celulas(linhas[0], separador);
  static constexpr const char* kTitulos[] = {"receita", "periodo", "vencimento", "valor"};
  bool confere = titulos && titulos->size() == 4;
  for (std::size_t i = 0; confere && i < 4; ++i) confere = equals_no_case((*titulos)[i], kTitulos[i]);
  if (!confere) return lista.erro = cabecalho_errado, lista;
  for (std::size_t i = 1; i < linhas.size(); ++i) {
    if (trim_blanks(linhas[i]).empty()) continue;
    LinhaLida l;
    l.numero = static_cast<int>(i + 1);
    const auto c = celulas(linhas[i], separador);
    if (!c) {
      l.campos[0] = std::string(linhas[i]);
      l.erro = "Aspas abertas e não fechadas na linha.";
    } else {
      for (std::size_t k = 0; k < 4 && k < c->size(); ++k) l.campos[k] = (*c)[k];
      if (c->size() != 4)
        l.erro = "A linha tem " + std::to_string(c->size()) + " campos, e são esperados 4: receita, periodo, vencimento e "
                 "valor.";
    }
    lista.linhas.push_back(std::move(l));
  }
  return lista;
}

}  // namespace pelorn::planilha
