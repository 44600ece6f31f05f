#include "program/slip_screens/focus_tracker.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace pelorn::slip {

RastreadorFoco::RastreadorFoco(QWidget* tela, Entrada entrada, Saida saida)
    : QObject(tela), tela_(tela), entrada_(std::move(entrada)), saida_(std::move(saida)) {
  connect(qApp, &QApplication::focusChanged, this, &RastreadorFoco::foco_mudou);
}

void RastreadorFoco::foco_mudou(QWidget* antigo, QWidget* novo) {
  if (antigo && tela_->isAncestorOf(antigo) && !devolvendo_) {
    // A second move before the first check ran: the first check runs now.
    executa_pendente();
    pendente_caixa_ = antigo;
    pendente_novo_ = novo;
    ha_pendente_ = true;
    QMetaObject::invokeMethod(this, &RastreadorFoco::executa_pendente, Qt::QueuedConnection);
  }
  if (novo && tela_->isAncestorOf(novo)) entrada_(novo);
}

void RastreadorFoco::executa_pendente() {
  if (!ha_pendente_) return;
  ha_pendente_ = false;
  QPointer<QWidget> caixa = pendente_caixa_, novo = pendente_novo_;
  pendente_caixa_ = nullptr;
  pendente_novo_ = nullptr;
  if (caixa) saida_(caixa, novo);
}

void RastreadorFoco::devolve_foco(QWidget* caixa) {
  devolvendo_ = true;
  caixa->setFocus(Qt::OtherFocusReason);
  devolvendo_ = false;
  // Without an active window no focus event came: prepare the box anyway.
  if (QApplication::focusWidget() != caixa) entrada_(caixa);
}

Destino RastreadorFoco::destino(QWidget* novo, const QWidget* botao_imprimir) const {
  if (!novo || !tela_->isAncestorOf(novo)) return Destino::OutraJanela;
  if (novo == botao_imprimir) return Destino::BotaoImprimir;
  if (qobject_cast<QPushButton*>(novo)) return Destino::OutroBotao;
  if (qobject_cast<QLineEdit*>(novo)) return Destino::CaixaTexto;
  return Destino::OutroControle;
}

CursorOcupado::CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CursorOcupado::~CursorOcupado() { QApplication::restoreOverrideCursor(); }

}  // namespace pelorn::slip
