#include "focus_tracker.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace pelorn::slip {

RastreadorFoco::RastreadorFoco(QWidget* tela, Entrada entrada, Saida saida)
    : QObject(tela), tela_(tela), entrada_(std::move(entrada)), saida_(std::move(saida)) {
  connect(qApp, &QApplication::focusChanged, this, &RastreadorFoco::foco_mudou);
}

namespace {

// The focus leaves for a while only: to a message box (or any other modal
// window) or nowhere, when the program lost the activation.
bool de_passagem(const QWidget* novo) { return !novo || novo->window()->isModal(); }

}  // namespace

void RastreadorFoco::foco_mudou(QWidget* antigo, QWidget* novo) {
  const bool entra = novo && tela_->isAncestorOf(novo);
  if (devolvendo_) {
    // A refused box taking the focus back: prepared at once, and the box
    // the user had moved to is not checked.
    if (entra) entrada_(novo);
    return;
  }
  const bool sai = antigo && tela_->isAncestorOf(antigo);
  if (!entra && de_passagem(novo)) {
    // The box keeps the focus of this screen meanwhile: it is not left.
    if (sai) retida_ = antigo;
    return;
  }
  // Back to the box that kept the focus: neither left nor entered. A focus
  // given elsewhere meanwhile arrives now: the box that kept it is left.
  QPointer<QWidget> deixada = sai ? QPointer<QWidget>(antigo) : retida_;
  retida_ = nullptr;
  if (entra && novo == deixada) return;
  if (!deixada && !entra) return;
  // A second move before the first was handled: the first goes now.
  executa_pendente();
  pendente_caixa_ = deixada;
  pendente_novo_ = novo;
  pendente_entrada_ = entra ? novo : nullptr;
  ha_pendente_ = true;
  QMetaObject::invokeMethod(this, &RastreadorFoco::executa_pendente, Qt::QueuedConnection);
}

void RastreadorFoco::executa_pendente() {
  if (!ha_pendente_) return;
  ha_pendente_ = false;
  QPointer<QWidget> caixa = pendente_caixa_, novo = pendente_novo_, alvo = pendente_entrada_;
  pendente_caixa_ = pendente_novo_ = pendente_entrada_ = nullptr;
  // LostFocus of the box left, then GotFocus of the box entered, unless the
  // check sent the focus elsewhere. A message box of the check may leave
  // the window inactive for a while: the window's own focus counts.
  if (caixa) saida_(caixa, novo);
  if (alvo && alvo->window()->focusWidget() == alvo) entrada_(alvo);
}

bool RastreadorFoco::toma_foco(QWidget* botao) {
  if (tela_->focusWidget() != botao) botao->setFocus(Qt::ShortcutFocusReason);
  executa_pendente();
  return tela_->focusWidget() == botao;
}

void RastreadorFoco::devolve_foco(QWidget* caixa) {
  // A box that kept the focus while a message box was open has it still.
  const bool ja_tinha = retida_ == caixa;
  devolvendo_ = true;
  caixa->setFocus(Qt::OtherFocusReason);
  devolvendo_ = false;
  if (QApplication::focusWidget() == caixa) return;
  // Without an active window no focus event came: the box is prepared now
  // and counts as holding the focus until the window is active again.
  retida_ = caixa;
  if (!ja_tinha) entrada_(caixa);
}

Destino RastreadorFoco::destino(QWidget* novo, const QWidget* botao_imprimir) const {
  if (!novo || !tela_->isAncestorOf(novo)) return Destino::OutraJanela;
  if (novo == botao_imprimir) return Destino::BotaoImprimir;
  if (qobject_cast<QPushButton*>(novo)) return Destino::OutroBotao;
  if (qobject_cast<QLineEdit*>(novo)) return Destino::CaixaTexto;
  return Destino::OutroControle;
}

bool tecla_de_tabulacao(const QKeyEvent& tecla) {
  return tecla.key() == Qt::Key_Tab || tecla.key() == Qt::Key_Backtab;
}

CursorOcupado::CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CursorOcupado::~CursorOcupado() { QApplication::restoreOverrideCursor(); }

}  // namespace pelorn::slip
