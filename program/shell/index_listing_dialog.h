// The index listing dialog Frm_ser ("Consulta Índices"): the SELIC series,
// narrowed to a range of months, printed or previewed through the index
// listing report.
#pragma once

#include <QDialog>
#include <QPointer>
#include <deque>
#include <optional>
#include <string>

#include "platform/dates.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pelorn::shell {

// A month typed in a period box ("mmyy", "myy" or "mm/yyyy" less its first
// day) read as the first day of that month: the text given to formata_data
// is "01" + text ("010" + text for three characters). None when invalid.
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void foco_mudou(QWidget* antes, QWidget* agora);
  // The leave-check posted when a box lost the focus runs at the latest
  // before a command acts; a command started without the focus moving (an
  // access key, Enter) takes the focus first, as a click does. False when a
  // check refused its box, which then has the focus again.
  void executa_pendentes(bool todos);
  bool toma_foco(QPushButton* botao);
  void verifica_caixa(QLineEdit* caixa);
  void recusa(QLineEdit* caixa, const std::string& mensagem);

  Relatorio relatorio_;
  std::deque<QPointer<QLineEdit>> pendentes_;
};

// Shows the dialog modally.
void mostra_consulta_indices(QWidget* parent);

}  // namespace pelorn::shell
