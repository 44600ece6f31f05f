// Joins the DARF screens to the program: registers them with the shell's
// screen registry and wires the neighbours they ask for. Linked only into
// the program; the build keeps this object in through the symbol below.
#include <QLineEdit>
#include <QRadioButton>

#include "program/shell/choice_screen.h"
#include "program/shell/main_window.h"
#include "program/shell/revenue_lookup.h"
#include "program/shell/screens.h"
#include "program/slip_screens/calculated_darf_screen.h"
#include "program/slip_screens/manual_darf_screen.h"

namespace pelorn::slip {

namespace {

using namespace pelorn::shell;

Vizinhos vizinhos_do_darf_manual() {
  Vizinhos v;
  v.entrega_ao_calculo = [](const std::string& codigo) {
    if (!mostra_tela(Tela::frm_5cts)) return false;
    if (QLineEdit* campo = campo_receita(Tela::frm_5cts)) {
      campo->setText(QString::fromStdString(codigo));
      campo->setFocus(Qt::OtherFocusReason);
    }
    return true;
  };
  v.esconde_calculo = [] { esconde_tela(Tela::frm_5cts); };
  v.carrega_telainic = [] {
    if (MainWindow* janela = janela_principal()) mostra_filha(janela->telainic());
  };
  v.seleciona_opcao2_telainic = [] {
    if (MainWindow* janela = janela_principal()) janela->telainic()->Opt2Telainic->setChecked(true);
  };
  v.consulta_receita = [] { mostra_consulta_receitas(tela_existente(Tela::Frm_darf), 2); };
  return v;
}

bool registra() {
  registra_tela(Tela::Frm_darf, [] { return new FrmDarf(vizinhos_do_darf_manual()); });
  registra_tela(Tela::Frmdarlr, [] { return new FrmDarlr(variaveis_darf_do_programa()); });
  return true;
}

}  // namespace
}  // namespace pelorn::slip

// Referenced by the program's link so that this object is kept.
extern "C" {
extern const bool pelorn_slip_registra_telas;
const bool pelorn_slip_registra_telas = pelorn::slip::registra();
}
