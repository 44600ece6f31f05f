#include "composition.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>

#include "program/calc_screen/calc_screen.h"
#include "program/shell/choice_screen.h"
#include "program/shell/main_window.h"
#include "program/screen_kit/revenue_lookup.h"
#include "program/screen_kit/screens.h"
#include "program/slip_screens/calculated_darf_screen.h"
#include "program/slip_screens/manual_darf_screen.h"

namespace pelorn::shell {
namespace {

// One slip of a batch, shown modal over the calculation screen.
void entrega_ao_frmdarlr(const TelaDarf& darf, VariaveisDarf& v) {
  slip::imprime_darf(darf, v, tela_existente(Tela::frm_5cts));
}

// The manual DARF screen's unload loads the initial choice screen. When the
// manual screen, which is going, had the front, the choice screen takes it
// (opened when it was closed). Otherwise the screen in front keeps the
// front and its focus (the calculation screen after a hand-over): an open
// choice screen stays where it is, a closed one opens behind it.
void carrega_telainic(MainWindow& janela) {
  Telainic* escolha = janela.telainic();
  QMdiArea* area = janela.area();
  const QWidget* manual = tela_existente(Tela::Frm_darf);
  const QPointer<QMdiSubWindow> frente = area->activeSubWindow();
  if (!frente || !frente->isVisible() || (manual && frente->widget() == manual)) return mostra_filha(escolha);
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(escolha->parentWidget()); moldura && moldura->isVisible()) return;
  const QPointer<QWidget> foco = QApplication::focusWidget();
  mostra_filha(escolha);
  if (!frente) return;
  area->setActiveSubWindow(frente);
  if (foco && frente->isAncestorOf(foco)) foco->setFocus(Qt::OtherFocusReason);
}

// What the manual DARF screen asks of the main window, the initial choice
// screen, the revenue-code lookup and the calculation screen.
slip::Vizinhos vizinhos_do_darf_manual() {
  slip::Vizinhos v;
  v.entrega_ao_calculo = [](const std::string& codigo) {
    if (!mostra_tela(Tela::frm_5cts)) return false;
    if (auto* calculo = dynamic_cast<calc::TelaCalculoAutomatico*>(tela_existente(Tela::frm_5cts)))
      calculo->recebe_receita(QString::fromStdString(codigo));
    return true;
  };
  v.esconde_calculo = [] { esconde_tela(Tela::frm_5cts); };
  v.carrega_telainic = [] {
    if (MainWindow* janela = janela_principal()) carrega_telainic(*janela);
  };
  v.seleciona_opcao2_telainic = [] {
    if (MainWindow* janela = janela_principal()) janela->telainic()->Opt2Telainic->setChecked(true);
  };
  v.consulta_receita = [] { mostra_consulta_receitas(tela_existente(Tela::Frm_darf), 2); };
  return v;
}

}  // namespace

ComposicaoPrograma::ComposicaoPrograma() {
  registra_tela(Tela::frm_5cts, [] {
    return new calc::TelaCalculoAutomatico(&entrega_ao_frmdarlr, [] {
      if (MainWindow* janela = janela_principal()) janela->telainic()->Opt1Telainic->setChecked(true);
    });
  });
  registra_tela(Tela::Frm_darf, [] { return new slip::FrmDarf(vizinhos_do_darf_manual()); });
  registra_tela(Tela::Frmdarlr, [this] { return new slip::FrmDarlr(variaveis_darf_); });
}

ComposicaoPrograma::~ComposicaoPrograma() {
  for (Tela tela : {Tela::frm_5cts, Tela::Frm_darf, Tela::Frmdarlr}) registra_tela(tela, nullptr);
}

}  // namespace pelorn::shell
