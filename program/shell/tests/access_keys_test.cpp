// Access keys, walked from the live widgets of the program as its start-up
// wires it: every key a screen, a dialog or a menu offers is listed, no
// window offers a key twice (Qt would take turns between the owners), no
// menu item's key is a letter the keyboard cannot type plainly, and a key
// that the menu bar and the screen in front both offer answers the same
// way at every press: the screen's control has it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "about_box.h"
#include "access_keys.h"
#include "composition.h"
#include "index_listing_dialog.h"
#include "municipality_chooser.h"
#include "orientation_notice.h"
#include "personalisation.h"
#include "platform/desktop/printer_setup_dialog.h"
#include "program/shell/choice_screen.h"
#include "program/shell/main_window.h"
#include "program/screen_kit/revenue_lookup.h"
#include "program/screen_kit/screens.h"
#include "program/test_support/work_folder.h"
#include "whole_program_env.h"
#include "selic_update_dialog.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;
using test_support::assenta;

std::string nome_de(const QObject* o) {
  return o->objectName().isEmpty() ? o->metaObject()->className() : o->objectName().toStdString();
}

std::string descreve(const ChaveDeAcesso& c) {
  return "Alt+" + QString(c.letra).toStdString() + " \"" + c.texto.toStdString() + "\" (" + nome_de(c.dono) + ")";
}

// Every key offered twice in one list, one line each; and every key that
// the keyboard cannot type plainly (an accented letter).
std::string conflitos(const std::vector<ChaveDeAcesso>& chaves) {
  std::string r;
  std::map<QChar, const ChaveDeAcesso*> vistas;
  for (const ChaveDeAcesso& c : chaves) {
    if (c.letra.decompositionTag() != QChar::NoDecomposition) r += "cannot be typed: " + descreve(c) + "\n";
    if (auto [it, nova] = vistas.emplace(c.letra, &c); !nova) r += descreve(*it->second) + " and " + descreve(c) + "\n";
  }
  return r;
}

std::string lista(const std::vector<ChaveDeAcesso>& chaves) {
  std::string r;
  for (const ChaveDeAcesso& c : chaves) r += "  " + descreve(c) + "\n";
  return r;
}

// Records the access-key deliveries and keeps them from acting: which
// control or menu bar each press reached and whether Qt found it ambiguous.
class Registro : public QObject {
 public:
  Registro() { qApp->installEventFilter(this); }
  ~Registro() override { qApp->removeEventFilter(this); }
  struct Entrega {
    const QObject* dono;
    bool ambigua;
  };
  std::vector<Entrega> entregas;

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override {
    if (e->type() != QEvent::Shortcut) return false;
    entregas.push_back({alvo, static_cast<QShortcutEvent*>(e)->isAmbiguous()});
    return true;
  }
};

