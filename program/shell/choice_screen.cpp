#include "program/shell/choice_screen.h"

#include <QApplication>
#include <algorithm>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "program/screen_kit/help_topics.h"
#include "program/screen_kit/screens.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"
#include "wrapping_option.h"

namespace pelorn::shell {
namespace {

// The two choices are each a stop of Tab, so that Tab alone says both; the
// arrows go from one to the other as in any group of options (which the
// toolkit otherwise makes one stop of Tab, the option last entered).
class Escolha : public OpcaoComQuebra {
 public:
  using OpcaoComQuebra::OpcaoComQuebra;

 protected:
  void focusInEvent(QFocusEvent* evento) override {
    OpcaoComQuebra::focusInEvent(evento);
    for (auto* outra : parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      outra->setFocusPolicy(Qt::StrongFocus);
  }
};

}  // namespace

Telainic::Telainic(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Telainic"));
  setWindowTitle(QString());
  setAccessibleName(QStringLiteral("Tela Inicial"));

  auto* frame1 = new QFrame(this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  frame1->setFrameShape(QFrame::StyledPanel);
  frame1->setGeometry(tw(120, 120, 10815, 1575));
  Opt1Telainic = new Escolha(
      QStringLiteral("1- Cálculo dos Acréscimos Legais dos Tributos e Contribuições administrados pela Talvora "
                     "Quendir do Brasil  e respectiva emissão de DARF."),
      frame1);
  Opt1Telainic->setObjectName(QStringLiteral("Opt1Telainic"));
  Opt1Telainic->setGeometry(tw(120, 240, 10575, 495));
  Opt2Telainic = new Escolha(
      QStringLiteral("2- Preenchimento de DARF pelo próprio contribuinte para as demais Receitas não contempladas "
                     "na opção 1."),
      frame1);
  Opt2Telainic->setObjectName(QStringLiteral("Opt2Telainic"));
  Opt2Telainic->setGeometry(tw(120, 960, 10335, 495));

  auto negrito = [](QLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  };
  auto* atencao = new QLabel(QStringLiteral("ATENÇÃO:"), this);
  atencao->setObjectName(QStringLiteral("LblAtencao"));
  negrito(atencao);
  auto* label1 = new QLabel(QStringLiteral(" Esta versão emite DARF com "), this);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* codigo = new QLabel(QStringLiteral("código de barras."), this);
  codigo->setObjectName(QStringLiteral("LblCodigo"));
  negrito(codigo);
  CmdContinuar = new QPushButton(QStringLiteral("&Continuar"), this);
  CmdContinuar->setObjectName(QStringLiteral("CmdContinuar"));
  // Enter on the button goes on, as the space bar does.
  CmdContinuar->setAutoDefault(true);

  // Load: the window is as wide as the frame plus three times its left
  // margin and half as high as the screen; the line of labels and the
  // button are centred.
  // A label is never narrower than its text, so the line is not cut.
  const int largura = 10815 + 3 * 120;
  auto largura_rotulo = [](QLabel* l, int twips) {
    return std::max(px(twips), l->fontMetrics().horizontalAdvance(l->text()) + 2);
  };
  const int w_atencao = largura_rotulo(atencao, 975);
  const int w_label1 = largura_rotulo(label1, 2175);
  const int w_codigo = largura_rotulo(codigo, 1575);
  const int l1 = (px(largura) - w_label1) / 2;
  label1->setGeometry(l1, px(1920), w_label1, px(255));
  atencao->setGeometry(l1 - w_atencao, px(1920), w_atencao, px(255));
  codigo->setGeometry(l1 + w_label1, px(1920), w_codigo, px(255));
  CmdContinuar->setGeometry(tw((largura - 1455) / 2, 2400, 1455, 375));
  const QScreen* tela = QGuiApplication::primaryScreen();
  setFixedSize(px(largura), tela ? tela->geometry().height() / 2 : px(4000));
  move(0, 0);

  estado().tela_atual = 2;
  Opt1Telainic->setProperty("help_topic", ajuda::kCalculoAutomatico);
  Opt2Telainic->setProperty("help_topic", ajuda::kDarfManual);

  connect(CmdContinuar, &QPushButton::clicked, this, &Telainic::CmdContinuar_Click);
  // The screen "Continuar" opens, said with it by a screen reader: with no
  // choice made, the manual DARF.
  const auto descreve_continuar = [this] {
    CmdContinuar->setAccessibleDescription(Opt1Telainic->isChecked() ? QStringLiteral("Abre o Cálculo Automático")
                                                                     : QStringLiteral("Abre o Preenchimento de DARF"));
  };
  descreve_continuar();
  connect(Opt1Telainic, &QRadioButton::toggled, this, descreve_continuar);
  Opt1Telainic->installEventFilter(this);
  Opt2Telainic->installEventFilter(this);
}

void Telainic::abre_calculo() {
  esconde_tela(Tela::Frm_darf);
  mostra_tela(Tela::frm_5cts);
}

void Telainic::abre_darf_manual() {
  esconde_tela(Tela::frm_5cts);
  mostra_tela(Tela::Frm_darf);
}

void Telainic::CmdContinuar_Click() {
  if (Opt1Telainic->isChecked()) {
    abre_calculo();
    QCoreApplication::processEvents();
    if (QWidget* w = tela_existente(Tela::frm_5cts)) mostra_filha(w);  // to the front
  } else {
    abre_darf_manual();
  }
}

bool Telainic::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == Opt1Telainic) abre_calculo();
    else if (watched == Opt2Telainic) abre_darf_manual();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pelorn::shell
