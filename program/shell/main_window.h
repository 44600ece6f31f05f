#pragma once

#include <QMainWindow>

namespace pelorn::shell {

// The program's main window (menus, toolbar and clock come with the shell).
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace pelorn::shell
