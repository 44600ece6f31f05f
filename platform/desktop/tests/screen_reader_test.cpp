// What the screen reader is told of a box's text: the changes of the box
// that has the focus only, and not while it is prepared for the focus.
#include "platform/desktop/screen_reader.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <string>

namespace pelorn {
namespace {

TEST(ScreenReader, TextChangesOfTheFocusedBoxOnlyOutsideItsPreparation) {
  int argc = 1;
  char nome[] = "screen_reader_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  QWidget janela;
  auto* caixa = new QLineEdit(&janela);
  auto* outra = new QLineEdit(&janela);
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  QAccessibleTextInsertEvent inserido(caixa, 0, QStringLiteral("301026"));
  QAccessibleTextCursorEvent cursor(caixa, 6);
  QAccessibleTextSelectionEvent selecao(caixa, 0, 6);
  QAccessibleEvent foco(caixa, QAccessible::Focus);
  const auto passam = [&] {
    return std::vector<bool>{passed_to_screen_reader(&inserido), passed_to_screen_reader(&cursor),
                             passed_to_screen_reader(&selecao), passed_to_screen_reader(&foco)};
  };
  outra->setFocus();
  EXPECT_EQ(passam(), (std::vector<bool>{false, false, false, true}));  // not the focus
  caixa->setFocus();
  {
    const PreparingForFocus preparando(caixa);  // rewritten as it takes the focus
    EXPECT_EQ(passam(), (std::vector<bool>{false, false, false, true}));
  }
  EXPECT_EQ(passam(), (std::vector<bool>{true, true, true, true}));  // typed in the focused box

  // A box that only passes the focus on: nothing of it, focused or not.
  keep_from_screen_reader(caixa);
  EXPECT_EQ(passam(), (std::vector<bool>{false, false, false, false}));
  QAccessibleEvent foco_outra(outra, QAccessible::Focus);
  EXPECT_TRUE(passed_to_screen_reader(&foco_outra));
}

// A box entered by Tab has its caret moved and its text selected by the
// toolkit before the reader is told of the focus. Told first, the reader
// takes the box for entered already and never says its name (Tab went
// silently from box to box of the manual DARF): what the box does as it
// takes the focus is not passed on, and its changes pass once it has it.
TEST(ScreenReader, NoTextChangeOfABoxBeforeItsFocusIsTold) {
  int argc = 1;
  char nome[] = "screen_reader_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  pass_text_changes_of_focus_only();
  QWidget janela;
  auto* antes = new QLineEdit(&janela);
  auto* caixa = new QLineEdit(&janela);
  caixa->setText(QStringLiteral("0041"));
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  antes->setFocus();
  std::vector<bool> ao_entrar;
  QObject::connect(caixa, &QLineEdit::selectionChanged, caixa, [&] {
    QAccessibleTextSelectionEvent selecao(caixa, caixa->selectionStart(), caixa->selectionEnd());
    ao_entrar.push_back(passed_to_screen_reader(&selecao));
  });
  QTest::keyClick(antes, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), caixa);
  EXPECT_EQ(ao_entrar, std::vector<bool>{false});  // the toolkit's selection as the box is entered
  ao_entrar.clear();
  caixa->setSelection(1, 2);
  EXPECT_EQ(ao_entrar, std::vector<bool>{true});
  // The focus given back as a menu closes, without a change of the focus.
  QFocusEvent de_volta(QEvent::FocusIn, Qt::PopupFocusReason);
  QApplication::sendEvent(caixa, &de_volta);
  QCoreApplication::processEvents();
  ao_entrar.clear();
  caixa->setSelection(0, 4);
  EXPECT_EQ(ao_entrar, std::vector<bool>{true});
}

// While a menu is open, the focus of the window behind (which takes the
// activation back between two menus of the bar) is not told; the menus'
// own focus is, unless held back.
TEST(ScreenReader, NoFocusBehindAnOpenMenu) {
  int argc = 1;
  char nome[] = "screen_reader_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  QWidget janela;
  auto* barra = new QMenuBar(&janela);
  QMenu* editar = barra->addMenu(QStringLiteral("&Editar"));
  editar->addAction(QStringLiteral("Recortar"));
  auto* caixa = new QLineEdit(&janela);
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  caixa->setFocus();
  QAccessibleEvent foco_caixa(caixa, QAccessible::Focus);
  QAccessibleEvent foco_barra(barra, QAccessible::Focus);
  QAccessibleEvent foco_menu(editar, QAccessible::Focus);
  EXPECT_TRUE(passed_to_screen_reader(&foco_caixa));  // no menu open
  editar->popup(janela.mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editar));
  ASSERT_EQ(QApplication::activePopupWidget(), editar);
  EXPECT_FALSE(passed_to_screen_reader(&foco_caixa));
  EXPECT_TRUE(passed_to_screen_reader(&foco_barra));
  EXPECT_TRUE(passed_to_screen_reader(&foco_menu));
  // A menu just opened holds its item's focus back until its name is told.
  hold_focus_news(editar, true);
  EXPECT_FALSE(passed_to_screen_reader(&foco_menu));
  EXPECT_TRUE(passed_to_screen_reader(&foco_barra));
  hold_focus_news(editar, false);
  EXPECT_TRUE(passed_to_screen_reader(&foco_menu));
  editar->hide();
  EXPECT_TRUE(passed_to_screen_reader(&foco_caixa));
}

