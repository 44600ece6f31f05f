#include "program/spreadsheet/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>

#include "platform/texts.h"

namespace pelorn::planilha {
namespace {

constexpr const char* kFolha = "Cálculo";
constexpr const char* kNumero = "#,##0.00";
constexpr const char* kData = "dd/mm/yyyy";

struct Formatos {
  lxw_format* titulo;
  lxw_format* numero;
  lxw_format* data;
  lxw_format* numero_total;
  lxw_format* texto_total;
};

Formatos formatos(lxw_workbook* livro) {
  Formatos f{};
  f.titulo = workbook_add_format(livro);
  format_set_bold(f.titulo);
  f.numero = workbook_add_format(livro);
  format_set_num_format(f.numero, kNumero);
  f.data = workbook_add_format(livro);
  format_set_num_format(f.data, kData);
  f.numero_total = workbook_add_format(livro);
  format_set_num_format(f.numero_total, kNumero);
  format_set_bold(f.numero_total);
  f.texto_total = workbook_add_format(livro);
  format_set_bold(f.texto_total);
  return f;
}

// One cell by its column's kind; a cell not of its kind (the texts of a
// refused line) is written as the text it is.
lxw_error escreve(lxw_worksheet* folha, lxw_row_t l, lxw_col_t c, const std::string& t, Tipo tipo,
                  const Formatos& f, bool total) {
  if (t.empty()) return LXW_NO_ERROR;
  lxw_format* numero = total ? f.numero_total : f.numero;
  if (tipo == Tipo::Dinheiro) {
    if (const auto v = centavos(t)) return worksheet_write_number(folha, l, c, static_cast<double>(*v) / 100, numero);
  } else if (tipo == Tipo::Percentual) {
    if (const auto v = percentual(t)) return worksheet_write_number(folha, l, c, *v, numero);
  } else if (tipo == Tipo::Data) {
    if (const auto d = data_da_celula(t)) {
      const Ymd ymd = ymd_of(*d);
      lxw_datetime dt{ymd.year, ymd.month, ymd.day, 0, 0, 0};
      return worksheet_write_datetime(folha, l, c, &dt, f.data);
    }
  }
  return worksheet_write_string(folha, l, c, t.c_str(), total ? f.texto_total : nullptr);
}

// Width in characters of a cell as the sheet shows it.
std::size_t largura(const std::string& t, Tipo tipo) {
  std::size_t n = utf8_length(t);
  if (tipo == Tipo::Dinheiro && centavos(t) && n > 6 && t.find('.') == std::string::npos) n += (n - 4) / 3;
  return n;
}

bool grava(lxw_workbook* livro, const Planilha& p) {
  const Formatos f = formatos(livro);
  lxw_worksheet* folha = workbook_add_worksheet(livro, kFolha);
  if (!folha) return false;
  std::vector<std::size_t> larguras(p.colunas.size(), 8);
  bool ok = true;
  for (std::size_t c = 0; c < p.colunas.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    ok = ok && worksheet_write_string(folha, 0, col, p.colunas[c].titulo, f.titulo) == LXW_NO_ERROR;
    larguras[c] = std::max(larguras[c], utf8_length(p.colunas[c].titulo));
  }
  lxw_row_t linha = 1;
  const auto escreve_linha = [&](const std::vector<std::string>& celulas, bool total) {
    for (std::size_t c = 0; c < p.colunas.size() && c < celulas.size(); ++c) {
      ok = ok && escreve(folha, linha, static_cast<lxw_col_t>(c), celulas[c], p.colunas[c].tipo, f, total) ==
                     LXW_NO_ERROR;
      larguras[c] = std::max(larguras[c], largura(celulas[c], p.colunas[c].tipo));
    }
    ++linha;
  };
  for (const auto& l : p.linhas) escreve_linha(l, false);
  escreve_linha(p.totais, true);
  for (std::size_t c = 0; c < larguras.size(); ++c)
    worksheet_set_column(folha, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                         static_cast<double>(std::min<std::size_t>(larguras[c], 80) + 2), nullptr);
  worksheet_freeze_panes(folha, 1, 0);
  return ok;
}

}  // namespace

bool grava_xlsx(const Planilha& p, const std::filesystem::path& arquivo) {
  lxw_workbook* livro = workbook_new(arquivo.c_str());
  if (!livro) return false;
  const bool ok = grava(livro, p);
  // Closing writes the file (and frees the workbook in every case).
  const bool fechado = workbook_close(livro) == LXW_NO_ERROR;
  return ok && fechado;
}

}  // namespace pelorn::planilha
