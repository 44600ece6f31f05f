// Where the focus went when a box of a DARF screen was left, as the checks
// of focus_rules.h see it, and the focus table both screens hand the
// shell's focus tracker: every text box, entered and left through the
// screen's own handlers.
#pragma once

#include <QWidget>
#include <functional>

#include "program/screen_kit/focus_tracker.h"
#include "focus_rules.h"

namespace pelorn::slip {

Destino destino_do_foco(const QWidget* tela, QWidget* novo, const QWidget* botao_imprimir);

shell::RastreadorFoco::Regras regras_de_foco(QWidget* tela, const std::function<void(QWidget*)>& entrada,
                                             const std::function<void(QWidget*, QWidget*)>& saida);

// The busy mouse pointer for the length of an operation.
class CursorOcupado {
 public:
  CursorOcupado();
  ~CursorOcupado();
  CursorOcupado(const CursorOcupado&) = delete;
  CursorOcupado& operator=(const CursorOcupado&) = delete;
};

}  // namespace pelorn::slip