TEST(AccessKeys, EveryKeyOfEveryScreenAndMenuAnswersTheSameWayAtEveryPress) {
  PastaDeTrabalho pasta = PastaDeTrabalho::base_completa(
      "INSERT INTO Personalizacao (cd_inicializacao, in_barras, no_usuario, cd_mun, pe_multa_padrao) "
      "VALUES (1, 1, 'Teste', '7107', 100);");
  const ComposicaoPrograma programa;
  MainWindow janela;
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  QMenuBar* barra = janela.menuBar();

  // The menu bar and each menu.
  const auto da_barra = chaves_do_menu(barra);
  std::cout << "menu bar:\n" << lista(da_barra);
  EXPECT_EQ(conflitos(da_barra), "") << "menu bar";
  std::vector<const QAction*> itens;  // the menus reached from the bar
  for (const QAction* a : barra->actions()) itens.push_back(a);
  for (const QMenu* m : barra->findChildren<QMenu*>())
    for (const QAction* a : m->actions()) itens.push_back(a);
  for (const QMenu* menu : barra->findChildren<QMenu*>()) {
    if (std::find(itens.begin(), itens.end(), menu->menuAction()) == itens.end()) continue;  // the bar's own overflow
    const auto chaves = chaves_do_menu(menu);
    std::cout << "menu " << nome_de(menu) << ":\n" << lista(chaves);
    EXPECT_EQ(conflitos(chaves), "") << nome_de(menu);
  }

  // The dialogs, each a window of its own.
  VariaveisDarf variaveis;
  const std::vector<std::function<QWidget*()>> dialogos = {
      [] { return new FrmPersp; },        [] { return new FrmCore; },
      [] { return new FrmComu(&utiliza_municipio); }, [] { return new FrmSer; },
      [] { return new FrmSobre; },        [] { return new FrmOrienta; },
      [] { return new PrinterSetupDialog; }, [] { return new DialogoAtualizaSelic(46000, 1000); },
      [] { return instancia_tela(Tela::Frmdarlr); },
  };
  for (const auto& cria : dialogos) {
    std::unique_ptr<QWidget> d(cria());
    const auto chaves = chaves_da_tela(d.get());
    std::cout << nome_de(d.get()) << ":\n" << lista(chaves);
    EXPECT_EQ(conflitos(chaves), "") << nome_de(d.get());
  }

  // The screens of the work area, in front one at a time, their first
  // control in the focus: each key they or the menu bar offer, pressed ten
  // times, reaches the same owner every time, and the screen's own control
  // when the screen offers it.
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> telas = {
      {"choice screen", [&] { mostra_filha(janela.telainic()); return janela.telainic(); }},
      {"calculation screen", [] { return mostra_tela(Tela::frm_5cts) ? tela_existente(Tela::frm_5cts) : nullptr; }},
      {"manual DARF screen", [] { return mostra_tela(Tela::Frm_darf) ? tela_existente(Tela::Frm_darf) : nullptr; }},
  };
  for (const auto& [nome, mostra] : telas) {
    SCOPED_TRACE(nome);
    QWidget* tela = mostra();
    ASSERT_NE(tela, nullptr);
    foca_janela(tela);
    assenta();
    ASSERT_TRUE(tela->isAncestorOf(QApplication::focusWidget()));
    const auto chaves = chaves_da_tela(tela);
    std::cout << nome << ":\n" << lista(chaves);
    EXPECT_EQ(conflitos(chaves), "");

    std::map<QChar, const QObject*> esperado;  // the screen's control, else the menu bar
    for (const ChaveDeAcesso& c : da_barra) esperado[c.letra] = barra;
    for (const ChaveDeAcesso& c : chaves_ativas(tela)) esperado[c.letra] = c.dono;
    for (const auto& [letra, dono] : esperado) {
      SCOPED_TRACE("Alt+" + QString(letra).toStdString());
      Registro registro;
      for (int i = 0; i < 10; ++i) {
        QTest::keyClick(janela.windowHandle(), static_cast<Qt::Key>(letra.unicode()), Qt::AltModifier);
        assenta();
      }
      ASSERT_EQ(registro.entregas.size(), 10u);
      for (const auto& entrega : registro.entregas) {
        EXPECT_EQ(nome_de(entrega.dono), nome_de(dono));
        EXPECT_FALSE(entrega.ambigua);
      }
    }
  }

  // F10 opens the first menu and the arrows go on to the others, from the
  // calculation screen whose DARF has Alt+F.
  ASSERT_TRUE(mostra_tela(Tela::frm_5cts));
  foca_tela(Tela::frm_5cts);
  assenta();
  QTest::keyClick(janela.windowHandle(), Qt::Key_F10);
  assenta();
  QPointer<QMenu> aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(aberto, nullptr);
  EXPECT_EQ(aberto->objectName(), "bmarquivo");
  for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right), assenta();
  aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(aberto, nullptr);
  EXPECT_EQ(aberto->objectName(), "bmfuncoes");
  aberto->close();
  assenta();
}

// However the menus are left (Esc on a menu, Left and Right between the
// menus, a second Esc on the marked bar), the focus goes back to the box
// that had it: the reader says it again, and Tab goes on from it, never to
// the screen behind.
TEST(AccessKeys, LeavingTheMenusGivesTheFocusBackToTheBoxThatHadIt) {
  PastaDeTrabalho pasta = PastaDeTrabalho::base_completa(
      "INSERT INTO Personalizacao (cd_inicializacao, in_barras, no_usuario, cd_mun, pe_multa_padrao) "
      "VALUES (1, 1, 'Teste', '7107', 100);");
  const ComposicaoPrograma programa;
  MainWindow janela;
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  mostra_filha(janela.telainic());  // the choice screen behind the calculation
  ASSERT_TRUE(mostra_tela(Tela::frm_5cts));
  QWidget* calculo = tela_existente(Tela::frm_5cts);
  auto* codigo = calculo->findChild<QWidget*>(QStringLiteral("txtreceita"));
  // Keys go to the window the platform gives them to: an open menu, else
  // the main window.
  const auto tecla = [&janela](QKeyCombination k) {
    QWindow* alvo = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : janela.windowHandle();
    if (k.keyboardModifiers() & Qt::AltModifier) {
      QTest::keyPress(alvo, Qt::Key_Alt);
      assenta();
      alvo = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : janela.windowHandle();
    }
    QTest::keyClick(alvo, k.key(), k.keyboardModifiers());
    if (k.keyboardModifiers() & Qt::AltModifier) QTest::keyRelease(alvo, Qt::Key_Alt, Qt::AltModifier);
    assenta();
  };
  const struct {
    const char* nome;
    std::vector<QKeyCombination> teclas;
  } casos[] = {
      {"Esc on the menu, Esc on the bar", {Qt::ALT | Qt::Key_U, Qt::Key_Escape, Qt::Key_Escape}},
      {"a second menu by its key from the marked bar",
       {Qt::ALT | Qt::Key_U, Qt::Key_Down, Qt::Key_Escape, Qt::ALT | Qt::Key_A, Qt::Key_Left, Qt::Key_Escape,
        Qt::Key_Escape}},
      {"F10 and Right", {Qt::Key_F10, Qt::Key_Right, Qt::Key_Escape, Qt::Key_Escape}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    codigo->setFocus();
    assenta();
    ASSERT_EQ(QApplication::focusWidget(), codigo);
    for (QKeyCombination k : caso.teclas) tecla(k);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    tecla(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(calculo->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(area_filhas()->activeSubWindow()->widget(), calculo);
  }
}

}  // namespace
}  // namespace pelorn::shell
