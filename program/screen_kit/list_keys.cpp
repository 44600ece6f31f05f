/*
 * When a list has a current line that is not selected, the first Up or Down arrow selects that
 * line instead of moving. Later arrows move as usual.
 */
#include "program/screen_kit/list_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

namespace pelorn::shell {
namespace {

class PrimeiraSeta : public QObject {
 public:
  explicit PrimeiraSeta(QListWidget* lista) : QObject(lista), lista_(lista) {}

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (objeto == lista_ && evento->type() == QEvent::KeyPress) {
      const int tecla = static_cast<QKeyEvent*>(evento)->key();
      QListWidgetItem* atual = lista_->currentItem();
      // The key press is swallowed, so the current line stays where it was.
      if ((tecla == Qt::Key_Down || tecla == Qt::Key_Up) && atual && !atual->isSelected()) {
        atual->setSelected(true);
        return true;
      }
    }
    return QObject::eventFilter(objeto, evento);
  }

 private:
  QListWidget* lista_;
};

}  // namespace

void seta_escolhe_linha_mostrada(QListWidget* lista) { lista->installEventFilter(new PrimeiraSeta(lista)); }

}  // namespace pelorn::shell
