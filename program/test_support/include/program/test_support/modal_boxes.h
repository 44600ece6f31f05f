// Test helper: message boxes as the desktop shows them. A modal window of
// its own takes the activation while the box is open, and the screen is
// active again only when the test gives the activation back. A screen
// that keeps opening boxes is cut short after a few.
#pragma once

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <string>

#include "platform/desktop/qt_messages.h"
#include "platform/messages.h"
#include "program/test_support/work_folder.h"

namespace pelorn::test_support {

class CaixasNaTela {
 public:
  // Modal windows for the boxes while it lives; each box is also recorded
  // with the others (Caixas).
  CaixasNaTela() : anterior_(set_message_handler(&responde)) { abertas() = 0; }
  ~CaixasNaTela() { set_message_handler(anterior_); }
  CaixasNaTela(const CaixasNaTela&) = delete;
  CaixasNaTela& operator=(const CaixasNaTela&) = delete;

 private:
  static int& abertas() {
    static int n = 0;
    return n;
  }
  static MsgAnswer responde(const MessageRequest& r) {
    Caixas::registro().push_back(r.title + "|" + r.text);
    if (++abertas() > 8) return default_answer(r.buttons, r.default_button);
    QDialog caixa;
    mark_message_box(&caixa);
    QTimer::singleShot(0, &caixa, [&caixa] {
      caixa.activateWindow();
      if (QTest::qWaitForWindowActive(&caixa)) caixa.accept();
      else caixa.reject();
    });
    caixa.exec();
    return default_answer(r.buttons, r.default_button);
  }

  MessageHandler anterior_;
};

}  // namespace pelorn::test_support
