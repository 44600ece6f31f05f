#include "program/screen_kit/focus_tracker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

#include "platform/desktop/screen_reader.h"
#include "platform/desktop/window_activation.h"

namespace pelorn::shell {

RastreadorFoco::RastreadorFoco(QWidget* tela, Regras regras)
    : QObject(tela), tela_(tela), regras_(std::move(regras)) {
  for (const Caixa& c : regras_.caixas) c.caixa->installEventFilter(this);
  tela_->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &RastreadorFoco::foco_mudou);
  pass_text_changes_of_focus_only();
}

const RastreadorFoco::Caixa* RastreadorFoco::regra(const QWidget* w) const {
  if (!w) return nullptr;
  for (const Caixa& c : regras_.caixas)
    if (c.caixa == w) return &c;
  return nullptr;
}

bool RastreadorFoco::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == tela_) {
    // A screen hidden leaves its boxes unchecked: their checks run again
    // when the user comes back to them, or by the commands.
    if (evento->type() == QEvent::Hide) {
      pendentes_.clear();
      retida_ = nullptr;
    }
    return QObject::eventFilter(objeto, evento);
  }
  if (evento->type() == QEvent::Hide && modal_vigiado(objeto)) {
    objeto->removeEventFilter(this);
    QMetaObject::invokeMethod(
        this, [this, modal = QPointer<QWidget>(static_cast<QWidget*>(objeto))] { reativa(modal); },
        Qt::QueuedConnection);
  } else if (evento->type() == QEvent::FocusOut) {
    razao_saida_ = static_cast<QFocusEvent*>(evento)->reason();
  } else if (evento->type() == QEvent::FocusIn && regras_.entrada_imediata && !devolvendo_ && !em_passagem_ &&
             tela_->isVisible()) {
    // Entered before the box's own handling of the event (a Tab selects the
    // whole text after the box was prepared). Coming back to the box that
    // kept the focus enters nothing.
    auto* caixa = static_cast<QWidget*>(objeto);
    const bool vinha_da_tela = ultimo_foco_ && tela_->isAncestorOf(ultimo_foco_);
    const QWidget* deixada = vinha_da_tela ? ultimo_foco_.data() : retida_.data();
    // The screen reader is told of the box once it is prepared.
    if (caixa != deixada)
      if (const Caixa* r = regra(caixa); r && r->entra) {
        const PreparingForFocus preparando(caixa);
        r->entra();
      }
  }
  return QObject::eventFilter(objeto, evento);
}

// The focus leaves for a while only: to a message box (or any other modal
// window), to a popup list, or nowhere, when the program lost the
// activation; on request also to another window activated meanwhile.
bool RastreadorFoco::de_passagem(const QWidget* antigo, const QWidget* novo) const {
  if (!novo || novo->window()->isModal() || novo->window()->windowType() == Qt::Popup) return true;
  return regras_.ativacao_nao_move && regra(antigo) && razao_saida_ == Qt::ActiveWindowFocusReason;
}

void RastreadorFoco::foco_mudou(QWidget* antigo, QWidget* novo) {
  mudou_ = true;
  ultimo_foco_ = novo;
  // The toolkit passing the focus on while a window is shown or hidden, or
  // moving it inside a hidden screen: nothing the user did.
  if (em_passagem_ || !tela_->isVisible()) return;
  const bool entra = novo && tela_->isAncestorOf(novo);
  if (devolvendo_) {
    // A refused box taking the focus back: prepared at once, and the box
    // the user had moved to is not left.
    if (const Caixa* r = entra ? regra(novo) : nullptr; r && r->entra) {
      const PreparingForFocus preparando(novo);
      r->entra();
    }
    return;
  }
  const bool sai = antigo && tela_->isAncestorOf(antigo);
  if (!entra && (de_passagem(antigo, novo) || (regras_.ativacao_nao_move && !sai && retida_))) {
    // The box keeps the focus of this screen meanwhile: it is not left.
    if (sai) retida_ = antigo;
    vigia(novo ? novo->window() : QApplication::activeWindow());
    return;
  }
  // Back to the box that kept the focus: neither left nor entered. A focus
  // given elsewhere meanwhile arrives now: the box that kept it is left.
  QPointer<QWidget> deixada = sai ? QPointer<QWidget>(antigo) : retida_;
  retida_ = nullptr;
  if (entra && novo == deixada) return;
  Pendente p;
  if (regra(deixada)) p.caixa = deixada;
  p.destino = novo;
  if (entra && !regras_.entrada_imediata && regra(novo)) p.entrada = novo;
  if (!p.caixa && !p.entrada) return;
  pendentes_.push_back(p);
  QMetaObject::invokeMethod(this, &RastreadorFoco::executa_um, Qt::QueuedConnection);
}

