// Focus events of a DARF screen: the box that gets the focus is prepared
// at once (GotFocus); the check of the box that lost it (LostFocus) is
// posted to the event loop with the control that took the focus, so its
// message boxes never run inside Qt's focus handling. A click handler runs
// the posted check first, as the check came before the click.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "program/slip_screens/focus_rules.h"

namespace pelorn::slip {

class RastreadorFoco : public QObject {
  Q_OBJECT
 public:
  using Entrada = std::function<void(QWidget* caixa)>;
  using Saida = std::function<void(QWidget* caixa, QWidget* novo)>;
  RastreadorFoco(QWidget* tela, Entrada entrada, Saida saida);

  // Runs the posted check, if any.
  void executa_pendente();
  // Gives the focus back to a refused box; the box the user had moved to
  // is not checked on the way.
  void devolve_foco(QWidget* caixa);
  // Where the focus went, as the checks see it.
  Destino destino(QWidget* novo, const QWidget* botao_imprimir) const;

 private:
  void foco_mudou(QWidget* antigo, QWidget* novo);

  QWidget* tela_;
  Entrada entrada_;
  Saida saida_;
  QPointer<QWidget> pendente_caixa_;
  QPointer<QWidget> pendente_novo_;
  bool ha_pendente_ = false;
  bool devolvendo_ = false;
};

// The busy mouse pointer for the length of an operation.
class CursorOcupado {
 public:
  CursorOcupado();
  ~CursorOcupado();
  CursorOcupado(const CursorOcupado&) = delete;
  CursorOcupado& operator=(const CursorOcupado&) = delete;
};

}  // namespace pelorn::slip
