#include "splash.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>

#include "platform/desktop/short_date_format.h"
#include "platform/desktop/single_instance.h"
#include "program/shell/choice_screen.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/shell/main_window.h"
#include "orientation_notice.h"
#include "program/data/readers.h"
#include "program/screen_kit/screens.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"

namespace pelorn::shell {
namespace {
std::unique_ptr<SingleInstance>& instancia_guardada() {
  static std::unique_ptr<SingleInstance> i;
  return i;
}
}  // namespace

void guarda_instancia(std::unique_ptr<SingleInstance> instancia) { instancia_guardada() = std::move(instancia); }

JanelaInicial janela_inicial(bool tem_linha, std::optional<int> cd_inicializacao) {
  if (!tem_linha) return JanelaInicial::Telainic;
  if (!cd_inicializacao) return JanelaInicial::Nenhuma;
  switch (*cd_inicializacao) {
    case 1: return JanelaInicial::Telainic;
    case 2: return JanelaInicial::CalculoAutomatico;
    case 3: return JanelaInicial::DarfManual;
    default: return JanelaInicial::Nenhuma;
  }
}

FrmLogo::FrmLogo(MainWindow* principal, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), principal_(principal) {
  setObjectName(QStringLiteral("frmlogo"));
  setFixedSize(490, 280);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(20, 240, 450, 24);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label1->setStyleSheet(QStringLiteral("color: white;"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(3000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  Timer1->start();
  qApp->installEventFilter(this);
}

FrmLogo::~FrmLogo() {
  if (qApp) qApp->removeEventFilter(this);
}

bool FrmLogo::eventFilter(QObject* watched, QEvent* event) {
  // A modal window that waits for the user (the first-run personalisation)
  // is not left under the splash, which stays on top of everything.
  if (event->type() == QEvent::Show && watched != this && isVisible())
    if (auto* janela = qobject_cast<QWidget*>(watched); janela && janela->isWindow() && janela->isModal()) hide();
  return QWidget::eventFilter(watched, event);
}

void FrmLogo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0, 90, 50));
  g.setColorAt(1, QColor(0, 40, 25));
  p.fillRect(rect(), g);
  p.setPen(QColor(230, 200, 60));
  QFont f = font();
  f.setPixelSize(px_pontos(22));
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 70, width(), 60), Qt::AlignCenter, QStringLiteral("Pelorn Vesto Dabril"));
  f.setPixelSize(px_pontos(10));
  f.setBold(false);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 140, width(), 30), Qt::AlignCenter,
             QStringLiteral("Cálculo de acréscimos legais e preenchimento de DARF"));
}

void FrmLogo::carrega(const AmbienteInicio& ambiente) {
  instancia_ = verifica_inicio(ambiente);
  Label1->setText(QString::fromStdString(estado().versao_aplicacao));

  centraliza(this);
  show();
  raise();

  principal_->show();
  principal_->carrega();
  principal_->setEnabled(false);
  principal_->habilita_botoes(false);
  principal_->define_pasta(texto_pasta(ambiente.pasta_programa));

  verifica_formato_data(short_date_format().toStdString());
  carregado_ = true;
}

bool FrmLogo::Timer1_Timer(bool mostra_aviso) {
  // Ticks before the load has finished, during another tick or while a
  // modal window waits for the user (the first-run personalisation) come
  // back at the next tick.
  if (!carregado_ || em_tick_) return false;
  if (QApplication::activeModalWidget()) {
    hide();  // it would cover the window that waits for the user
    return false;
  }
  em_tick_ = true;
  struct Fim {
    bool& f;
    ~Fim() { f = false; }
  } fim{em_tick_};

  const auto linha = le_personalizacao();
  if (linha.falhou()) {
    mostra_erro(linha.falha());
    return false;
  }
  const bool tem_linha = linha->has_value();
  const std::optional<int> cd = tem_linha ? (*linha)->cd_inicializacao : std::nullopt;

  switch (janela_inicial(tem_linha, cd)) {
    case JanelaInicial::Telainic: {
      Telainic* t = principal_->telainic();
      mostra_filha(t);
      if (tem_linha)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(t->parentWidget())) sub->move(0, 0);
      principal_->marca_inicio(MainWindow::ItemInicio::TelaInic);
      break;
    }
    case JanelaInicial::CalculoAutomatico:
      mostra_tela(Tela::frm_5cts);
      principal_->marca_inicio(MainWindow::ItemInicio::PersCalcAut);
      break;
    case JanelaInicial::DarfManual:
      mostra_tela(Tela::Frm_darf);
      principal_->marca_inicio(MainWindow::ItemInicio::PersDarfManual);
      break;
    case JanelaInicial::Nenhuma:
      break;
  }

  QCoreApplication::processEvents();
  Timer1->stop();
  guarda_instancia(std::move(instancia_));
  hide();  // the splash is unloaded; the object goes at the end, below

  principal_->setEnabled(true);
  principal_->habilita_botoes(true);
  principal_->activateWindow();
  // The splash goes away and the main window becomes the active window:
  // its activation runs now, also where the window system activates
  // nothing by itself (the first run must show the personalisation).
  principal_->ativacao();

  if (mostra_aviso) {
    FrmOrienta aviso(principal_);
    aviso.exec();
  }
  // Where no desktop passes the activation on when the modal windows above
  // close, the keys would reach no window: the main window takes it back.
  principal_->activateWindow();
  // Deleted only now: the modal windows above run event loops of their own,
  // which would delete it under this handling.
  deleteLater();
  return true;
}

}  // namespace pelorn::shell
