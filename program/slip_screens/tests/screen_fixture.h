// Test helper for the DARF screens: a working folder holding a fixture
// database as the program's working copy, message boxes recorded and
// answered from a queue, printing into a PDF file, and focus moves that
// let the posted field checks run.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "data/testing/fixture_db.h"
#include "platform/messages.h"
#include "program/shell/state.h"

namespace pelorn::slip::test_support {

struct Caixas {
  static std::vector<std::string>& registro() {
    static std::vector<std::string> r;
    return r;
  }
  static std::vector<MsgAnswer>& fila() {
    static std::vector<MsgAnswer> f;
    return f;
  }
  static MsgAnswer responde(const MessageRequest& r) {
    registro().push_back(r.title + "|" + r.text);
    if (fila().empty()) return default_answer(r.buttons, r.default_button);
    const MsgAnswer a = fila().front();
    fila().erase(fila().begin());
    return a;
  }
};

// A message box as the desktop shows it: a modal window of its own takes
// the activation while it is open, and the screen is active again only
// when the test gives the activation back (`mostra`). A screen that keeps
// opening boxes is cut short after a few.
struct CaixasNaTela {
  static int& abertas() {
    static int n = 0;
    return n;
  }
  static MsgAnswer responde(const MessageRequest& r) {
    Caixas::registro().push_back(r.title + "|" + r.text);
    if (++abertas() > 8) return default_answer(r.buttons, r.default_button);
    QDialog caixa;
    QTimer::singleShot(0, &caixa, [&caixa] {
      caixa.activateWindow();
      if (QTest::qWaitForWindowActive(&caixa)) caixa.accept();
      else caixa.reject();
    });
    caixa.exec();
    return default_answer(r.buttons, r.default_button);
  }
  // Modal windows for the boxes while it lives.
  CaixasNaTela() : anterior_(set_message_handler(&responde)) { abertas() = 0; }
  ~CaixasNaTela() { set_message_handler(anterior_); }
  CaixasNaTela(const CaixasNaTela&) = delete;
  CaixasNaTela& operator=(const CaixasNaTela&) = delete;

 private:
  MessageHandler anterior_;
};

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
INSERT INTO Receita VALUES ('0225', 'Receita extinta', 'Extinta', NULL, '0999', 2, 0, 1, 0, 0, '2001-01-01', 0, 0, 1);
INSERT INTO Receita VALUES ('0226', 'Receita sem uso', 'Sem uso', NULL, '0999', 0, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('4570', 'Receita sem barras', 'Sem barras', NULL, '0999', 2, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('6106', 'Simples', 'Simples', NULL, '0999', 1, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('0086', 'Com referência calculada', 'Ref', 'Número de Referência', '0999', 1, 0, 1, 0, 0, NULL, 0, 0, 1);
INSERT INTO Receita VALUES ('0227', 'Matriz calculada', 'Matriz', NULL, '0999', 1, 0, 1, 0, 0, NULL, 0, 1, 1);
)SQL";

class Ambiente {
 public:
  explicit Ambiente(std::string_view sql = kFixture) : db_(sql) {
    static int contador = 0;
    pasta_ = std::filesystem::temp_directory_path() /
             ("pelorn-darf-" + std::to_string(::getpid()) + "-" + std::to_string(contador++));
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);
    std::filesystem::copy_file(db_.path(), pasta_ / "PelornVD.db");
    ::unsetenv("PELORN_MSGBOX_LOG");
    set_message_handler(&Caixas::responde);
    Caixas::registro().clear();
    Caixas::fila().clear();
    auto& e = shell::estado();
    e.dados_usuario = pasta_.string();
    e.titulo_aplicacao = shell::kTituloAplicacao;
    e.versao_aplicacao = "Versão 5.70.72";
    e.cd_municipio = "7107";
    e.pasta_programa = PELORN_PROGRAM_FOLDER;  // where the build puts libbrevant.so
    e.mostra_condicao_pagamento = false;
    e.condicao_pagamento = 0;
    pdf_ = pasta_ / "saida.pdf";
    ::setenv("PELORN_PRINT_PDF", pdf_.c_str(), 1);
  }
  ~Ambiente() {
    ::unsetenv("PELORN_PRINT_PDF");
    std::error_code ignorado;
    std::filesystem::remove_all(pasta_, ignorado);
  }
  const std::filesystem::path& pdf() const { return pdf_; }
  static std::vector<std::string>& mensagens() { return Caixas::registro(); }
  static void responde(std::vector<MsgAnswer> r) { Caixas::fila() = std::move(r); }
  static std::string ultima() { return mensagens().empty() ? std::string() : mensagens().back(); }

 private:
  pelorn::testing::FixtureDb db_;
  std::filesystem::path pasta_;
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

inline void mostra(QWidget* w) {
  w->show();
  w->activateWindow();
  (void)QTest::qWaitForWindowActive(w);
  assenta();
}

}  // namespace pelorn::slip::test_support