// A notice is told in the place given for the notices, read as a
// notification, and only while the window of the box it speaks of is
// shown (a dialog still being built says nothing).
TEST(ScreenReader, NoticesAreToldInTheirPlaceWhileTheBoxIsShown) {
  int argc = 1;
  char nome[] = "screen_reader_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  QMainWindow principal;
  principal.statusBar();
  QWidget dialogo;
  auto* caixa = new QLineEdit(&dialogo);
  principal.show();
  const auto aviso = [&principal]() -> std::string {
    for (QWidget* w : principal.statusBar()->findChildren<QWidget*>())
      if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
          w->isVisible() && i->role() == QAccessible::Notification)
        return i->text(QAccessible::Name).toStdString();
    return "none";
  };
  dialogo.show();
  tell_screen_reader(caixa, QStringLiteral("São Paulo - SP"));
  EXPECT_EQ(aviso(), "none");  // no place for the notices yet
  show_screen_reader_notices_in(principal.statusBar());
  dialogo.hide();
  tell_screen_reader(caixa, QStringLiteral("São Paulo - SP"));
  EXPECT_EQ(aviso(), "none");
  dialogo.show();
  tell_screen_reader(caixa, QStringLiteral("Galvão - SC"));
  EXPECT_EQ(aviso(), "Galvão - SC");
  tell_screen_reader(caixa, QStringLiteral("São Paulo - SP"));
  EXPECT_EQ(aviso(), "São Paulo - SP");
}

// A label the keyboard opens is read as a link, and the reader's press
// reaches it as Enter does; another label stays text.
TEST(ScreenReader, ALinkIsReadAsOneAndPressedAsByTheKeyboard) {
  int argc = 1;
  char nome[] = "screen_reader_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  QWidget janela;
  auto* link = new QLabel(QStringLiteral("https://www.gov.br/"), &janela);
  auto* texto = new QLabel(QStringLiteral("texto"), &janela);
  read_as_link(link);
  struct Teclas : QObject {
    std::vector<int> recebidas;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) recebidas.push_back(static_cast<QKeyEvent*>(e)->key());
      return false;
    }
  } teclas;
  link->installEventFilter(&teclas);
  janela.show();
  QAccessibleInterface* lido = QAccessible::queryAccessibleInterface(link);
  ASSERT_NE(lido, nullptr);
  EXPECT_EQ(lido->role(), QAccessible::Link);
  EXPECT_NE(QAccessible::queryAccessibleInterface(texto)->role(), QAccessible::Link);
  ASSERT_NE(lido->actionInterface(), nullptr);
  EXPECT_TRUE(lido->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  lido->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(teclas.recebidas, std::vector<int>{Qt::Key_Return});
}

}  // namespace
}  // namespace pelorn
