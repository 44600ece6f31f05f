// The initial choice screen Telainic: option 1 opens the automatic
// calculation screen, option 2 the manual DARF screen. A child window of
// the main window; it stays open itself.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pelorn::shell {

class Telainic : public QWidget {
  Q_OBJECT
 public:
  explicit Telainic(QWidget* parent = nullptr);

  void CmdContinuar_Click();

  QRadioButton* Opt1Telainic;
  QRadioButton* Opt2Telainic;
  QPushButton* CmdContinuar;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void abre_calculo();
  void abre_darf_manual();
};

}  // namespace pelorn::shell
