// For tests: answers the next "Salvar como PDF" file dialog as a user
// would, by typing a name into its name box and pressing Return (an empty
// name: Cancelar), and tells what the dialog showed.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

namespace pelorn::testing_support {

struct SaveDialogSeen {
  int times = 0;     // dialogs answered
  QString title;     // window title
  QString folder;    // the folder it opened in
  QString offered;   // the name it offered
};

// Answers the next dialogs, one answer each in turn: a name or a whole
// path typed, or an empty text for Cancelar; `seen` must outlive them.
inline void answer_save_pdf(const QStringList& answers, SaveDialogSeen* seen = nullptr) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto left = std::make_shared<QStringList>(answers);
  QObject::connect(timer, &QTimer::timeout, [timer, seen, left] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->property("pelorn.answered").toBool()) return;
    dialog->setProperty("pelorn.answered", true);
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (seen) {
      ++seen->times;
      seen->title = dialog->windowTitle();
      seen->folder = dialog->directory().absolutePath();
      seen->offered = box ? box->text() : QString();
    }
    const QString typed = left->takeFirst();
    if (left->isEmpty()) {
      timer->stop();
      timer->deleteLater();
    }
    if (typed.isEmpty() || !box) {
      dialog->reject();
      return;
    }
    box->setText(typed);
    QTest::keyClick(box, Qt::Key_Return);
  });
  timer->start();
}

inline void answer_save_pdf(const QString& typed, SaveDialogSeen* seen = nullptr) {
  answer_save_pdf(QStringList{typed}, seen);
}

}  // namespace pelorn::testing_support
