// The focus tracker with message boxes shown as windows of their own: a box
// taking the focus for a while is no move, a move made while the window
// was inactive is handled once the window is active again, and a command
// runs the leave handling of the box left before it acts, however started.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "program/screen_kit/focus_tracker.h"
#include "qt_test_env.h"
#include "program/test_support/modal_boxes.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::Caixas;
using pelorn::test_support::CaixasNaTela;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new test_support::AmbienteQt);

void assenta() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}
void foca(QWidget* w) {
  w->setFocus(Qt::TabFocusReason);
  assenta();
}
void mostra(QWidget* w) {
  w->show();
  w->activateWindow();
  (void)QTest::qWaitForWindowActive(w);
  assenta();
}

// Four boxes: leaving `a` with a text shows a message, leaving `c` holding
// "x" is refused; `d` is checked only while enabled. "&Ok" is a command
// and the default button.
class Rastreador : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Caixas::instala();
    int y = 0;
    for (auto* c : {&a_, &b_, &c_, &d_}) {
      *c = new QLineEdit(&tela_);
      (*c)->move(0, y += 30);
    }
    a_->setObjectName("a");
    b_->setObjectName("b");
    c_->setObjectName("c");
    d_->setObjectName("d");
    ok_ = new QPushButton(QStringLiteral("&Ok"), &tela_);
    ok_->setDefault(true);
    RastreadorFoco::Regras regras;
    regras.entrada_imediata = GetParam();
    for (QLineEdit* c : {a_.data(), b_.data(), c_.data(), d_.data()})
      regras.caixas.push_back({c, [this, c] { anota("entra ", c); },
                               [this, c](QWidget*) {
                                 anota("sai ", c);
                                 if (c == a_ && !a_->text().isEmpty()) message_box("", "aviso");
                                 if (c == c_ && c_->text() == "x") {
                                   message_box("", "recusa");
                                   foco_->devolve_foco(c_);
                                 }
                               }});
    foco_ = new RastreadorFoco(&tela_, regras);
    foco_->comando(ok_, [this] { eventos_.push_back("ok"); });
    mostra(&tela_);
    a_->setFocus(Qt::TabFocusReason);
    assenta();
    eventos_.clear();
  }
  void anota(const char* o_que, QWidget* w) { eventos_.push_back(o_que + w->objectName().toStdString()); }
  // The events expected for a move from one box to another: the entering
  // comes before the leave handling when it runs at once.
  std::vector<std::string> move(const std::string& de, const std::string& para) const {
    if (GetParam()) return {"entra " + para, "sai " + de};
    return {"sai " + de, "entra " + para};
  }

  QWidget tela_;
  QPointer<QLineEdit> a_, b_, c_, d_;
  QPointer<QPushButton> ok_;
  RastreadorFoco* foco_ = nullptr;
  std::vector<std::string> eventos_;
};

