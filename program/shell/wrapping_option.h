// An option button whose caption wraps at blanks over the button's height,
// as the long options of the program's screens were designed: two lines
// beside one indicator, centred on it.
#pragma once

#include <QRadioButton>

namespace pelorn::shell {

class OpcaoComQuebra : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  QRect area_indicador() const;
  QRect area_texto() const;
};

}  // namespace pelorn::shell
