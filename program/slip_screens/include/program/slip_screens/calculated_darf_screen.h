// Frmdarlr, the DARF screen filled from a calculation: the automatic
// calculation screen fills it with one slip of a batch and shows it modal;
// the user completes the taxpayer's data and prints the slip (with bar code
// through the slip printing library, without it through the report
// designs), then goes on with "&Próximo" or stops the batch with
// "&Cancelar". Revenue 6106 is the DARF SIMPLES: its reference box holds
// the gross revenue and its due-date box the percentage.
//
// The calculation screen hands each slip over through imprime_darf (see
// program/screen_kit/darf_handover.h); the screen writes name, telephone,
// identifier and reference back into the batch texts on every change, so
// they carry over to the next slip.
#pragma once

#include <QDialog>
#include <string>

#include "program/screen_kit/darf_handover.h"
#include "program/slip_screens/slip_boxes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QFrame;

namespace pelorn::shell {
class RastreadorFoco;
}

namespace pelorn::slip {

using shell::TelaDarf;
using shell::VariaveisDarf;

class FrmDarlr : public QDialog, private CaixasGuia {
  Q_OBJECT
 public:
  explicit FrmDarlr(VariaveisDarf& variaveis, QWidget* parent = nullptr);
  ~FrmDarlr() override;

  // Writes one slip into the screen, as the calculation screen does before
  // showing it (every write runs the box's change handling); the slip's
  // face is the one the calculation worked out.
  void preenche(const TelaDarf& guia);
  // "&Próximo" is enabled while more slips of the batch follow.
  void define_proximo(bool mais_guias);

  void CmdImprimir_Click();
  bool ImpressaoSemCodBarrasAutomatico(const TextosSemBarras& textos);

  // Kept for the whole run, across slips.
  static bool& matriz_nao_confirmada();
  static std::string& referencia_digitada();

  bool alienacao = false;
  int parm = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void monta_controles();
  void liga_eventos();
  bool simples() const;
  void habilita_btimprimir();
  void habilita_btdesfazer();
  void habilitacao_plena();
  void regra_simples();
  void define_total(const QString& legenda);

  void entrada(QWidget* caixa);
  void saida(QWidget* caixa, QWidget* novo);
  void recusa(QLineEdit* caixa, const std::string& mensagem, bool seleciona_antes);
  // A name, telephone or remark line longer than its box takes from the
  // keyboard is refused (true), its text kept.
  bool recusa_longo_demais(QLineEdit* caixa);
  void mensagem(const std::string& texto);

  void TxtDTvcto_LostFocus();
  void TxtRef_LostFocus();
  void TxtCpfCgc_LostFocus();
  void cmddesfazer_Click();
  bool critica_identificador_impressao(int in_cpf_cnpj);

  VariaveisDarf& v_;
  bool simples_ = false;
  QLabel *Label1, *Label2, *Label4, *Label10, *Label13, *Label15;
  QFrame* pnlstatus;
  QRadioButton *OptBarra, *OptCrystal;
  QPushButton *CmdImprimir, *cmdproximo, *cmddesfazer, *CmdCancelar;
  shell::RastreadorFoco* foco_ = nullptr;
};

// One slip of a batch: a fresh screen is filled and shown modal; returns
// when it has been closed.
void imprime_darf(const TelaDarf& guia, VariaveisDarf& variaveis, QWidget* parent = nullptr);

}  // namespace pelorn::slip
