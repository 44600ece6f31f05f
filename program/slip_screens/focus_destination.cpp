#include "focus_destination.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace pelorn::slip {

Destino destino_do_foco(const QWidget* tela, QWidget* novo, const QWidget* botao_imprimir) {
  if (!novo || !tela->isAncestorOf(novo)) return Destino::OutraJanela;
  if (novo == botao_imprimir) return Destino::BotaoImprimir;
  if (qobject_cast<QPushButton*>(novo)) return Destino::OutroBotao;
  if (qobject_cast<QLineEdit*>(novo)) return Destino::CaixaTexto;
  return Destino::OutroControle;
}

shell::RastreadorFoco::Regras regras_de_foco(QWidget* tela, const std::function<void(QWidget*)>& entrada,
                                             const std::function<void(QWidget*, QWidget*)>& saida) {
  shell::RastreadorFoco::Regras r;
  for (QLineEdit* caixa : tela->findChildren<QLineEdit*>())
    r.caixas.push_back({caixa, [entrada, caixa] { entrada(caixa); },
                        [saida, caixa](QWidget* destino) { saida(caixa, destino); }});
  return r;
}

CursorOcupado::CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CursorOcupado::~CursorOcupado() { QApplication::restoreOverrideCursor(); }

}  // namespace pelorn::slip