// A modal window that took the focus from this screen (a message box may
// hold no focus widget of its own: then it is the active window).
void RastreadorFoco::vigia(QWidget* janela) {
  if (!janela || janela == tela_->window() || !janela->isModal() || modal_vigiado(janela)) return;
  modais_.emplace_back(janela);
  janela->installEventFilter(this);
}

bool RastreadorFoco::modal_vigiado(const QObject* janela) {
  std::erase_if(modais_, [](const QPointer<QWidget>& m) { return m.isNull(); });
  return std::ranges::any_of(modais_, [janela](const QPointer<QWidget>& m) { return m.data() == janela; });
}

// A modal window closed. Without a desktop that passes the activation on,
// no window has it now, and keys still reach this screen's window where no
// focus move would be seen: the window the modal window was opened over
// takes the activation back.
void RastreadorFoco::reativa(const QPointer<QWidget>& modal) {
  std::erase(modais_, modal);
  QWidget* ativa = QApplication::activeWindow();
  if ((ativa && ativa != modal && ativa->isVisible()) || !retida_ || !tela_->isVisible()) return;
  // Another modal window still open takes it instead.
  if (QWidget* aberta = QApplication::activeModalWidget(); aberta && aberta != tela_->window()) return;
  take_activation_back(tela_->window());
}

void RastreadorFoco::executa_um() {
  if (pendentes_.empty()) return;
  const Pendente p = pendentes_.front();
  pendentes_.pop_front();
  // The leave handling of the box left, then the entering of the box
  // entered, unless the leave handling sent the focus elsewhere. A message
  // box may leave the window inactive for a while: the window's own focus
  // counts.
  if (p.caixa && p.caixa->isEnabled() && !saiu_da_tela(p))
    if (const Caixa* r = regra(p.caixa); r && r->sai) r->sai(p.destino);
  if (p.entrada && p.entrada->window()->focusWidget() == p.entrada)
    if (const Caixa* r = regra(p.entrada); r && r->entra) r->entra();
}

// A box left for another screen, or of a screen hidden meanwhile, is not
// checked: the other screen is the one in use now, and a refusal would
// take the focus back into a screen the user left.
bool RastreadorFoco::saiu_da_tela(const Pendente& p) const {
  if (!tela_->isVisible()) return true;
  return p.destino && !tela_->isAncestorOf(p.destino) && p.destino->window() == tela_->window();
}

void RastreadorFoco::executa_pendentes() {
  while (!pendentes_.empty()) executa_um();
}

bool RastreadorFoco::toma_foco(QWidget* botao) {
  // A box that kept the focus while the window was inactive has been left
  // for the command also when a click gave the command the focus unseen.
  QWidget* antes = retida_ ? retida_.data() : tela_->focusWidget();
  if (antes != botao) {
    mudou_ = false;
    botao->setFocus(Qt::ShortcutFocusReason);
    // Without an active window no focus change is signalled.
    if (!mudou_ && QApplication::focusWidget() != botao) foco_mudou(antes, botao);
  }
  executa_pendentes();
  return tela_->focusWidget() == botao;
}

void RastreadorFoco::comando(QAbstractButton* botao, std::function<void()> acao) {
  connect(botao, &QAbstractButton::clicked, this, [this, botao, acao = std::move(acao)] {
    if (toma_foco(botao)) acao();
  });
}

