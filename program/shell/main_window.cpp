#include "main_window.h"

#include <QMdiArea>

namespace pelorn::shell {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMDI"));
  setWindowTitle(QStringLiteral("Pelorn Vesto Dabril"));
  setCentralWidget(new QMdiArea(this));
  resize(800, 600);
}

}  // namespace pelorn::shell
