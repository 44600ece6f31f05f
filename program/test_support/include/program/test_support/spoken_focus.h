// Test helper: what the desktop's screen reader says of a control as the
// focus reaches it, read through Qt's accessibility interfaces. The reader
// names a control by the labels tied to it, leaving out the title of a
// frame around it, and by the control's own name only where no label is
// tied to it; then it says what the control holds (its text, or the
// figure a label shows). A list box says no value of its own: only its
// name.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace pelorn::test_support {

inline QString nome_ouvido(QWidget* w) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
  QStringList rotulos;
  for (const auto& [rotulo, relacao] : i->relations(QAccessible::Label)) {
    auto* r = rotulo ? qobject_cast<QWidget*>(rotulo->object()) : nullptr;
    if (r && !r->isAncestorOf(w)) rotulos << rotulo->text(QAccessible::Name).remove(QLatin1Char('&'));
  }
  return (rotulos.isEmpty() ? i->text(QAccessible::Name) : rotulos.join(QLatin1Char(' '))).simplified();
}

inline QString dito_ao_focar(QWidget* w) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
  QString conteudo;
  if (QAccessibleTextInterface* t = i->textInterface()) conteudo = t->text(0, t->characterCount());
  else if (i->role() == QAccessible::StaticText) conteudo = i->text(QAccessible::Name);
  const QString nome = nome_ouvido(w);
  return conteudo.isEmpty() || conteudo == nome ? nome : nome + QLatin1Char(' ') + conteudo;
}

}  // namespace pelorn::test_support
