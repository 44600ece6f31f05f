#include "platform/desktop/save_wait_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <thread>

#include "platform/desktop/qt_messages.h"
#include "platform/desktop/qt_texts.h"

namespace pelorn {
namespace {

int g_boxes_up = 0;

// The window the box goes over: the active one, while it is shown (a box
// just answered may still be named active as it closes).
QWidget* window_to_cover() {
  QWidget* window = QApplication::activeModalWidget();
  if (!window) window = QApplication::activeWindow();
  return window && window->isVisible() ? window : nullptr;
}

QString wait_text(const std::filesystem::path& file) {
  return QStringLiteral("Aguardando outro programa terminar de gravar o arquivo \"%1\".\n\n"
                        "A gravação continua assim que ele terminar (até 30 segundos). Cancelar desiste da "
                        "gravação e deixa o arquivo como está.")
      .arg(QString::fromStdString(file.string()));
}

bool on_window_thread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

SaveWaitBox::SaveWaitBox(std::string title) : title_(std::move(title)) { set_save_wait(this); }

SaveWaitBox::~SaveWaitBox() { set_save_wait(nullptr); }

void SaveWaitBox::begins(const std::filesystem::path& file) {
  Shown shown{nullptr, false, std::make_shared<bool>(false)};
  // A save off the window's thread waits without a word: the toolkit's
  // events are the window thread's own.
  if (on_window_thread()) {
    auto* box = new QMessageBox(window_to_cover());
    mark_message_box(box);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowTitle(QString::fromStdString(title_));
    box->setIcon(QMessageBox::Information);
    box->setText(wait_text(file));
    let_keyboard_select(*box);
    box->setStandardButtons(QMessageBox::Cancel);
    set_portuguese_buttons(box);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    // Cancelar, Esc and the box closed all end the dialog.
    QObject::connect(box, &QDialog::finished, box, [stopped = shown.stopped] { *stopped = true; });
    box->show();
    shown.box = box;
    shown.with_box = true;
    ++g_boxes_up;
  }
  waits_.push_back(std::move(shown));
}

bool SaveWaitBox::goes_on(std::chrono::milliseconds pause) {
  if (waits_.empty() || !waits_.back().with_box) {
    std::this_thread::sleep_for(pause);
    return true;
  }
  // The pause passes in an event loop, so that the windows, and the screen
  // reader's questions to them, are answered at once; the box answered
  // ends it early.
  {
    QEventLoop pausing;
    QTimer::singleShot(pause, &pausing, &QEventLoop::quit);
    if (QMessageBox* box = waits_.back().box) QObject::connect(box, &QDialog::finished, &pausing, &QEventLoop::quit);
    pausing.exec();
  }
  // What ran meanwhile has ended its own waits: this one is the newest
  // again. Its box gone with the window it covered, the save is no longer
  // the user's to wait for.
  const Shown& shown = waits_.back();
  return shown.box && !*shown.stopped;
}

void SaveWaitBox::ends() {
  if (waits_.empty()) return;
  const Shown shown = std::move(waits_.back());
  waits_.pop_back();
  if (!shown.with_box) return;
  --g_boxes_up;
  delete shown.box.data();
}

bool save_waits() { return g_boxes_up > 0; }

}  // namespace pelorn
