// frm_5cts: the grid exported to a spreadsheet file (Arquivo, "Exportar
// para planilha...").
#include <QFileDialog>
#include <QLineEdit>

#include "platform/desktop/file_dialogs.h"
#include "platform/desktop/qt_texts.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "program/calc_screen/calc_screen.h"
#include "program/data/state.h"
#include "program/spreadsheet/spreadsheet_file.h"

namespace pelorn::calc {
namespace {

// Exports the calculation screen's lines and totals to an XLSX file or a semicolon-separated CSV
// file named in a save dialog. exporta_planilha refuses when there are no lines, then reopens the
// dialog until the user cancels or settles on a name. exporta_para builds the sheet from linhas_,
// totais_ and the payment date and writes it, and a returned text is the error to show. The chosen
// folder is kept in pasta_exportacao_ for the next export.
constexpr const char* kFiltroXlsx = "Pasta de trabalho XLSX (*.xlsx)";
constexpr const char* kFiltroCsv = "CSV separado por ponto e vírgula (*.csv)";

}  // namespace

std::optional<std::string> TelaCalculoAutomatico::exporta_para(const QString& arquivo) const {
  // The payment date the lines were calculated for.
  const std::string pagamento =
      dt_consolidacao_linhas.empty() ? txtdtconsolidacao->text().toStdString() : dt_consolidacao_linhas;
  // When no date has been accepted for the lines yet, the sheet takes whatever text the payment
  // box holds.
  const auto tabela = planilha::planilha_da_tela(linhas_, totais_, pagamento);
  return planilha::grava_planilha(tabela, arquivo.toStdString());
}

void TelaCalculoAutomatico::exporta_planilha() {
  const auto& titulo = shell::titulo_mensagens();
  if (linhas_.linha_aux() == 0) {
    message_box(titulo, shell::kSemLinhasParaExportar, MsgIcon::Exclamation);
    return;
  }
  QFileDialog dialogo(this, QStringLiteral("Exportar para planilha"));
  dialogo.setObjectName(QStringLiteral("dlgExportar"));
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  dialogo.setFileMode(QFileDialog::AnyFile);
  dialogo.setNameFilters({QString::fromUtf8(kFiltroXlsx), QString::fromUtf8(kFiltroCsv)});
  dialogo.setDefaultSuffix(QStringLiteral("xlsx"));
  // The suffix follows the chosen type by comparing the filter texts, so the filter strings must
  // stay identical to kFiltroCsv.
  connect(&dialogo, &QFileDialog::filterSelected, &dialogo, [&dialogo](const QString& filtro) {
    dialogo.setDefaultSuffix(filtro == QString::fromUtf8(kFiltroCsv) ? QStringLiteral("csv") : QStringLiteral("xlsx"));
  });
  set_portuguese_labels(&dialogo);
  dialogo.setDirectory(dialog_start_folder(pasta_exportacao_));
  // The dialog does not ask about overwriting because the loop asks itself, after the missing
  // extension is added.
  dialogo.setOption(QFileDialog::DontConfirmOverwrite);
  dialogo.selectFile(QStringLiteral("Cálculo.xlsx"));
  QString arquivo;
  for (;;) {
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    arquivo = dialogo.selectedFiles().constFirst();
    // A name without either extension takes that of the chosen type.
    if (!planilha::formato_do_arquivo(arquivo.toStdString()))
      arquivo += dialogo.selectedNameFilter() == QString::fromUtf8(kFiltroCsv) ? QStringLiteral(".csv")
                                                                                : QStringLiteral(".xlsx");
    // For example, "Cálculo" saved with the CSV filter becomes "Cálculo.csv", and the user is
    // asked only if that file exists. Refusing reopens the dialog on that full name.
    if (!QFileInfo::exists(arquivo) || ask_replace_file(titulo, arquivo)) break;
    dialogo.selectFile(arquivo);
  }
  // The folder is remembered before writing, so it is kept even when writing fails.
  pasta_exportacao_ = QFileInfo(arquivo).absolutePath();
  if (const auto erro = exporta_para(arquivo)) {
    message_box(titulo, *erro, MsgIcon::Exclamation);
    // A file left empty: its kept copy was named to the user.
    save_failure_told();
    return;
  }
  message_box(titulo, "Planilha gravada em " + arquivo.toStdString() + ".");
}

}  // namespace pelorn::calc
