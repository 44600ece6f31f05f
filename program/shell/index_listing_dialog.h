// The index listing dialog Frm_ser ("Consulta Índices"): the SELIC series,
// narrowed to a range of months, printed or previewed through the index
// listing report.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "platform/dates.h"
#include "program/screen_kit/focus_tracker.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pelorn::shell {

// A month typed in a period box ("mmyy", "myy", or the forms of
// le_digitado: "mmyyyy", "mm/yy", "mm/yyyy"...) read as the first day of
// that month, "dd/mm/yyyy"; blanks and tabs around it do not count. None
// when invalid.
std::optional<std::string> data_do_mes(const std::string& texto);

class FrmSer : public QDialog {
  Q_OBJECT
 public:
  explicit FrmSer(QWidget* parent = nullptr);

  void Cmbindice_Click();
  void validacao();
  void imprime(int modo);  // 1 print (CmdImprimir), 2 preview (CmdVisualizar)

  // The end of a print request when it reaches the report, for tests.
  using Relatorio = void (*)(const std::string& sigla, Serial inicio, std::optional<Serial> fim,
                             const std::string& versao, const std::string& usuario, int modo);
  void define_relatorio(Relatorio r) { relatorio_ = r; }

  QComboBox* Cmbindice;
  QLineEdit* txtDe;
  QLineEdit* txtAte;
  QPushButton* CmdImprimir;
  QPushButton* CmdVisualizar;
  QPushButton* CmdCancelar;

  std::optional<Serial> dt_primeira_serie, dt_ultima_serie, dt_inicial, dt_final;
  std::string usuario_listagem;

 private:
  void indisponivel();
  void entra(QLineEdit* caixa);
  void sai(QLineEdit* caixa, QWidget* agora);
  void verifica_caixa(QLineEdit* caixa);
  void recusa(QLineEdit* caixa, const std::string& mensagem);

  RastreadorFoco* foco_ = nullptr;
  Relatorio relatorio_;
};

// Shows the dialog modally.
void mostra_consulta_indices(QWidget* parent);

}  // namespace pelorn::shell
