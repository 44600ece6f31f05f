// The focus handling of every screen and dialog. A screen hands the tracker
// its table of boxes, each with its handling on entering and on leaving,
// and its commands. The leave handling of a box (with the control that took
// the focus) is posted to the event loop, so no message box runs inside
// Qt's focus handling; a command runs the posted handling before it acts.
//
// What counts as a move of the focus: a message box or any other modal
// window taking the focus for a while, a popup list, or the program losing
// the activation is none; the box keeps the focus meanwhile. A focus given
// while the window was inactive counts as a move once the window is active
// again; a command clicked meanwhile handles that move first. A box left
// for another screen of the same window, or whose screen is hidden before
// its leave handling runs, is not checked, and no focus is given back into
// a hidden screen; a focus moved while the screen is hidden enters and
// leaves nothing. When a modal
// window that took the focus closes and no window has the activation, the
// window it was opened over takes it back. A box that is disabled by the
// time its leave handling runs cannot be corrected and is not checked.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

class QAbstractButton;
class QKeyEvent;

namespace pelorn::shell {

class PassagemDeFoco;

class RastreadorFoco : public QObject {
  Q_OBJECT
  friend class PassagemDeFoco;

 public:
  // One box of a screen's table. Either handler may be empty.
  struct Caixa {
    QWidget* caixa;
    std::function<void()> entra;                   // the box got the focus
    std::function<void(QWidget* destino)> sai;     // the box lost it to `destino`
  };
  struct Regras {
    std::vector<Caixa> caixas;
    // When the entering handling runs: at once (true), or posted after the
    // leave handling of the box left (false), and then only when the box
    // still has the focus.
    bool entrada_imediata = false;
    // A focus taken by the activation of another window of the same
    // program (another screen of the main window) is no move either.
    bool ativacao_nao_move = false;
  };

  RastreadorFoco(QWidget* tela, Regras regras);

  // Runs every posted handling now.
  void executa_pendentes();
  // A command's click: the command takes the focus as a click does (also
  // when its access key or Enter started it, which move no focus), the
  // leave handling of the box left runs, and the command acts only when
  // the focus stayed on it (a refused box has it again).
  void comando(QAbstractButton* botao, std::function<void()> acao);
  // The same step for a command wired by the screen itself; false when the
  // command must not act.
  bool toma_foco(QWidget* botao);
  // Gives the focus back to a refused box: it is entered again, and the box
  // the user had moved to is not left on the way.
  void devolve_foco(QWidget* caixa);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  struct Pendente {
    QPointer<QWidget> caixa;    // the box left (none when only entering)
    QPointer<QWidget> destino;  // the control that took the focus
    QPointer<QWidget> entrada;  // the box entered (posted entering)
  };
  const Caixa* regra(const QWidget* w) const;
  void foco_mudou(QWidget* antigo, QWidget* novo);
  void executa_um();
  bool de_passagem(const QWidget* antigo, const QWidget* novo) const;
  bool saiu_da_tela(const Pendente& p) const;
  void vigia(QWidget* janela);
  bool modal_vigiado(const QObject* janela);
  void reativa(const QPointer<QWidget>& modal);
  void termina_passagem(QWidget* antes);

  QWidget* tela_;
  Regras regras_;
  std::deque<Pendente> pendentes_;
  // The box that had the focus when a message box took it, or that was
  // given the focus while the window was inactive.
  QPointer<QWidget> retida_;
  // The modal windows open over this screen meanwhile.
  std::vector<QPointer<QWidget>> modais_;
  // The control that had the focus before the move being signalled.
  QPointer<QWidget> ultimo_foco_;
  // The reason of the last focus-out of a box, read as the move arrives.
  int razao_saida_ = -1;
  bool devolvendo_ = false;
  bool mudou_ = false;
  int em_passagem_ = 0;
};

// A window shown or hidden by the program: on the way the toolkit may hand
// the focus to controls the user never went to (one it remembers from an
// earlier visit, the next one in the chain). While an instance lives, no
// box of a screen inside `janela` is entered or left; when it ends, the
// focus counts as having gone straight from the control that had it at the
// start to the one that has it then. A screen hidden meanwhile has its
// boxes left unchecked, as by any hiding.
class PassagemDeFoco {
 public:
  explicit PassagemDeFoco(QWidget* janela);
  ~PassagemDeFoco();
  PassagemDeFoco(const PassagemDeFoco&) = delete;
  PassagemDeFoco& operator=(const PassagemDeFoco&) = delete;

 private:
  std::vector<QPointer<RastreadorFoco>> rastreadores_;
  QPointer<QWidget> antes_;
};

// The focus of a window across its menu bar. The bar holds the focus only
// while one of its menus is open or marked from the keyboard; once it
// rests, the control that had the focus before it gets it back: the toolkit
// remembers that control only for the first menu opened, and a second one
// opened by its access key while the bar is marked (Alt+U, Esc, Alt+A, Esc,
// Esc) left the focus on the bar, where a screen reader says nothing and
// Tab goes on to another screen. Where that control is gone (hidden,
// disabled, in another window), `outra_tela` gives the focus to the screen
// in front.
void devolve_foco_apos_os_menus(QWidget* janela, std::function<void()> outra_tela);

// Tab and Shift+Tab move the focus along the tab order; they are no typing.
bool tecla_de_tabulacao(const QKeyEvent& tecla);

}  // namespace pelorn::shell
