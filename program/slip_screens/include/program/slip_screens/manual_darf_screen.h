// Frm_darf, the manual DARF screen "Preenchimento de DARF": the taxpayer
// fills in a black DARF for a revenue code paid outside the automatic
// calculation and prints it with or without the collection bar code.
//
// Every box is checked as it is left (see focus_rules.h for when) and the
// whole slip again by "&Imprimir", which is enabled only while the name,
// period, identifier, revenue code, due date and a total above zero are
// accepted. Controls keep their design names as objectName.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "program/slip_screens/money_fields.h"
#include "program/slip_screens/neighbours.h"
#include "program/slip_screens/slip_boxes.h"

namespace pelorn::shell {
struct LinhaReceita;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QFrame;

namespace pelorn::shell {
class RastreadorFoco;
}

namespace pelorn::slip {

class FrmDarf : public QWidget, private CaixasGuia {
  Q_OBJECT
 public:
  explicit FrmDarf(Vizinhos vizinhos = {}, QWidget* parent = nullptr);
  ~FrmDarf() override;

  // Activate: hides the calculation screen when it is open and re-checks a
  // code written into TxtCodRec from outside (the lookup, the hand-over).
  void ativa();

  // The print command (Click of CmdImprimir).
  void CmdImprimir_Click();

  // Printing without bar code: takes its values from the screen's own
  // controls; of its texts only the validity date, the application text and
  // the two remark lines are read.
  bool ImpressaoSemCodBarrasManual(const TextosSemBarras& textos);

  // Field-valid flags, read by tests and by the enabling of "&Imprimir".
  struct Flags {
    bool nome_valido = false, pa_valido = false, cpf_cnpj_valido = false, receita_valida = false,
         referencia_valida = false, vencimento_valido = false, total_valido = false;
  };
  const Flags& flags() const { return f_; }
  bool referencia_obrigatoria() const { return referencia_obrigatoria_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void monta_controles();
  void liga_eventos();
  void carrega();
  void descarrega();

  void habilita_impressao();
  void habilita_btdesfazer();
  void define_total(const QString& legenda);

  void entrada(QWidget* caixa);
  void saida(QWidget* caixa, QWidget* novo);
  void recusa(QLineEdit* caixa, const char* mensagem);
  // A name, telephone or remark line longer than its box takes from the
  // keyboard is refused (true), its text kept.
  bool recusa_longo_demais(QLineEdit* caixa);
  void mensagem(const std::string& texto);

  void TxtPA_LostFocus(QWidget* novo);
  void TxtDTvcto_LostFocus(QWidget* novo);
  void TxtRef_LostFocus(QWidget* novo);
  void TxtRef_GotFocus();
  void TxtCpfCgc_GotFocus();
  void TxtCpfCgc_LostFocus(QWidget* novo);
  void TxtCodRec_LostFocus(QWidget* novo);
  // Whether the automatic calculation takes the period typed in box 02 for
  // the code (also when no period is typed); none after a database failure,
  // which has been shown.
  std::optional<bool> calculo_aceita_pa(const shell::LinhaReceita& linha);
  void valor_LostFocus(QLineEdit* caixa);

  void OptBarra_Click();
  void OptCrystal_Click();
  void cmddesfazer_Click();
  void cmdCalcula_Click();
  void cmdreceita_Click();

  QLabel *LblReceita, *LblCodRec, *Label15;
  QFrame* pnlstatus;
  QRadioButton *OptBarra, *OptCrystal;
  QPushButton *CmdImprimir, *CmdCancelar, *cmddesfazer, *cmdCalcula, *cmdreceita;
  shell::RastreadorFoco* foco_ = nullptr;
  Vizinhos vizinhos_;

  Flags f_;
  bool referencia_obrigatoria_ = false;
  std::string referencia_digitada_;
  std::string nome_receita_mostrado_;
  Decimilesimos Sreceita_ = 0, Smulta_ = 0, Sjuros_ = 0;
  std::string Stotal_ = "0";
  bool ligado_ao_mdi_ = false;
};

}  // namespace pelorn::slip
