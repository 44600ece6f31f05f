// Test helper: one QApplication for the whole test program, and the
// program's end turned into an exception that the test can expect.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "program/data/state.h"

namespace pelorn::shell::test_support {

class AmbienteQt : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char nome[] = "shell_ui_tests";
    static char* argv[] = {nome, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    define_encerramento([](int codigo) { throw ProgramaEncerrado{codigo}; });
  }
};

// Runs `acao` on the modal window once it is up (inside its exec()).
inline void ao_abrir_modal(std::function<void(QWidget*)> acao) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, acao] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      acao(modal);
    }
  });
  timer->start();
}

}  // namespace pelorn::shell::test_support
