/*
 * Checks that message boxes and dialog button boxes read Portuguese whether or not Qt's own
 * translations load. buttons_shown queues a zero-delay timer and then calls message_box; the timer
 * runs inside the box's modal loop, reads its buttons and rejects it so the call returns. The
 * checks run twice, once with an empty folder and once with Qt's installed translations.
 */
#include "platform/desktop/qt_texts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/desktop/qt_messages.h"
#include "platform/messages.h"

namespace pelorn {
namespace {

// The buttons of the message box the program shows, as the user reads them
// (the access key's mark left out), in alphabetical order: the desktop
// decides their order.
QStringList buttons_shown(MsgButtons buttons) {
  QStringList texts;
  // Queued before message_box blocks, so it fires inside the modal loop while the box is the
  // active modal widget.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No modal box leaves texts empty, so the comparisons fail.
    if (!box) return;
    for (QAbstractButton* b : box->buttons()) texts << b->text().remove(QLatin1Char('&'));
    texts.sort();
    // Closing the box ends message_box's loop.
    box->reject();
  });
  message_box("Pelorn Vesto Dabril", "Confirma?", MsgIcon::Question, buttons);
  return texts;
}

TEST(PortugueseButtons, MessageBoxesReadPortugueseWithOrWithoutQtsTranslations) {
  int argc = 1;
  char name[] = "qt_texts_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  install_qt_message_handler();
  QTemporaryDir empty;
  const QString installed = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const QString& folder : {empty.path(), installed}) {
    SCOPED_TRACE(folder.toStdString());
    const bool loaded = load_qt_translations(folder);
    // The empty folder holds no translation files, so loading must report false.
    if (folder == empty.path()) {
      EXPECT_FALSE(loaded);
    }
    EXPECT_EQ(buttons_shown(MsgButtons::YesNoCancel).join('|').toStdString(), "Cancelar|Não|Sim");
    EXPECT_EQ(buttons_shown(MsgButtons::OkCancel).join('|').toStdString(), "Cancelar|OK");
    EXPECT_EQ(buttons_shown(MsgButtons::Ok).join('|').toStdString(), "OK");
    EXPECT_EQ(buttons_shown(MsgButtons::AbortRetryIgnore).join('|').toStdString(), "Anular|Ignorar|Repetir");
    EXPECT_EQ(buttons_shown(MsgButtons::RetryCancel).join('|').toStdString(), "Cancelar|Repetir");
  }

  QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Discard | QDialogButtonBox::Close);
  set_portuguese_buttons(&box);
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "&Salvar");
  EXPECT_EQ(box.button(QDialogButtonBox::Discard)->text(), "&Descartar");
  EXPECT_EQ(box.button(QDialogButtonBox::Close)->text(), "&Fechar");
}

}  // namespace
}  // namespace pelorn
