#include "work_area.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>

namespace pelorn::shell {
namespace {

// Room left between a control scrolled into view and the area's edge.
constexpr int kFolga = 8;

// How far to scroll along one axis so that [inicio, fim) lies in [0, visivel).
int deslocamento(int inicio, int fim, int visivel) {
  if (fim + kFolga > visivel) {
    const int d = fim + kFolga - visivel;
    return inicio - d < 0 ? inicio - kFolga : d;  // the start stays in view
  }
  if (inicio < 0) return inicio - kFolga;
  return 0;
}

}  // namespace

void prepara_area_de_trabalho(QMdiArea* area) {
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Once the area has settled (a screen just shown has its scroll range
  // only then), the control that has the focus is brought into view.
  const auto mostra_foco = [area = QPointer<QMdiArea>(area)] {
    QMetaObject::invokeMethod(
        area, [area] { if (area) mostra_na_area(area, QApplication::focusWidget()); }, Qt::QueuedConnection);
  };
  QObject::connect(qApp, &QApplication::focusChanged, area, mostra_foco);
  QObject::connect(area, &QMdiArea::subWindowActivated, area, mostra_foco);
}

void mostra_na_area(QMdiArea* area, const QWidget* controle) {
  QWidget* vista = area->viewport();
  if (!controle || !vista->isAncestorOf(controle)) return;
  const QRect r(controle->mapTo(vista, QPoint(0, 0)), controle->size());
  const int dx = deslocamento(r.left(), r.left() + r.width(), vista->width());
  const int dy = deslocamento(r.top(), r.top() + r.height(), vista->height());
  if (dx) area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
  if (dy) area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
}

}  // namespace pelorn::shell