INSTANTIATE_TEST_SUITE_P(Entrada, Rastreador, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Imediata" : "AposASaida"; });

TEST_P(Rastreador, LeaveHandlingIsPostedNotRunInsideTheFocusChange) {
  b_->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(eventos_, GetParam() ? std::vector<std::string>{"entra b"} : std::vector<std::string>{});
  assenta();
  EXPECT_EQ(eventos_, move("a", "b"));
}

TEST_P(Rastreador, AMessageBoxIsNoMove) {
  CaixasNaTela caixas;
  message_box("", "de passagem");
  mostra(&tela_);
  EXPECT_EQ(eventos_, std::vector<std::string>{});
  EXPECT_EQ(QApplication::focusWidget(), a_);
}

TEST_P(Rastreador, TheMessageOfTheBoxLeftMovesNoFocus) {
  a_->setText("x");
  CaixasNaTela caixas;
  foca(b_);
  mostra(&tela_);
  EXPECT_EQ(eventos_, move("a", "b"));
  EXPECT_EQ(QApplication::focusWidget(), b_);
}

TEST_P(Rastreador, AFocusGivenWhileInactiveMovesOnActivation) {
  CaixasNaTela caixas;
  message_box("", "de passagem");
  b_->setFocus(Qt::OtherFocusReason);  // the window is not active yet
  mostra(&tela_);
  EXPECT_EQ(eventos_, move("a", "b"));
}

TEST_P(Rastreador, ARefusedBoxGetsTheFocusBackWithoutAnotherEntry) {
  foca(c_);
  c_->setText("x");
  eventos_.clear();
  CaixasNaTela caixas;
  foca(b_);
  mostra(&tela_);
  EXPECT_EQ(Caixas::registro().size(), 1u);
  EXPECT_EQ(eventos_, GetParam() ? (std::vector<std::string>{"entra b", "sai c", "entra c"})
                                 : (std::vector<std::string>{"sai c", "entra c"}));
  EXPECT_EQ(QApplication::focusWidget(), c_);
}

// Without a desktop that passes the activation on, a closed message box
// leaves no window active: the screen takes the activation back, and the
// keys it gets then move the focus as ever. A modal window still open over
// the screen keeps it.
TEST_P(Rastreador, TheScreenIsActiveAgainWhenAMessageBoxCloses) {
  {
    CaixasNaTela caixas;
    message_box("", "aviso");
  }
  assenta();
  EXPECT_EQ(QApplication::activeWindow(), &tela_);
  EXPECT_EQ(QApplication::focusWidget(), a_);
  QTest::keyClick(tela_.windowHandle(), Qt::Key_Tab);
  assenta();
  EXPECT_EQ(eventos_, move("a", "b"));

  QDialog dialogo(&tela_);
  dialogo.setModal(true);
  mostra(&dialogo);
  {
    CaixasNaTela caixas;
    message_box("", "aviso");
  }
  assenta();
  EXPECT_NE(QApplication::activeWindow(), &tela_);
}

// A click on a command while the window was inactive gives it the focus
// unseen: the box that kept the focus is handled before the command, and
// not again when the window is active once more.
TEST_P(Rastreador, ACommandClickedWhileInactiveHandlesTheBoxThatKeptTheFocus) {
  QWidget outra;
  for (const char* texto : {"", "x"}) {
    SCOPED_TRACE(texto);
    foca(c_);
    c_->setText(QString::fromLatin1(texto));
    mostra(&outra);
    eventos_.clear();
    QTest::mouseClick(ok_, Qt::LeftButton);
    assenta();
    mostra(&tela_);
    const std::vector<std::string> esperados =
        *texto ? std::vector<std::string>{"sai c", "entra c"} : std::vector<std::string>{"sai c", "ok"};
    EXPECT_EQ(eventos_, esperados);
  }
  c_->clear();
}

TEST_P(Rastreador, ADisabledBoxIsNotChecked) {
  foca(d_);
  eventos_.clear();
  b_->setFocus(Qt::TabFocusReason);
  d_->setEnabled(false);
  assenta();
  EXPECT_EQ(eventos_, std::vector<std::string>{"entra b"});
}

// However the command is started, the box left is handled first; a refused
// box keeps the focus and the command does not act.
TEST_P(Rastreador, CommandsRunTheLeaveHandlingFirst) {
  struct Caso { const char* nome; std::function<void(QPushButton*)> aciona; };
  const Caso casos[] = {
      {"click", [](QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }},
      {"access key", [](QPushButton*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier); }},
      {"direct click", [](QPushButton* b) { b->click(); }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    foca(b_);
    eventos_.clear();
    caso.aciona(ok_);
    QTest::qWait(150);  // the access key's animated click
    assenta();
    EXPECT_EQ(eventos_, (std::vector<std::string>{"sai b", "ok"}));

    foca(c_);
    c_->setText("x");
    eventos_.clear();
    Caixas::registro().clear();
    caso.aciona(ok_);
    QTest::qWait(150);
    assenta();
    EXPECT_EQ(Caixas::registro(), std::vector<std::string>{"|recusa"});
    EXPECT_EQ(eventos_, (std::vector<std::string>{"sai c", "entra c"}));
    EXPECT_EQ(QApplication::focusWidget(), c_);
    c_->clear();
  }
}

}  // namespace
}  // namespace pelorn::shell
