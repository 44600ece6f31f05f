// The DARF screens reach the program through the shell's screen registry.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "program/shell/screens.h"
#include "program/slip_screens/tests/screen_fixture.h"

extern "C" const bool pelorn_slip_registra_telas;

namespace pelorn::slip {
namespace {

TEST(Registro, BothScreensAreRegistered) {
  ASSERT_TRUE(pelorn_slip_registra_telas);
  test_support::Ambiente ambiente;
  EXPECT_TRUE(shell::tela_registrada(shell::Tela::Frm_darf));
  EXPECT_TRUE(shell::tela_registrada(shell::Tela::Frmdarlr));
  QWidget* manual = shell::instancia_tela(shell::Tela::Frm_darf);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->objectName(), "Frm_darf");
  EXPECT_EQ(shell::campo_receita(shell::Tela::Frm_darf), manual->findChild<QLineEdit*>("TxtCodRec"));
  QWidget* calculada = shell::instancia_tela(shell::Tela::Frmdarlr);
  ASSERT_NE(calculada, nullptr);
  EXPECT_EQ(calculada->objectName(), "Frmdarlr");
  delete manual;
  delete calculada;
}

}  // namespace
}  // namespace pelorn::slip
