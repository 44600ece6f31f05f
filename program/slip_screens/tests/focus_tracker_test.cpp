// The focus tracker with message boxes shown as windows of their own: a box
// taking the focus for a while is no move, and a move made while the
// window was inactive is handled once the window is active again.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "focus_tracker.h"
#include "screen_fixture.h"

namespace pelorn::slip {
namespace {

using namespace test_support;

class Rastreador : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = new QLineEdit(&tela_);
    b_ = new QLineEdit(&tela_);
    c_ = new QLineEdit(&tela_);
    a_->setObjectName("a");
    b_->setObjectName("b");
    c_->setObjectName("c");
    b_->move(0, 30);
    c_->move(0, 60);
    foco_ = new RastreadorFoco(
        &tela_, [this](QWidget* w) { eventos_.push_back("entra " + w->objectName().toStdString()); },
        [this](QWidget* w, QWidget*) {
          eventos_.push_back("sai " + w->objectName().toStdString());
          if (w == a_ && !a_->text().isEmpty()) message_box("", "aviso");
          if (w == c_) {
            message_box("", "recusa");
            foco_->devolve_foco(c_);
          }
        });
    mostra(&tela_);
    a_->setFocus(Qt::TabFocusReason);
    assenta();
    eventos_.clear();
  }

  Ambiente ambiente_;
  QWidget tela_;
  QPointer<QLineEdit> a_, b_, c_;
  RastreadorFoco* foco_ = nullptr;
  std::vector<std::string> eventos_;
};

TEST_F(Rastreador, AMessageBoxIsNoMove) {
  CaixasNaTela caixas;
  message_box("", "de passagem");
  mostra(&tela_);
  EXPECT_EQ(eventos_, std::vector<std::string>{});
  EXPECT_EQ(QApplication::focusWidget(), a_);
}

TEST_F(Rastreador, TheBoxMovedToIsEnteredAfterTheMessageOfTheBoxLeft) {
  a_->setText("x");
  CaixasNaTela caixas;
  foca(b_);
  mostra(&tela_);
  EXPECT_EQ(eventos_, (std::vector<std::string>{"sai a", "entra b"}));
  EXPECT_EQ(QApplication::focusWidget(), b_);
}

TEST_F(Rastreador, AFocusGivenWhileInactiveMovesOnActivation) {
  CaixasNaTela caixas;
  message_box("", "de passagem");
  b_->setFocus(Qt::OtherFocusReason);  // the window is not active yet
  mostra(&tela_);
  EXPECT_EQ(eventos_, (std::vector<std::string>{"sai a", "entra b"}));
}

TEST_F(Rastreador, ARefusedBoxGetsTheFocusBackWithoutAnotherEntry) {
  foca(c_);
  eventos_.clear();
  CaixasNaTela caixas;
  foca(b_);
  mostra(&tela_);
  EXPECT_EQ(ambiente_.mensagens().size(), 1u);
  EXPECT_EQ(eventos_, (std::vector<std::string>{"sai c", "entra c"}));
  EXPECT_EQ(QApplication::focusWidget(), c_);
}

}  // namespace
}  // namespace pelorn::slip
