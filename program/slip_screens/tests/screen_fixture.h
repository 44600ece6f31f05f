// Test helper for the DARF screens: the shared working folder with the
// revenue rows of these tests, printing into a PDF file, and focus moves
// that let the posted field checks run.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "program/data/state.h"
#include "program/test_support/modal_boxes.h"
#include "program/test_support/untyped_texts.h"
#include "program/test_support/work_folder.h"

namespace pelorn::slip::test_support {

using pelorn::test_support::Caixas;
using pelorn::test_support::CaixasNaTela;

// Revenue rows used by the screen tests (columns of Receita in order).
inline constexpr const char* kFixture = R"SQL(
INSERT INTO Personalizacao VALUES ('7107', 'Teste', 2, 1, 100);
INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');
INSERT INTO Historico_Indices VALUES ('SELIC', '2024-05-01', 0.8);
INSERT INTO Receita VALUES ('0220', 'Receita manual', 'Manual sem referência', NULL, '0999', 2, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('0221', 'Receita com referência', 'Com referência', 'Número do Processo', '0999', 2, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('0222', 'Receita mínima', 'Mínimo dez reais', NULL, '0999', 2, 0, 1, 0, 0, NULL, 1, 0, 1);
INSERT INTO Receita VALUES ('0223', 'Receita da matriz', 'Só matriz', NULL, '0999', 2, 0, 1, 0, 0, NULL, 0, 1, 1);
INSERT INTO Receita VALUES ('0224', 'Receita só CNPJ', 'Só CNPJ', NULL, '0999', 2, 2, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('1082', 'Receita do cálculo', 'Calculada', NULL, '0999', 1, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita_Vencimento VALUES ('1082', 'ME', '01/1995', NULL, '01');
INSERT INTO Receita VALUES ('0561', 'IRRF - Rendimento do Trabalho Assalariado', 'IRRF - Trabalho Assalariado', NULL, '0126', 1, 0, 1, 0, 0, NULL, 1, 0, 1);
INSERT INTO Receita_Vencimento VALUES ('0561', 'ME', '10/2008', NULL, '03');
INSERT INTO Receita VALUES ('0225', 'Receita extinta', 'Extinta', NULL, '0999', 2, 0, 1, 0, 0, '2001-01-01', 0, 0, 1);
INSERT INTO Receita VALUES ('0226', 'Receita sem uso', 'Sem uso', NULL, '0999', 0, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('4570', 'Receita sem barras', 'Sem barras', NULL, '0999', 2, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('6106', 'Simples', 'Simples', NULL, '0999', 1, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('0086', 'Com referência calculada', 'Ref', 'Número de Referência', '0999', 1, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('0227', 'Matriz calculada', 'Matriz', NULL, '0999', 1, 0, 1, 0, 0, NULL, 0, 1, 1);
)SQL";

class Ambiente {
 public:
  explicit Ambiente(std::string_view sql = kFixture) : pasta_(sql) {
    auto& e = shell::estado();
    e.versao_aplicacao = "Versão 5.70.72";
    e.cd_municipio = "7107";
    e.pasta_programa = pelorn::test_support::kPastaDoPrograma;  // where the build puts libbrevant.so
    e.mostra_condicao_pagamento = false;
    e.condicao_pagamento = 0;
    pdf_ = pasta_.pasta() / "saida.pdf";
    ::setenv("PELORN_PRINT_PDF", pdf_.c_str(), 1);
  }
  ~Ambiente() { ::unsetenv("PELORN_PRINT_PDF"); }
  const std::filesystem::path& pdf() const { return pdf_; }
  static std::vector<std::string>& mensagens() { return Caixas::registro(); }
  static void responde(std::vector<MsgAnswer> r) { Caixas::fila() = std::move(r); }
  static std::string ultima() { return pelorn::test_support::PastaDeTrabalho::ultima(); }

 private:
  pelorn::test_support::PastaDeTrabalho pasta_;
  std::filesystem::path pdf_;
};

// Lets the posted focus checks and queued calls run.
inline void assenta() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Moves the focus as the user would, and lets the check of the box left run.
inline void foca(QWidget* w) {
  w->setFocus(Qt::TabFocusReason);
  assenta();
}

// Types a text into a box that has the focus (replacing what is selected).
inline void digita(QWidget* w, const QString& texto) {
  foca(w);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Delete);
  QTest::keyClicks(w, texto);
}

using pelorn::test_support::kVias;
using pelorn::test_support::solta;
using pelorn::test_support::Via;

inline void mostra(QWidget* w) {
  w->show();
  w->activateWindow();
  (void)QTest::qWaitForWindowActive(w);
  assenta();
}

}  // namespace pelorn::slip::test_support
