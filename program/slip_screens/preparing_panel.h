// The panel that says a slip is being prepared, on its screen while the
// slip is printed.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace pelorn::slip {

// Shows the panel while it lives. A window that the print opens meanwhile
// (the file dialog of "Salvar como PDF", the question before a file is
// replaced, the wait for another program's write, a refusal) puts the
// panel away for good: behind it, the panel's words would be covered and
// only its empty frame would show.
class PainelDePreparo : public QObject {
 public:
  explicit PainelDePreparo(QWidget* painel) : painel_(painel) {
    painel->show();
    painel->repaint();
    qApp->installEventFilter(this);
  }
  ~PainelDePreparo() override {
    if (painel_) painel_->hide();
  }
  PainelDePreparo(const PainelDePreparo&) = delete;
  PainelDePreparo& operator=(const PainelDePreparo&) = delete;

  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::Show && painel_ && objeto->isWidgetType()) {
      const auto* janela = static_cast<QWidget*>(objeto);
      const Qt::WindowType tipo = janela->windowType();
      if (janela->isWindow() && janela != painel_->window() && (tipo == Qt::Dialog || tipo == Qt::Window))
        painel_->hide();
    }
    return false;
  }

 private:
  QPointer<QWidget> painel_;
};

}  // namespace pelorn::slip
