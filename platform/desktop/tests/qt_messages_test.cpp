// The program's message box over a screen: the box the user was in keeps
// what the user had selected in it.
#include "platform/desktop/qt_messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include "platform/messages.h"

namespace pelorn {
namespace {

// A refused text selected in its box, then the message: the window behind
// is activated once more under the open box (a desktop that hands the
// activation asked for by a click over late, or none at all between two
// windows), and the toolkit clears the selection of each of its boxes
// that lacks the focus then. Once the box is closed the refused text is
// still selected, so that typing replaces it rather than adding to it.
TEST(MessageBox, TheRefusedTextIsStillSelectedWhenTheBoxCloses) {
  int argc = 1;
  char name[] = "qt_messages_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ::unsetenv("PELORN_MSGBOX_LOG");
  install_qt_message_handler();
  QWidget window;
  auto* amount = new QLineEdit(&window);
  new QLineEdit(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  amount->setText(QStringLiteral("10.000,5"));
  amount->setFocus();
  amount->selectAll();

  bool cleared_meanwhile = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(amount, &activated);
    QCoreApplication::processEvents();
    cleared_meanwhile = !amount->hasSelectedText();
    box->accept();
  });
  message_box("Pelorn Vesto Dabril", "Valor inválido.", MsgIcon::Exclamation);
  ASSERT_TRUE(cleared_meanwhile);  // the fixture shows what the box must undo
  EXPECT_EQ(amount->selectedText().toStdString(), "10.000,5");
  QTest::keyClicks(amount, QStringLiteral("10000,5"));
  EXPECT_EQ(amount->text().toStdString(), "10000,5");
}

}  // namespace
}  // namespace pelorn
