// The program's message box over a screen: the box the user was in keeps
// what the user had selected in it.
#include "platform/desktop/qt_messages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>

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

// Eight notices of saves cut short, joined in one box at the start: each
// names its file and, for a file that may hold only a beginning, its kept
// copy.
std::string eight_notices() {
  std::string text;
  for (int i = 1; i <= 8; ++i) {
    if (!text.empty()) text += "\n\n";
    text += "A gravação do arquivo /home/contador/Documentos/Clientes/cliente " + std::to_string(i) +
            "/calculo de debitos.pvdcalc foi interrompida (o programa foi encerrado à força ou o computador "
            "desligou) antes do fim: o arquivo pode ter só o começo do conteúdo novo. O último conteúdo inteiro "
            "dele está guardado em /home/contador/.local/share/Programas TZV/Pelorn Vesto Dabril/Conteúdo "
            "anterior/2026-12-15 10.00.0" + std::to_string(i) +
            " abc123 calculo de debitos.pvdcalc. Grave o arquivo de novo, ou copie esse conteúdo de volta para "
            "ele. A cópia guardada é apagada quando o programa gravar esse arquivo de novo.";
  }
  return text;
}

// A box whose text is taller than a laptop's screen (1366x768) keeps its
// OK button on the screen: the text goes to a read-only area that scrolls,
// reached by Tab and read through by the keyboard, and the box still
// holds the whole text for the screen reader. A short text keeps the
// box's own label.
TEST(MessageBox, ATextTallerThanTheScreenScrollsInAnAreaAboveTheButtons) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString screens = folder.filePath(QStringLiteral("screens.json"));
  {
    QFile f(screens);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  }
  const QByteArray platform = "offscreen:configfile=" + QFile::encodeName(screens);
  ::setenv("QT_QPA_PLATFORM", platform.constData(), 1);
  int argc = 1;
  char name[] = "qt_messages_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(screen.size(), QSize(1366, 768));
  ::unsetenv("PELORN_MSGBOX_LOG");
  install_qt_message_handler();
  QAccessible::setActive(true);

  const std::string long_text = eight_notices();
  struct Seen {
    bool shown = false;
    QRect box, ok;
    bool area = false, read_only = false, whole = false, focus_in_area = false, tab_leaves = false, tab_reaches = false,
         scrolls = false;
    QString box_read, described;
  } seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !QTest::qWaitForWindowExposed(box)) return;
    seen.shown = true;
    seen.box = box->frameGeometry();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    seen.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box)) {
      seen.box_read = read->text(QAccessible::Name) + read->text(QAccessible::Description) +
                      read->text(QAccessible::Value);
      seen.described = read->text(QAccessible::Description);
    }
    auto* area = box->findChild<QPlainTextEdit*>();
    seen.area = area && area->isVisible();
    if (seen.area) {
      seen.read_only = area->isReadOnly();
      seen.whole = area->toPlainText().toStdString() == long_text;
      // The text has the focus first, as a box's label is read first.
      seen.focus_in_area = QTest::qWaitFor([&] { return QApplication::focusWidget() == area; }, 2000);
      QTest::keyClick(area, Qt::Key_PageDown);
      seen.scrolls = area->verticalScrollBar()->value() > 0;
      QTest::keyClick(area, Qt::Key_Tab);
      seen.tab_leaves = QApplication::focusWidget() == box->button(QMessageBox::Ok);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      seen.tab_reaches = QApplication::focusWidget() == area;
    }
    // Enter in the text answers the default button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(message_box("Pelorn Vesto Dabril", long_text, MsgIcon::Exclamation), MsgAnswer::Ok);
  ASSERT_TRUE(seen.shown);
  EXPECT_TRUE(screen.contains(seen.box)) << seen.box.y() << "+" << seen.box.height();
  EXPECT_TRUE(screen.contains(seen.ok)) << seen.ok.y();
  EXPECT_TRUE(seen.area);
  EXPECT_TRUE(seen.read_only);
  EXPECT_TRUE(seen.whole);
  EXPECT_TRUE(seen.focus_in_area);
  EXPECT_TRUE(seen.tab_reaches);
  EXPECT_TRUE(seen.scrolls);
  EXPECT_TRUE(seen.tab_leaves);
  EXPECT_TRUE(seen.box_read.contains(QString::fromStdString(long_text))) << seen.box_read.toStdString();
  // A screen reader announcing the box reads its visible labels, else its
  // description, and of the focused area only the line at the cursor: the
  // whole text is the box's description, read as the box appears.
  EXPECT_TRUE(seen.described == QString::fromStdString(long_text)) << seen.described.left(80).toStdString();

  // A short text: the box's own label, no area; Tab reaches the label,
  // and the keyboard alone selects its whole text (a copy's name in it).
  const std::string short_text = "A cópia /home/u/.local/share/c 2026-12-16 10.00.00 Ab3dE9 out.csv fica guardada.";
  bool area_for_short = true, tab_reaches_label = false;
  QString selected;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !QTest::qWaitForWindowExposed(box)) return;
    area_for_short = box->findChild<QPlainTextEdit*>() != nullptr;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    for (int i = 0; i < 4 && label && QApplication::focusWidget() != label; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    tab_reaches_label = label && QApplication::focusWidget() == label;
    if (tab_reaches_label) {
      QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
      selected = label->selectedText();
    }
    box->button(QMessageBox::Ok)->click();
  });
  message_box("Pelorn Vesto Dabril", short_text, MsgIcon::Exclamation);
  EXPECT_FALSE(area_for_short);
  EXPECT_TRUE(tab_reaches_label);
  EXPECT_EQ(selected.toStdString(), short_text);

  // Logged, the long box is one entry: its title and its whole text.
  const std::string log = folder.filePath(QStringLiteral("boxes.log")).toStdString();
  ::setenv("PELORN_MSGBOX_LOG", log.c_str(), 1);
  message_box("Pelorn Vesto Dabril", long_text, MsgIcon::Exclamation);
  ::unsetenv("PELORN_MSGBOX_LOG");
  std::ifstream in(log);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Pelorn Vesto Dabril|" + long_text + "\n");
}

}  // namespace
}  // namespace pelorn
