#include "program/screen_kit/screens.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <map>

#include "platform/messages.h"
#include "program/screen_kit/focus_tracker.h"
#include "program/data/state.h"

namespace pelorn::shell {

const char* const kTelaIndisponivel = "Esta função ainda não está disponível nesta versão.";

namespace {

struct Registro {
  FabricaTela fabrica;
  QPointer<QWidget> instancia;
};

std::map<Tela, Registro>& registros() {
  static std::map<Tela, Registro> r;
  return r;
}

QPointer<QMdiArea>& area() {
  static QPointer<QMdiArea> a;
  return a;
}

// The control that had the focus when the window was hidden.
constexpr const char* kFocoGuardado = "foco_ao_esconder";

QMdiSubWindow* moldura(QWidget* janela) {
  return janela ? qobject_cast<QMdiSubWindow*>(janela->parentWidget()) : nullptr;
}

// A control of the window that can take the keys.
bool recebe_foco(const QWidget* janela, const QWidget* w) {
  return w && w != janela && janela->isAncestorOf(w) && w->isVisibleTo(janela) && w->isEnabled() &&
         (w->focusPolicy() & Qt::TabFocus);
}

}  // namespace

void registra_tela(Tela tela, FabricaTela fabrica) { registros()[tela].fabrica = std::move(fabrica); }

bool tela_registrada(Tela tela) {
  const auto it = registros().find(tela);
  return it != registros().end() && it->second.fabrica;
}

void define_area_filhas(QMdiArea* a) { area() = a; }
QMdiArea* area_filhas() { return area(); }

QWidget* tela_existente(Tela tela) {
  const auto it = registros().find(tela);
  return it == registros().end() ? nullptr : it->second.instancia.data();
}

QWidget* instancia_tela(Tela tela) {
  if (!tela_registrada(tela)) return nullptr;
  Registro& r = registros()[tela];
  if (!r.instancia) r.instancia = r.fabrica();
  return r.instancia;
}

void mostra_filha(QWidget* janela) {
  if (!janela) return;
  QMdiSubWindow* sub = moldura(janela);
  if (!sub && area()) {
    const QSize tamanho = janela->size();
    sub = area()->addSubWindow(janela);
    // Closing the frame unloads the window: the next use creates it anew.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame is no stop of Tab: Tab goes round the window's controls,
    // and the screen reader is not told of the frame, a window without a
    // name, in the place of the control that the frame hands the focus on to.
    sub->setFocusPolicy(Qt::ClickFocus);
    // A window of fixed size has a fixed border: it cannot be maximised.
    if (janela->minimumSize() == janela->maximumSize())
      sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    // The frame holds the window at its designed size: a window placed by
    // twips has no layout, so the frame's own size hint knows nothing of it.
    sub->resize(tamanho.grownBy(sub->contentsMargins()));
  }
  // A window shown again has the focus where it was when it was hidden.
  const bool escondida = janela->isHidden() || (sub && sub->isHidden());
  const auto guardado = janela->property(kFocoGuardado).value<QPointer<QWidget>>();
  janela->setProperty(kFocoGuardado, QVariant());
  // The frame's activation gives the focus to a control it remembers first:
  // only the control that ends with it counts as entered.
  const PassagemDeFoco passagem(janela);
  janela->setEnabled(true);
  if (sub) {
    sub->show();
    sub->raise();
    area()->setActiveSubWindow(sub);
  }
  janela->show();
  if (escondida && recebe_foco(janela, guardado)) guardado->setFocus(Qt::OtherFocusReason);
}

void esconde_filha(QWidget* janela) {
  if (!janela) return;
  // Hiding takes the focus out of the window, which then forgets the
  // control that had it: it is kept for the window's next showing.
  if (QWidget* foco = janela->focusWidget())
    janela->setProperty(kFocoGuardado, QVariant::fromValue(QPointer<QWidget>(foco)));
  // Hiding passes the focus to the next control of the window on its way
  // out: that control is not entered.
  const PassagemDeFoco passagem(janela);
  if (QMdiSubWindow* sub = moldura(janela)) sub->hide();
  else janela->hide();
}

bool mostra_tela(Tela tela) {
  QWidget* w = instancia_tela(tela);
  if (!w) {
    message_box(estado().titulo_aplicacao, kTelaIndisponivel, MsgIcon::Information);
    return false;
  }
  mostra_filha(w);
  return true;
}

void esconde_tela(Tela tela) { esconde_filha(tela_existente(tela)); }

bool tela_visivel(Tela tela) {
  QWidget* w = tela_existente(tela);
  if (!w) return false;
  QMdiSubWindow* sub = moldura(w);
  return w->isVisible() && (!sub || sub->isVisible());
}

void foca_tela(Tela tela) {
  QWidget* w = tela_existente(tela);
  if (!w) return;
  if (QMdiSubWindow* sub = moldura(w); sub && area()) area()->setActiveSubWindow(sub);
  foca_janela(w);
}

void foca_janela(QWidget* janela) {
  if (!janela) return;
  QWidget* alvo = janela->focusWidget();
  if (!recebe_foco(janela, alvo)) {
    alvo = nullptr;
    for (QWidget* w = janela->nextInFocusChain(); w && w != janela; w = w->nextInFocusChain())
      if (recebe_foco(janela, w)) {
        alvo = w;
        break;
      }
  }
  if (alvo) alvo->setFocus(Qt::OtherFocusReason);
  else janela->setFocus(Qt::OtherFocusReason);
}

QLineEdit* campo_receita(Tela tela) {
  QWidget* w = tela_existente(tela);
  if (!w) return nullptr;
  switch (tela) {
    case Tela::frm_5cts: return w->findChild<QLineEdit*>(QStringLiteral("txtreceita"));
    case Tela::Frm_darf: return w->findChild<QLineEdit*>(QStringLiteral("TxtCodRec"));
    case Tela::Frmdarlr: return nullptr;
  }
  return nullptr;
}

}  // namespace pelorn::shell
