// Test helper for the calculation screen driven through its widgets: the
// screen shown and active on a copy of the full reference database with a
// São Paulo installation, the DARF hand-over the test sets, typing and
// clicking as a user does, and texts put in a box without typing.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/database.h"
#include "program/calc_screen/calc_screen.h"
#include "program/data/state.h"
#include "program/test_support/modal_boxes.h"
#include "program/test_support/untyped_texts.h"
#include "program/test_support/work_folder.h"

namespace pelorn::calc::test_support {

using pelorn::test_support::kVias;
using pelorn::test_support::solta;
using pelorn::test_support::Via;

class TelaCalculoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tela_ = std::make_unique<TelaCalculoAutomatico>([this](const TelaDarf& d, VariaveisDarf& v) {
      if (entrega_) entrega_(d, v);
    });
    tela_->show();
    tela_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
    pelorn::test_support::PastaDeTrabalho::mensagens().clear();
  }
  void TearDown() override { define_entrega_darf({}); }
  // What the calculated DARF screen does with each slip of a batch.
  void define_entrega_darf(EntregaDarf entrega) { entrega_ = std::move(entrega); }

  // Lets the posted field checks and queued calls run.
  static void processa() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Types a text into a field and leaves it towards `proximo`.
  void digita(QLineEdit* campo, const char* texto, QWidget* proximo) {
    campo->setFocus();
    QApplication::processEvents();
    campo->selectAll();
    QTest::keyClicks(campo, QString::fromUtf8(texto));
    proximo->setFocus();
    processa();
  }
  void clica(QPushButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
    processa();
  }
  // Two SELIC months past the shipped series, so that a payment up to
  // December 2026 can be priced, and the installation in São Paulo (7107):
  // called before SetUp opens the screen.
  void prepara_sao_paulo_ate_dezembro() {
    Connection(pasta_.banco().string(), OpenMode::ReadWrite)
        .execute_script("INSERT INTO Historico_Indices VALUES ('SELIC', '2026-10-01', 1.0105);"
                        "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-11-01', 1.0100);");
    auto& e = pelorn::shell::estado();
    e.cd_municipio = e.cd_municipio_fixo = "7107";
    e.sg_uf_fixo = "SP";
  }

  pelorn::test_support::PastaDeTrabalho pasta_ = pelorn::test_support::PastaDeTrabalho::base_completa(
      "INSERT INTO Personalizacao (cd_inicializacao, in_barras, no_usuario, cd_mun, pe_multa_padrao) "
      "VALUES (1, 1, 'Teste', '7107', 100);");
  EntregaDarf entrega_;
  std::unique_ptr<TelaCalculoAutomatico> tela_;
};

// The screen with the personalisation of an office in São Paulo (7107), as
// the start-up reads it.
class TelaCalculoSaoPauloTest : public TelaCalculoTest {
 protected:
  void SetUp() override {
    auto& e = shell::estado();
    e.cd_municipio = e.cd_municipio_fixo = "7107";
    e.sg_uf_fixo = "SP";
    TelaCalculoTest::SetUp();
  }
};

}  // namespace pelorn::calc::test_support
