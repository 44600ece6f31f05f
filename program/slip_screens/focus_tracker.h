// Focus events of a DARF screen: the check of the box that lost the focus
// (LostFocus, with the control that took it) and then the preparing of the
// box that got it (GotFocus) are posted to the event loop together, so no
// message box runs inside Qt's focus handling and the order is the desktop
// runtime's. A click handler runs the posted work first, as it came before
// the click. A message box taking the focus for a while is no move: the
// box keeps it, and a focus given while the window was inactive counts as
// a move when the window is active again.
#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "focus_rules.h"

namespace pelorn::slip {

class RastreadorFoco : public QObject {
  Q_OBJECT
 public:
  using Entrada = std::function<void(QWidget* caixa)>;
  using Saida = std::function<void(QWidget* caixa, QWidget* novo)>;
  RastreadorFoco(QWidget* tela, Entrada entrada, Saida saida);

  // Runs the posted check, if any.
  void executa_pendente();
  // Before a command acts: a command started without the focus moving (its
  // access key) takes the focus as a click does, so that the box left is
  // checked first. False when a check refused its box, which then has the
  // focus again; the command then does not act.
  bool toma_foco(QWidget* botao);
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
  QPointer<QWidget> pendente_entrada_;
  // The box that had the focus when a message box took it, or that was
  // given the focus while the window was inactive.
  QPointer<QWidget> retida_;
  bool ha_pendente_ = false;
  bool devolvendo_ = false;
};

// Tab and Shift+Tab move the focus along the tab order; they are no
// typing (a full first remark line passes them on unchanged).
bool tecla_de_tabulacao(const QKeyEvent& tecla);

// The busy mouse pointer for the length of an operation.
class CursorOcupado {
 public:
  CursorOcupado();
  ~CursorOcupado();
  CursorOcupado(const CursorOcupado&) = delete;
  CursorOcupado& operator=(const CursorOcupado&) = delete;
};

}  // namespace pelorn::slip
