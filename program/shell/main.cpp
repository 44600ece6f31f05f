#include <QApplication>
#include <QTimer>

#include "main_window.h"
#include "platform/desktop/qt_messages.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  pelorn::install_qt_message_handler();
  pelorn::shell::MainWindow window;
  window.show();
  if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-start")))
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