void RastreadorFoco::devolve_foco(QWidget* caixa) {
  // Never into a screen that is no longer shown: the keys would go on
  // typing into it unseen.
  if (!tela_->isVisible()) return;
  // A box that kept the focus while a message box was open has it still.
  const bool ja_tinha = retida_ == caixa;
  devolvendo_ = true;
  caixa->setFocus(Qt::OtherFocusReason);
  devolvendo_ = false;
  if (QApplication::focusWidget() == caixa) return;
  // Without an active window no focus event came: the box is prepared now
  // and counts as holding the focus until the window is active again (the
  // focus signalled last is no longer the one it comes back from).
  retida_ = caixa;
  ultimo_foco_ = nullptr;
  if (!ja_tinha)
    if (const Caixa* r = regra(caixa); r && r->entra) r->entra();
}

// The end of a passage: the one move it stands for.
void RastreadorFoco::termina_passagem(QWidget* antes) {
  QWidget* agora = QApplication::focusWidget();
  ultimo_foco_ = antes;
  if (!tela_->isVisible()) {
    pendentes_.clear();
    retida_ = nullptr;
    return;
  }
  if (agora == antes) return;
  // Entered as the toolkit's own focus event would have entered it.
  const bool veio_da_tela = antes && tela_->isAncestorOf(antes);
  const QWidget* deixada = veio_da_tela ? antes : retida_.data();
  if (regras_.entrada_imediata && agora && tela_->isAncestorOf(agora) && agora != deixada)
    if (const Caixa* r = regra(agora); r && r->entra) r->entra();
  foco_mudou(antes, agora);
}

PassagemDeFoco::PassagemDeFoco(QWidget* janela) : antes_(QApplication::focusWidget()) {
  if (!janela) return;
  for (RastreadorFoco* r : janela->findChildren<RastreadorFoco*>()) {
    ++r->em_passagem_;
    rastreadores_.emplace_back(r);
  }
}

PassagemDeFoco::~PassagemDeFoco() {
  for (const QPointer<RastreadorFoco>& r : rastreadores_)
    if (r && --r->em_passagem_ == 0) r->termina_passagem(antes_);
}

namespace {

class FocoAposMenus : public QObject {
 public:
  FocoAposMenus(QWidget* janela, std::function<void()> outra_tela)
      : QObject(janela), janela_(janela), outra_tela_(std::move(outra_tela)) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
      if (!agora || agora != barra()) return;
      if (antes && antes != agora && !qobject_cast<QMenu*>(antes)) foco_antes_da_barra_ = antes;
      devolve_depois();
    });
  }
  ~FocoAposMenus() override {
    if (qApp) qApp->removeEventFilter(this);
  }

 protected:
  // A menu closed (Esc, Left and Right between the menus), or a key on the
  // marked bar (a second Esc): the bar may rest now.
  bool eventFilter(QObject* alvo, QEvent* e) override {
    if ((e->type() == QEvent::Hide && qobject_cast<QMenu*>(alvo)) ||
        (e->type() == QEvent::KeyPress && alvo == barra() && barra()))
      devolve_depois();
    return false;
  }

 private:
  QMenuBar* barra() const {
    auto* principal = qobject_cast<QMainWindow*>(janela_.data());
    return principal ? qobject_cast<QMenuBar*>(principal->menuWidget()) : nullptr;
  }

  void devolve_depois() {
    QTimer::singleShot(0, this, [this] { devolve(); });
  }
  void devolve() {
    QMenuBar* b = barra();
    if (!b || QApplication::focusWidget() != b || QApplication::activePopupWidget() || b->activeAction()) return;
    if (QWidget* antes = foco_antes_da_barra_;
        antes && antes->isVisible() && antes->isEnabled() && antes->window() == janela_)
      return antes->setFocus(Qt::MenuBarFocusReason);
    if (outra_tela_) outra_tela_();
  }

  QPointer<QWidget> janela_;
  std::function<void()> outra_tela_;
  QPointer<QWidget> foco_antes_da_barra_;
};

}  // namespace

void devolve_foco_apos_os_menus(QWidget* janela, std::function<void()> outra_tela) {
  new FocoAposMenus(janela, std::move(outra_tela));
}

bool tecla_de_tabulacao(const QKeyEvent& tecla) {
  return tecla.key() == Qt::Key_Tab || tecla.key() == Qt::Key_Backtab;
}

}  // namespace pelorn::shell
