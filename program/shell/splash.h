// The splash window frmlogo, the program's start object. Its load runs the
// start-up checks and shows the main window disabled under it; its timer
// (every 3000 ms) opens the start window named by the personalisation,
// gives the main window back to the user and shows the orientation notice,
// once per start.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "program/data/startup.h"

class QLabel;
class QTimer;

namespace pelorn {
class SingleInstance;
}

namespace pelorn::shell {

class MainWindow;

// Which start window a value of cd_inicializacao asks for (no row: as 1,
// without placing the window at the corner).
enum class JanelaInicial { Nenhuma, Telainic, CalculoAutomatico, DarfManual };
JanelaInicial janela_inicial(bool tem_linha, std::optional<int> cd_inicializacao);

class FrmLogo : public QWidget {
  Q_OBJECT
 public:
  FrmLogo(MainWindow* principal, QWidget* parent = nullptr);
  ~FrmLogo() override;

  // Form_Load: the whole start-up up to the short-date format.
  void carrega(const AmbienteInicio& ambiente);

  // One tick of the timer. The notice is shown modally unless
  // `mostra_aviso` is false (tests). True when the handling came through.
  bool Timer1_Timer(bool mostra_aviso = true);

  QLabel* Label1;
  QTimer* Timer1;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainWindow* principal_;
  std::unique_ptr<SingleInstance> instancia_;
  bool carregado_ = false;
  bool em_tick_ = false;
};

// Holds the lock of the single running copy until the program ends.
void guarda_instancia(std::unique_ptr<SingleInstance> instancia);

}  // namespace pelorn::shell
