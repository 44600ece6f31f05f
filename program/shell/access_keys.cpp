#include "access_keys.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

#include "platform/desktop/screen_reader.h"

namespace pelorn::shell {
namespace {

// The caption of a control that takes an access key from it; empty for any
// other control (a label takes one only when tied to a box).
QStringList legendas(const QWidget* w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return {b->text()};
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->buddy() && l->textFormat() != Qt::RichText ? QStringList{l->text()} : QStringList{};
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return {g->title()};
  if (const auto* t = qobject_cast<const QTabBar*>(w)) {
    QStringList r;
    for (int i = 0; i < t->count(); ++i) r << t->tabText(i);
    return r;
  }
  return {};
}

std::vector<ChaveDeAcesso> chaves(const QWidget* tela, bool so_ativas) {
  std::vector<ChaveDeAcesso> r;
  if (!tela) return r;
  QList<const QWidget*> todos{tela};
  for (const QWidget* w : tela->findChildren<QWidget*>()) {
    if (w->isWindow()) continue;  // a dialog or menu of its own
    todos << w;
  }
  for (const QWidget* w : todos) {
    if (so_ativas && (!w->isVisible() || !w->isEnabled())) continue;
    // What lives in another window (a dialog parented to the screen) has
    // keys of its own.
    if (w->window() != tela->window()) continue;
    for (const QString& t : legendas(w))
      if (const QChar c = letra_de_acesso(t); !c.isNull()) r.push_back({c, w, t});
  }
  return r;
}

// The screen of the work area that holds the focus; nullptr when the focus
// is elsewhere.
QWidget* tela_em_foco(QMdiArea* area) {
  for (QWidget* w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub->mdiArea() == area ? sub->widget() : nullptr;
  return nullptr;
}

// The screen reader is told that a menu of the bar and then its active
// item have the focus, once the window behind has settled (its activation
// reaches the reader after the menu is shown); the menu's name first, on
// its own, as the reader passes over a name said together with the item.
// The reader works through what it is told in order, and of two focus
// changes waiting it says only the later: the item's focus as the menu
// opens is held back, and the item is told once the reader has had the
// time to say the menu's name.
constexpr int kPausaDoMenu = 200;  // milliseconds
constexpr int kPausaDoItem = 350;  // milliseconds, after the menu's name

void anuncia_filho(QWidget* w, int filho) {
  QAccessibleEvent foco(w, QAccessible::Focus);
  foco.setChild(filho);
  QAccessible::updateAccessibility(&foco);
}

void anuncia_item(QMenu* menu) {
  hold_focus_news(menu, false);
  if (!menu->isVisible() || !menu->activeAction()) return;
  anuncia_filho(menu, static_cast<int>(menu->actions().indexOf(menu->activeAction())));
}

void anuncia_menu(QMenu* menu, QMenuBar* barra) {
  const int na_barra = barra && menu->isVisible() ? static_cast<int>(barra->actions().indexOf(menu->menuAction())) : -1;
  if (na_barra < 0) return anuncia_item(menu);
  anuncia_filho(barra, na_barra);
  QTimer::singleShot(kPausaDoItem, menu, [menu] { anuncia_item(menu); });
}

class Resolucao : public QObject {
 public:
  Resolucao(QMainWindow* janela, QMdiArea* area) : QObject(janela), janela_(janela), area_(area) {
    qApp->installEventFilter(this);
  }
  ~Resolucao() override {
    if (qApp) qApp->removeEventFilter(this);
    devolve_barra();
  }

 protected:
  bool eventFilter(QObject* alvo, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride: {
        // Once for each key: the event then goes on to the focus widget's
        // parents.
        if (alvo != QApplication::focusWidget()) break;
        devolve_barra();
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) cede_ao_da_tela(k->key());
        break;
      }
      case QEvent::Shortcut:
        devolve_barra();
        break;
      case QEvent::Show:
        // A menu opened (from the keyboard, moving along the menu bar): the
        // screen reader is told of its item last, not of the screen behind,
        // whose window takes the activation back as the menu before closes.
        if (auto* menu = qobject_cast<QMenu*>(alvo)) {
          hold_focus_news(menu, true);
          QPointer<QMenuBar> barra = janela_ ? qobject_cast<QMenuBar*>(janela_->menuWidget()) : nullptr;
          QTimer::singleShot(kPausaDoMenu, menu, [menu, barra] { anuncia_menu(menu, barra); });
        }
        break;
      case QEvent::Hide:
        // A submenu closed (Left, Escape): the reader is told of the item
        // of the menu it came from, which the toolkit leaves untold.
        if (auto* menu = qobject_cast<QMenu*>(alvo)) {
          if (QPointer<QMenu> pai = qobject_cast<QMenu*>(menu->parentWidget()); pai && pai->isVisible())
            QTimer::singleShot(0, pai, [pai] { anuncia_item(pai); });
        }
        break;
      case QEvent::KeyPress: {
        if (alvo != QApplication::focusWidget()) break;
        devolve_barra();
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F10 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            abre_primeiro_menu(alvo))
          return true;
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  // The menu bar stands aside for this one key when the screen in front
  // offers it: the shortcut map then finds the screen's control alone.
  void cede_ao_da_tela(int tecla) {
    if (!janela_ || !area_ || !janela_->menuWidget() || !janela_->menuWidget()->isEnabled()) return;
    QWidget* tela = tela_em_foco(area_);
    if (!tela) return;
    const auto e_esta = [tecla](const ChaveDeAcesso& c) { return c.letra.unicode() == tecla; };
    const auto da_tela = chaves_ativas(tela);
    const auto da_barra = chaves_do_menu(janela_->menuWidget());
    if (std::none_of(da_tela.begin(), da_tela.end(), e_esta) || std::none_of(da_barra.begin(), da_barra.end(), e_esta))
      return;
    barra_cedida_ = janela_->menuWidget();
    barra_cedida_->setEnabled(false);
    // Given back once the key is dispatched, whatever becomes of it.
    QTimer::singleShot(0, this, [this] { devolve_barra(); });
  }
  void devolve_barra() {
    if (barra_cedida_) barra_cedida_->setEnabled(true);
    barra_cedida_ = nullptr;
  }
  // F10 in the main window opens its first menu; the arrows go on from there.
  bool abre_primeiro_menu(QObject* alvo) {
    auto* w = qobject_cast<QWidget*>(alvo);
    auto* barra = janela_ ? qobject_cast<QMenuBar*>(janela_->menuWidget()) : nullptr;
    if (!w || !barra || w->window() != janela_ || QApplication::activePopupWidget() || !barra->isEnabled()) return false;
    for (QAction* a : barra->actions())
      if (a->isVisible() && a->isEnabled()) {
        barra->setActiveAction(a);
        if (QMenu* m = a->menu())
          for (QAction* item : m->actions())
            if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
              m->setActiveAction(item);
              break;
            }
        return true;
      }
    return false;
  }

  QPointer<QMainWindow> janela_;
  QPointer<QMdiArea> area_;
  QPointer<QWidget> barra_cedida_;
};

}  // namespace

QChar letra_de_acesso(const QString& texto) {
  for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
    if (texto[i] != QLatin1Char('&')) continue;
    if (texto[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return texto[i + 1].toUpper();
  }
  return {};
}

std::vector<ChaveDeAcesso> chaves_da_tela(const QWidget* tela) { return chaves(tela, false); }
std::vector<ChaveDeAcesso> chaves_ativas(const QWidget* tela) { return chaves(tela, true); }

std::vector<ChaveDeAcesso> chaves_do_menu(const QWidget* barra_ou_menu) {
  std::vector<ChaveDeAcesso> r;
  if (!barra_ou_menu) return r;
  for (const QAction* a : barra_ou_menu->actions())
    if (const QChar c = letra_de_acesso(a->text()); !c.isNull() && !a->isSeparator()) r.push_back({c, a, a->text()});
  return r;
}

void resolve_chaves_de_acesso(QMainWindow* janela, QMdiArea* area) { new Resolucao(janela, area); }

}  // namespace pelorn::shell
