// Frmdarlr, the DARF screen filled from a calculation: the automatic
// calculation screen fills it with one slip of a batch and shows it modal;
// the user completes the taxpayer's data and prints the slip (with bar code
// through the slip printing library, without it through the report
// designs), then goes on with "&Próximo" or stops the batch with
// "&Cancelar". Revenue 6106 is the DARF SIMPLES: its reference box holds
// the gross revenue and its due-date box the percentage.
//
// Hand-over from the calculation screen:
//
//   VariaveisDarf v;                  // lives in the calculation screen
//   for each slip i of the batch:
//     imprime_darf(slip[i], i + 1 < n, v, this);
//     if (v.pcancel_darf == "1") { v.pcancel_darf.clear(); break; }
//
// The screen writes name, telephone, identifier and reference back into v
// on every change, so they carry over to the next slip.
#pragma once

#include <QDialog>
#include <string>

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

// The calculation screen's public variables that the DARF screen reads and
// writes (pnome_darf, pfone_darf, pcpf_darf, pcgc_darf, pref_darf: texts
// of the slip; pcancel_darf: "1" stops the batch; pdtvaldarf: the payment
// limit date "dd/mm/yyyy" of the calculation, printed as validity date).
struct VariaveisDarf {
  std::string pnome_darf, pfone_darf, pcpf_darf, pcgc_darf, pref_darf, pcancel_darf, pdtvaldarf;
};

// The one set of these variables of the run (the calculation screen may
// keep its own instead; the registered screen instance uses this one).
VariaveisDarf& variaveis_darf_do_programa();

// One slip of the batch, as the calculation screen's slip table holds it.
struct GuiaCalculada {
  std::string periodo;     // "dd/mm/yyyy"; for revenue 4600 the line's alienation date
  std::string receita;     // four digits
  std::string vencimento;  // "dd/mm/yyyy"
  std::string principal, multa, juros;  // money texts "1.234,56"
  bool alienacao = false;  // revenue 4600: the property was residential
};

class FrmDarlr : public QDialog, private CaixasGuia {
  Q_OBJECT
 public:
  explicit FrmDarlr(VariaveisDarf& variaveis, QWidget* parent = nullptr);
  ~FrmDarlr() override;

  // Writes one slip into the screen, as the calculation screen does before
  // showing it (every write runs the box's change handling).
  void preenche(const GuiaCalculada& guia);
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
  void monta();
  bool simples() const;
  void habilita_btimprimir();
  void habilita_btdesfazer();
  void habilitacao_plena();
  void regra_simples();
  void define_total(const QString& legenda);

  void entrada(QWidget* caixa);
  void saida(QWidget* caixa, QWidget* novo);
  void recusa(QLineEdit* caixa, const std::string& mensagem, bool seleciona_antes);
  void mensagem(const std::string& texto);

  void TxtDTvcto_LostFocus();
  void TxtRef_LostFocus();
  void TxtCpfCgc_LostFocus();
  void cmddesfazer_Click();
  bool critica_identificador_impressao(int in_cpf_cnpj);

  VariaveisDarf& v_;
  QLabel *Label1, *Label2, *Label4, *Label10, *Label13, *Label15;
  QFrame* pnlstatus;
  QRadioButton *OptBarra, *OptCrystal;
  QPushButton *CmdImprimir, *cmdproximo, *cmddesfazer, *CmdCancelar;
  shell::RastreadorFoco* foco_ = nullptr;
};

// One slip of a batch: a fresh screen is filled and shown modal; returns
// when it has been closed.
void imprime_darf(const GuiaCalculada& guia, bool mais_guias, VariaveisDarf& variaveis, QWidget* parent = nullptr);

}  // namespace pelorn::slip
