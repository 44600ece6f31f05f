// The ways a text reaches a box without typing, each at the end of what
// the box holds and without giving it the focus: dropped from another
// program, inserted (a paste, the X selection's middle click), set from
// outside, and edited through the screen reader.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <functional>

#include <gtest/gtest.h>

namespace pelorn::test_support {

// A text dragged from another program and let go over the box, at its
// end: the box takes it without taking the focus.
inline void solta(QLineEdit* caixa, const QString& texto) {
  QMimeData dados;
  dados.setText(texto);
  const QPoint fim(caixa->width() - 2, caixa->height() / 2);
  QDragEnterEvent entrada(fim, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(caixa, &entrada);
  QDropEvent soltura(fim, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(caixa, &soltura);
}

struct Via {
  const char* nome;
  std::function<void(QLineEdit*, const QString&)> poe;
};
inline const Via kVias[] = {
    {"soltura", solta},
    {"insercao",
     [](QLineEdit* c, const QString& t) {
       c->end(false);
       c->insert(t);
     }},
    {"texto posto de fora", [](QLineEdit* c, const QString& t) { c->setText(c->text() + t); }},
    {"leitor de tela",
     [](QLineEdit* c, const QString& t) {
       QAccessibleInterface* caixa = QAccessible::queryAccessibleInterface(c);
       ASSERT_TRUE(caixa && caixa->editableTextInterface());
       caixa->editableTextInterface()->insertText(caixa->textInterface()->characterCount(), t);
     }},
};

}  // namespace pelorn::test_support
