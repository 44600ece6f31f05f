// The controls of a designed window, built in one line each: a control
// keeps its design name as objectName (none where the name is null) and
// its designed place, texts are UTF-8, and a help topic of 0 means none.
#pragma once

#include <QEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>
#include <utility>
#include <QValidator>
#include <QVariant>
#include <QWidget>

#include "platform/desktop/enter_on_button.h"
#include "platform/desktop/screen_reader.h"
#include "platform/texts.h"

namespace pelorn::shell {

template <class W>
W* cria(QWidget* pai, const char* nome, QRect geometria) {
  auto* w = new W(pai);
  if (nome) w->setObjectName(QString::fromLatin1(nome));
  w->setGeometry(geometria);
  return w;
}

inline void define_ajuda(QWidget* w, int ajuda) {
  if (ajuda) w->setProperty("help_topic", ajuda);
}

inline QLabel* rotulo(QWidget* pai, const char* nome, const char* texto, QRect geometria) {
  auto* l = cria<QLabel>(pai, nome, geometria);
  l->setText(QString::fromUtf8(texto));
  return l;
}

// A box takes every control character typed, pasted or written into it (a
// tab between two spreadsheet cells, a line break) as a blank.
class SemControles : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& texto, int&) const override {
    for (QChar& c : texto)
      if (is_control_character(c.unicode())) c = QLatin1Char(' ');
    return Acceptable;
  }
};

// The most characters a box takes from the keyboard, as a designed length
// used to: a key that would make the text longer is not taken. A text put
// in the box otherwise (pasted, dropped, set by the program or through the
// screen reader) is never cut: the box keeps it whole, and its check
// refuses it when it is longer than the box's limit. A text already longer
// may still be mended by typing over a part of it.
class LimiteDeDigitacao : public QObject {
 public:
  static constexpr const char* kPropriedade = "pelorn_limite_digitacao";
  using QObject::QObject;
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    auto* caixa = qobject_cast<QLineEdit*>(objeto);
    if (!caixa || caixa->isReadOnly()) return false;
    QString digitado;
    if (evento->type() == QEvent::KeyPress) {
      const auto* tecla = static_cast<QKeyEvent*>(evento);
      if (tecla->modifiers() & Qt::ControlModifier) return false;
      digitado = tecla->text();
    } else if (evento->type() == QEvent::InputMethod) {
      digitado = static_cast<QInputMethodEvent*>(evento)->commitString();
    }
    if (digitado.isEmpty()) return false;
    for (const QChar c : digitado)
      if (is_control_character(c.unicode())) return false;
    const qsizetype limite = caixa->property(kPropriedade).toInt();
    const qsizetype atual = caixa->text().size();
    const qsizetype depois = atual - caixa->selectedText().size() + digitado.size();
    return depois > limite && depois > atual;
  }
};

inline void limita_digitacao(QLineEdit* caixa, int limite) {
  if (!caixa->property(LimiteDeDigitacao::kPropriedade).isValid())
    caixa->installEventFilter(new LimiteDeDigitacao(caixa));
  caixa->setProperty(LimiteDeDigitacao::kPropriedade, limite);
}

// A box's text longer than its typing limit (put there without typing).
inline bool passa_do_limite(const QLineEdit* caixa) {
  const QVariant limite = caixa->property(LimiteDeDigitacao::kPropriedade);
  return limite.isValid() && caixa->text().size() > limite.toInt();
}

inline QLineEdit* caixa(QWidget* pai, const char* nome, QRect geometria, int limite, int ajuda = 0) {
  auto* e = cria<QLineEdit>(pai, nome, geometria);
  limita_digitacao(e, limite);
  e->setValidator(new SemControles(e));
  define_ajuda(e, ajuda);
  return e;
}

// A command button never becomes the default button by taking the focus:
// Enter elsewhere presses only the button a screen makes its default, and
// on a button the button itself.
inline QPushButton* botao(QWidget* pai, const char* nome, const char* legenda, QRect geometria, int ajuda = 0) {
  auto* b = cria<QPushButton>(pai, nome, geometria);
  b->setText(QString::fromUtf8(legenda));
  b->setAutoDefault(false);
  press_on_enter(b);
  define_ajuda(b, ajuda);
  return b;
}

inline QRadioButton* opcao(QWidget* pai, const char* nome, const char* legenda, QRect geometria) {
  auto* o = cria<QRadioButton>(pai, nome, geometria);
  o->setText(QString::fromUtf8(legenda));
  return o;
}

// A command that a screen enables only once its fields are ready says why
// it waits in its accessible description, so that a screen reader tells
// more than its grey.
class MotivoIndisponivel : public QObject {
 public:
  MotivoIndisponivel(QWidget* comando, QString motivo) : QObject(comando), motivo_(std::move(motivo)) {
    comando->installEventFilter(this);
    atualiza(comando);
  }
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::EnabledChange) atualiza(static_cast<QWidget*>(objeto));
    return false;
  }

 private:
  void atualiza(QWidget* comando) { comando->setAccessibleDescription(comando->isEnabled() ? QString() : motivo_); }
  QString motivo_;
};

inline void diz_quando_indisponivel(QWidget* comando, const char* motivo) {
  new MotivoIndisponivel(comando, QString::fromUtf8(motivo));
}

// The name a typed code stands for, shown beside its box once the code is
// accepted (a revenue's, a municipality's), and the box's own explanation:
// the box is described by them, so that a screen reader says the name
// whenever the box is entered, and the reader is told the name at once
// (the code is checked once the focus has gone on; in the box itself the
// reader says a new description by itself). An empty name, none.
inline void descreve_codigo(QWidget* codigo, const QString& nome, const QString& explicacao = {}) {
  const QString descricao =
      nome.isEmpty() || explicacao.isEmpty() ? nome + explicacao : nome + QStringLiteral(". ") + explicacao;
  if (codigo->accessibleDescription() == descricao) return;
  codigo->setAccessibleDescription(descricao);
  if (!codigo->hasFocus()) tell_screen_reader(codigo, nome);
}

// A figure the screen works out, drawn as a box (a total): Tab reaches it
// as it does a read-only box, so that a screen reader says it with its
// caption; a frame shows where the focus is.
inline void figura_lida(QLabel* figura, QLabel* legenda, const char* estilo) {
  figura->setFocusPolicy(Qt::TabFocus);
  legenda->setBuddy(figura);
  figura->setStyleSheet(QStringLiteral("QLabel { %1 } QLabel:focus { border: 1px solid black; }").arg(QLatin1String(estilo)));
}

// A line of a list as a screen reader reads it: each column's heading
// before its value ("Código 0190, Nome Aracaju").
inline QString linha_lida(std::initializer_list<std::pair<const char*, std::string>> colunas) {
  QStringList partes;
  for (const auto& [cabecalho, valor] : colunas)
    partes << QString::fromUtf8(cabecalho) + QLatin1Char(' ') + QString::fromStdString(valor);
  return partes.join(QStringLiteral(", "));
}

inline QGroupBox* moldura(QWidget* pai, const char* nome, const char* titulo, QRect geometria) {
  auto* f = cria<QGroupBox>(pai, nome, geometria);
  f->setTitle(QString::fromUtf8(titulo));
  return f;
}

}  // namespace pelorn::shell
