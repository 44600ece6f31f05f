#include "program/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "file_dialog_names.h"
#include "platform/desktop/calculator.h"
#include "platform/desktop/help_viewer.h"
#include "platform/desktop/printer_setup_dialog.h"
#include "platform/desktop/qt_messages.h"
#include "platform/desktop/save_wait_box.h"
#include "platform/desktop/screen_reader.h"
#include "platform/desktop/web_pages.h"
#include "platform/desktop/window_activation.h"
#include "platform/messages.h"
#include "platform/texts.h"
#include "about_box.h"
#include "program/shell/choice_screen.h"
#include "program/data/database_access.h"
#include "program/screen_kit/focus_tracker.h"
#include "program/screen_kit/help_topics.h"
#include "index_listing_dialog.h"
#include "municipality_chooser.h"
#include "personalisation.h"
#include "program/screen_kit/printer_check.h"
#include "program/data/readers.h"
#include "program/screen_kit/revenue_lookup.h"
#include "program/screen_kit/screens.h"
#include "selic_update_dialog.h"
#include "program/selic/selic_update.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"
#include "work_area.h"
#include "access_keys.h"

namespace pelorn::shell {

// Time for the window manager to answer a window shown or closed (the
// toolkit itself waits 400 ms for a focus that may follow a loss).
constexpr int kRespostaDoDesktop = 600;  // milliseconds

const char* const kPaginaContato = "https://www.tzv.gov.br/dvssl/atbhe/falecon/comum/asp/env_msg.asp?id=142";

namespace {

QPointer<MainWindow>& instancia() {
  static QPointer<MainWindow> w;
  return w;
}

HelpFiles arquivos_ajuda() {
  return HelpFiles(QString::fromStdString(estado().pasta_programa) + QStringLiteral("/help"));
}

// The help topic of a widget or of the nearest of its parents that has one.
int topico_de(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const QVariant t = w->property("help_topic");
    if (t.isValid() && t.toInt() > 0) return t.toInt();
  }
  return 0;
}

// The modal window open, else the main window.
QWidget* janela_em_uso(QWidget* principal) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->isVisible() ? modal : principal;
}

// A bitmap strip under the toolbar.
class Logo : public QWidget {
 public:
  explicit Logo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("logo"));
    setFixedHeight(48);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, QColor(0, 70, 40));
    g.setColorAt(1, QColor(0, 120, 70));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPixelSize(px_pontos(16));
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Pelorn Vesto Dabril"));
  }
};

// Pictures of the toolbar buttons where the desktop offers no icon theme.
enum class Desenho { Tesoura, Copias, Prancheta, Calculadora, Envelope, Ajuda };

QIcon icone_desenhado(Desenho d) {
  constexpr int kLado = 24;
  QPixmap pm(kLado, kLado);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tinta(40, 40, 40), papel(Qt::white), azul(30, 90, 170);
  p.setPen(QPen(tinta, 1.5));
  auto folha = [&](QRectF r) {
    p.setBrush(papel);
    p.drawRect(r);
    for (double y = r.top() + 4; y < r.bottom() - 2; y += 3) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
  };
  switch (d) {
    case Desenho::Tesoura:
      p.drawLine(QPointF(7, 3), QPointF(15, 17));
      p.drawLine(QPointF(17, 3), QPointF(9, 17));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(azul, 2));
      p.drawEllipse(QPointF(7, 19), 3.2, 3.2);
      p.drawEllipse(QPointF(17, 19), 3.2, 3.2);
      break;
    case Desenho::Copias:
      folha(QRectF(3.5, 2.5, 12, 14));
      folha(QRectF(8.5, 7.5, 12, 14));
      break;
    case Desenho::Prancheta:
      p.setBrush(QColor(170, 120, 60));
      p.drawRoundedRect(QRectF(4.5, 3.5, 15, 18), 2, 2);
      folha(QRectF(7.5, 6.5, 9, 12));
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(QRectF(9, 2, 6, 3));
      break;
    case Desenho::Calculadora:
      p.setBrush(QColor(220, 220, 220));
      p.drawRoundedRect(QRectF(5.5, 2.5, 13, 19), 2, 2);
      p.setBrush(QColor(190, 220, 190));
      p.drawRect(QRectF(7.5, 4.5, 9, 4));
      p.setPen(Qt::NoPen);
      p.setBrush(tinta);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p.drawRect(QRectF(8 + j * 3, 11 + i * 3, 2, 2));
      break;
    case Desenho::Envelope:
      p.setBrush(papel);
      p.drawRect(QRectF(2.5, 6.5, 19, 12));
      p.drawLine(QPointF(2.5, 6.5), QPointF(12, 13));
      p.drawLine(QPointF(21.5, 6.5), QPointF(12, 13));
      break;
    case Desenho::Ajuda: {
      p.setPen(Qt::NoPen);
      p.setBrush(azul);
      p.drawEllipse(QRectF(2, 2, 20, 20));
      QFont f;
      f.setPixelSize(15);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
  }
  p.end();
  return QIcon(pm);
}

}  // namespace

MainWindow* janela_principal() { return instancia(); }

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  instancia() = this;
  setObjectName(QStringLiteral("MDIpelorn"));
  setWindowTitle(QStringLiteral("Pelorn Vesto Dabril"));
  // The working screens are laid out for a frame that fills the screen,
  // also where no window manager maximises it.
  if (const QScreen* tela = QGuiApplication::primaryScreen()) setGeometry(tela->availableGeometry());
  else resize(800, 600);
  setWindowState(Qt::WindowMaximized);

  auto* centro = new QWidget(this);
  auto* layout = new QVBoxLayout(centro);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new Logo(centro));
  area_ = new QMdiArea(centro);
  area_->setObjectName(QStringLiteral("areaFilhas"));
  layout->addWidget(area_, 1);
  setCentralWidget(centro);
  define_area_filhas(area_);
  prepara_area_de_trabalho(area_);

  monta_menus();
  monta_barra();
  // Before the access keys' settling: its give-back, posted as a key
  // reaches the menu bar, then runs after the bar that stood aside for a
  // key is enabled again.
  devolve_foco_apos_os_menus(this, [this] {
    if (QMdiSubWindow* sub = area_->activeSubWindow(); sub && sub->widget()) foca_janela(sub->widget());
  });
  resolve_chaves_de_acesso(this, area_);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("bstatus"));
  lblPath_ = new QLabel(status);
  lblPath_->setObjectName(QStringLiteral("lblPath"));
  relogio_ = new QLabel(status);
  relogio_->setObjectName(QStringLiteral("Lbl_Txt_Dt_Corrente"));
  relogio_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The clock is read when the user looks at it: the screen reader is not
  // told of it every second.
  keep_changes_from_screen_reader(relogio_);
  status->addWidget(lblPath_, 1);
  status->addPermanentWidget(relogio_);
  setStatusBar(status);
  show_screen_reader_notices_in(status);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &MainWindow::atualiza_relogio);
  timer1_->start();

  qApp->installEventFilter(this);
  nomeia_dialogos_de_arquivo(this);
}

MainWindow::~MainWindow() {
  if (qApp) qApp->removeEventFilter(this);
}

QAction* MainWindow::acao(const char* nome) const { return findChild<QAction*>(QString::fromLatin1(nome)); }

void MainWindow::monta_menus() {
  QMenuBar* barra = menuBar();
  auto menu = [&](QMenu* pai, const char* nome, const QString& texto) {
    QMenu* m = pai ? pai->addMenu(texto) : barra->addMenu(texto);
    m->setObjectName(QString::fromLatin1(nome));
    m->setAccessibleName(QString(texto).remove(QLatin1Char('&')).trimmed());
    m->menuAction()->setObjectName(QString::fromLatin1(nome));
    return m;
  };
  auto item = [&](QMenu* m, const char* nome, const QString& texto, int topico, auto&& acao) {
    QAction* a = m->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    if (topico) a->setProperty("help_topic", topico);
    connect(a, &QAction::triggered, this, acao);
    return a;
  };
  auto separador = [&](QMenu* m, const char* nome) { m->addSeparator()->setObjectName(QString::fromLatin1(nome)); };

  QMenu* arquivo = menu(nullptr, "bmarquivo", QStringLiteral("&Arquivo"));
  // The calculation kept as a file.
  item(arquivo, "bmabrircalculo", QStringLiteral("A&brir cálculo..."), ajuda::kSalvarAbrirCalculo,
       [this] { abre_calculo(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  item(arquivo, "bmsalvarcalculo", QStringLiteral("&Salvar cálculo..."), ajuda::kSalvarAbrirCalculo,
       [this] { salva_calculo(false); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  item(arquivo, "bmsalvarcalculocomo", QStringLiteral("Salvar cálculo co&mo..."), ajuda::kSalvarAbrirCalculo,
       [this] { salva_calculo(true); });
  separador(arquivo, "bmdivcalculo");
  item(arquivo, "bmexportarplanilha", QStringLiteral("&Exportar para planilha..."), ajuda::kExportarPlanilha,
       [this] { exporta_planilha(); });
  separador(arquivo, "bmdivexportar");
  item(arquivo, "bmconfigurarimpressora", QStringLiteral("&Configurar impressão..."), ajuda::kConfigurarImpressao,
       [this] { configura_impressora(); });
  separador(arquivo, "bmdiv3");
  item(arquivo, "bmsair", QStringLiteral("Sai&r"), 0, [this] { sair(); });

  QMenu* editar = menu(nullptr, "bmeditar", QStringLiteral("&Editar"));
  item(editar, "bmrecortar", QStringLiteral("&Recortar"), ajuda::kRecortar, [this] { edita_menu(0); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  item(editar, "bmcopiar", QStringLiteral("&Copiar"), ajuda::kCopiar, [this] { edita_menu(1); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  item(editar, "bmcolar", QStringLiteral("Co&lar"), ajuda::kColar, [this] { edita_menu(2); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

  QMenu* funcoes = menu(nullptr, "bmfuncoes", QStringLiteral("&Funções"));
  item(funcoes, "bmCalcAuto", QStringLiteral("Cálculo Automático"), 0, [this] { bmCalcAuto_Click(); });
  item(funcoes, "bmdarfmanual", QStringLiteral("Preenchimento de DARF"), ajuda::kMenuPreenchimentoDarf, [this] { bmdarfmanual_Click(); });
  item(funcoes, "bmMail", QStringLiteral("E&mail..."), 0, [this] { pagina_contato(); });
  QMenu* personalizar = menu(funcoes, "bmPersonalizar", QStringLiteral("&Personalizar..."));
  personalizar->menuAction()->setProperty("help_topic", ajuda::kPersonalizar);
  item(personalizar, "bmPersonalizarMunicipio", QStringLiteral("Município de Domicílio Tributário"), 0,
       [this] { personaliza_municipio(); });
  QMenu* impressao = menu(personalizar, "bmImpressaoDARF", QStringLiteral("Impressão de DARF"));
  item(impressao, "bmImprCodBar", QStringLiteral("com código de barras"), 0, [this] { impressao_barras(true); })
      ->setCheckable(true);
  item(impressao, "bmImprSemCodBar", QStringLiteral("sem código de barras"), 0, [this] { impressao_barras(false); })
      ->setCheckable(true);
  QMenu* inicializacao = menu(personalizar, "bmInicializacao", QStringLiteral("Inicialização do Aplicativo"));
  for (const auto& [nome, texto] : {std::pair{"bmTelaInic", QStringLiteral("Tela Inicial")},
                                    std::pair{"bmPersCalcAut", QStringLiteral("Cálculo Automático")},
                                    std::pair{"bmPersDarfManual", QStringLiteral("Preenchimento de DARF")}}) {
    QAction* a = inicializacao->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, a] { marca_inicializacao(a); });
  }
  QMenu* consulta = menu(funcoes, "bmconsulta", QStringLiteral("C&onsulta..."));
  consulta->menuAction()->setProperty("help_topic", ajuda::kMunicipioEConsultas);
  item(consulta, "bmindice", QStringLiteral("Índ&ice"), ajuda::kMunicipioEConsultas, [this] { consulta_indice(); });
  item(consulta, "bmreceitas", QStringLiteral("&Receitas"), ajuda::kMunicipioEConsultas, [this] { consulta_receitas(); });
  item(consulta, "bmmunicipio", QStringLiteral("&Municípios"), ajuda::kMunicipioEConsultas, [this] { consulta_municipios(); });

  QMenu* util = menu(nullptr, "bmutil", QStringLiteral("&Utilitários"));
  QAction* agenda = util->addAction(QStringLiteral("A&genda Tributária"));
  agenda->setObjectName(QStringLiteral("bmAgeTrib"));
  agenda->setEnabled(false);  // never available
  item(util, "bmcalculadora", QStringLiteral("&Calculadora"), ajuda::kCalculadora, [this] { calculadora(); });
  item(util, "bmAtualizaSelic", QStringLiteral("Atualizar taxa &SELIC..."), ajuda::kAtualizarSelic,
       [this] { atualiza_selic(); });

  QMenu* ajuda = menu(nullptr, "bmajuda", QStringLiteral("&? "));
  item(ajuda, "bmconteudo", QStringLiteral("&Conteúdo"), 0, [this] { ajuda_conteudo(); });
  item(ajuda, "bmlocalizar", QStringLiteral("&Localizar..."), 0, [this] { ajuda_localizar(); });
  separador(ajuda, "bmsepajuda");
  item(ajuda, "bmsobreosistema", QStringLiteral("&Sobre o Sistema..."), 0, [this] { sobre(); });
}

void MainWindow::monta_barra() {
  auto* barra = new QToolBar(this);
  barra->setObjectName(QStringLiteral("Picture1"));
  barra->setMovable(false);
  barra->setFloatable(false);
  barra->setToolButtonStyle(Qt::ToolButtonIconOnly);
  addToolBar(Qt::TopToolBarArea, barra);
  struct Botao {
    const char* nome;
    const char* dica;
    const char* icone;
    Desenho desenho;
    std::function<void()> acao;
  };
  const Botao botoes[] = {
      {"cmd_recortar", "Recortar", "edit-cut", Desenho::Tesoura, [this] { edita_toolbar(0); }},
      {"cmd_copiar", "Copiar", "edit-copy", Desenho::Copias, [this] { edita_toolbar(1); }},
      {"cmd_colar", "Colar", "edit-paste", Desenho::Prancheta, [this] { edita_toolbar(2); }},
      {nullptr, nullptr, nullptr, Desenho::Ajuda, nullptr},
      {"cmd_calculadora", "Calculadora", "accessories-calculator", Desenho::Calculadora, [this] { calculadora(); }},
      {"cmd_email", "Email", "mail-send", Desenho::Envelope, [this] { pagina_contato(); }},
      {"cmd_ajuda", "Ajuda", "help-contents", Desenho::Ajuda, [this] { ajuda_toolbar(); }},
  };
  for (const Botao& b : botoes) {
    if (!b.nome) {
      barra->addSeparator();
      continue;
    }
    auto* botao = new QToolButton(barra);
    botao->setObjectName(QString::fromLatin1(b.nome));
    botao->setToolTip(QString::fromUtf8(b.dica));
    botao->setText(QString::fromUtf8(b.dica));
    botao->setIcon(QIcon::fromTheme(QString::fromLatin1(b.icone), icone_desenhado(b.desenho)));
    botao->setFocusPolicy(Qt::NoFocus);
    connect(botao, &QToolButton::clicked, this, b.acao);
    barra->addWidget(botao);
    botoes_.append(botao);
  }
  // The bar's own button for the buttons that do not fit, named for a
  // screen reader.
  if (auto* mais = barra->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
    mais->setAccessibleName(QStringLiteral("Mais botões"));
}

void MainWindow::carrega() {
  // The test reads a table, as a damaged file opens without complaint.
  if (const auto lido = tem_personalizacao(); lido.falhou()) {
    mostra_erro(lido.falha());
    message_box(estado().titulo_aplicacao, kMensagemErroAbertura, MsgIcon::Exclamation);
    encerra_programa(1);
  }
  estado().calculo_aberto = false;
}

void MainWindow::habilita_botoes(bool habilitar) {
  for (QToolButton* b : botoes_) b->setEnabled(habilitar);
}

void MainWindow::define_pasta(const QString& pasta) { lblPath_->setText(pasta); }

void MainWindow::marca_inicio(ItemInicio item) {
  const char* nome = item == ItemInicio::TelaInic      ? "bmTelaInic"
                     : item == ItemInicio::PersCalcAut ? "bmPersCalcAut"
                                                       : "bmPersDarfManual";
  acao(nome)->setChecked(true);
}

Telainic* MainWindow::telainic() {
  if (!telainic_) telainic_ = new Telainic();
  return telainic_;
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (!isActiveWindow()) {
    // A message box holds the activation for a while only, and changes no
    // personalisation: coming back from it reads nothing again. (A database
    // failure said by a box would otherwise be said again at every return.)
    volta_de_mensagem_ = is_message_box(QApplication::activeModalWidget());
    // A loss the desktop does not confirm (its focus still on a window of
    // the program once it has answered) is news the toolkit got wrong.
    QTimer::singleShot(kRespostaDoDesktop, this, [this] { resync_activation(janela_em_uso(this)); });
    return;
  }
  if (std::exchange(volta_de_mensagem_, false)) return;
  ativacao_agendada();
}

void MainWindow::ativacao_agendada() {
  if (ativacao_pendente_) return;
  ativacao_pendente_ = true;
  QTimer::singleShot(0, this, [this] {
    ativacao_pendente_ = false;
    ativacao();
  });
}

void MainWindow::ativacao() {
  if (em_ativacao_) return;
  em_ativacao_ = true;
  struct Fim {
    bool& f;
    ~Fim() { f = false; }
  } fim{em_ativacao_};

  EstadoPrograma& e = estado();
  const auto linha = le_personalizacao();
  if (linha.falhou()) return mostra_erro(linha.falha());
  if (!*linha) {
    // First run. The dialog writes the row.
    mostra_personalizacao(this);
    telainic()->setEnabled(true);
    acao("bmTelaInic")->setChecked(true);
    acao("bmImprCodBar")->setChecked(true);
    QCoreApplication::processEvents();
    return;
  }
  e.nome_usuario = (*linha)->no_usuario;
  e.cd_municipio = (*linha)->cd_mun;
  e.cd_municipio_fixo = fixed_text(e.cd_municipio, 4);
  const bool barras = (*linha)->in_barras;
  const auto municipio = le_municipio(e.cd_municipio);
  if (municipio.falhou()) return mostra_erro(municipio.falha());
  if (!*municipio) {
    message_box(e.titulo_aplicacao, "Erro estrutural no banco de dados PelornVD.db.", MsgIcon::None);
    encerra_programa(1);
  }
  e.sg_uf_fixo = fixed_text((*municipio)->uf, 2);
  e.imprime_com_barras = barras;
  acao("bmImprCodBar")->setChecked(barras);
  acao("bmImprSemCodBar")->setChecked(!barras);
}

void MainWindow::atualiza_relogio() {
  relogio_->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") +
                    QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A save waits under its box for another program's write: the window
  // and its screens stay until it ends (the user may stop it in the box).
  if (save_waits()) {
    event->ignore();
    return;
  }
  // Lines of the calculation not saved: the user may save them or stay.
  if (auto* calculo = dynamic_cast<TelaCalculo*>(tela_existente(Tela::frm_5cts));
      calculo && !calculo->pode_descartar_linhas()) {
    event->ignore();
    return;
  }
  event->accept();
  estado().obj_vetrasco.reset();
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate && watched != this)
    if (auto* janela = qobject_cast<QWidget*>(watched); janela && janela->isWindow()) ultima_desativada_ = janela;
  if (event->type() == QEvent::Hide) {
    // A window of the program that the user was in closes (a dialog, a
    // message box, the help, the about box): the activation passes on once
    // the closing has settled. Some platforms take the activation from a
    // window before it is hidden.
    const auto estava_ativa = [this](QWidget* janela) {
      QWidget* ativa = QApplication::activeWindow();
      return janela == ativa || (!ativa && janela == ultima_desativada_);
    };
    if (auto* janela = qobject_cast<QWidget*>(watched);
        janela && janela != this && janela->isWindow() && janela->windowType() != Qt::Popup &&
        janela->windowType() != Qt::ToolTip && (janela->isModal() || estava_ativa(janela)))
      QMetaObject::invokeMethod(
          this, [this, fechada = QPointer<QWidget>(janela)] { devolve_ativacao(fechada); }, Qt::QueuedConnection);
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->activeAction()) {
      // F1 on a menu item opens its topic.
      const int topico = menu->activeAction()->property("help_topic").toInt();
      if (topico) show_help_topic(arquivos_ajuda(), topico, this);
      else show_help_contents(arquivos_ajuda(), this);
      return true;
    }
    if (QWidget* w = qobject_cast<QWidget*>(watched); w && w == QApplication::focusWidget()) {
      const int topico = topico_de(w);
      if (topico) show_help_topic(arquivos_ajuda(), topico, this);
      else show_help_contents(arquivos_ajuda(), this);
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && event->spontaneous() && !QApplication::activeWindow())
    // The desktop gives the keys to a window of the program, and yet the
    // toolkit has no active window: it missed the news of the activation.
    resync_activation(janela_em_uso(this));
  if (event->type() == QEvent::KeyPress) {
    // An Alt+letter that no access key took never types into a text box, as
    // on the desktop: a mistyped access key leaves the box's text alone.
    const auto* tecla = static_cast<QKeyEvent*>(event);
    const auto mods = tecla->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods == Qt::AltModifier && !tecla->text().isEmpty() && tecla->text().at(0).isPrint() &&
        qobject_cast<QLineEdit*>(watched))
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Where no desktop passes the activation on, a closed window leaves none
// active and the keys reach no window of the program. The activation goes
// to the modal window still open under it, else to the window it was
// opened over, else to this window; unless another window has taken it
// meanwhile.
void MainWindow::devolve_ativacao(const QPointer<QWidget>& fechada) {
  QWidget* ativa = QApplication::activeWindow();
  if (ativa && ativa != fechada && ativa->isVisible()) return;
  QWidget* destino = QApplication::activeModalWidget();
  if ((!destino || !destino->isVisible()) && fechada && fechada->parentWidget())
    destino = fechada->parentWidget()->window();
  if (!destino || !destino->isVisible()) destino = this;
  take_activation_back(destino);
  // The window manager answers the closing with a focus of its own, which
  // the toolkit may miss while the program was busy (a file read before the
  // event loop ran again): once it has had the time to answer, the window
  // takes the activation back again where it is still missing.
  QTimer::singleShot(kRespostaDoDesktop, this, [this] { take_activation_back(janela_em_uso(this)); });
}

// ---- commands ---------------------------------------------------------------

void MainWindow::exporta_planilha() {
  if (auto* calculo = dynamic_cast<TelaCalculo*>(tela_existente(Tela::frm_5cts))) return calculo->exporta_planilha();
  message_box(estado().titulo_aplicacao, kSemLinhasParaExportar, MsgIcon::Exclamation);
}

void MainWindow::bmCalcAuto_Click() {
  if (estado().calculo_aberto && tela_existente(Tela::frm_5cts)) {
    mostra_filha(tela_existente(Tela::frm_5cts));
    foca_tela(Tela::frm_5cts);
  } else {
    mostra_tela(Tela::frm_5cts);
  }
}

void MainWindow::bmdarfmanual_Click() {
  if (estado().calculo_aberto) esconde_tela(Tela::frm_5cts);
  mostra_tela(Tela::Frm_darf);
}

void MainWindow::edita_menu(int comando) {
  QWidget* foco = QApplication::focusWidget();
  QClipboard* area = QGuiApplication::clipboard();
  if (auto* le = qobject_cast<QLineEdit*>(foco)) {
    if (comando != 2) area->setText(le->selectedText());
    if (comando == 0 && !le->isReadOnly()) le->insert(QString());
    if (comando == 2 && !le->isReadOnly()) le->insert(area->text());
  } else if (auto* te = qobject_cast<QTextEdit*>(foco)) {
    if (comando != 2) area->setText(te->textCursor().selectedText());
    if (comando == 0 && !te->isReadOnly()) te->textCursor().removeSelectedText();
    if (comando == 2 && !te->isReadOnly()) te->textCursor().insertText(area->text());
  } else if (auto* pe = qobject_cast<QPlainTextEdit*>(foco)) {
    if (comando != 2) area->setText(pe->textCursor().selectedText());
    if (comando == 0 && !pe->isReadOnly()) pe->textCursor().removeSelectedText();
    if (comando == 2 && !pe->isReadOnly()) pe->textCursor().insertText(area->text());
  }
  // Other controls hold no selectable text: nothing to do.
}

void MainWindow::edita_toolbar(int comando) {
  if (!tela_visivel(Tela::frm_5cts)) return;
  QMdiSubWindow* ativa = area_->activeSubWindow();
  QWidget* foco = ativa && ativa->widget() ? ativa->widget()->focusWidget() : nullptr;
  if (auto* le = qobject_cast<QLineEdit*>(foco)) {
    if (comando == 0) le->cut();
    else if (comando == 1) le->copy();
    else le->paste();
    le->setFocus();
  } else {
    QApplication::beep();
  }
}

void MainWindow::calculadora() {
  if (!start_calculator())
    message_box(estado().titulo_aplicacao, "Não foi possível iniciar a calculadora.", MsgIcon::Exclamation);
}

void MainWindow::atualiza_selic() {
  const SelicAtualizada feita = mostra_atualizacao_selic(this);
  if (!feita.alterada) return;
  // The calculation screen keeps the last payment date it checks against;
  // lines calculated with a rate now corrected are calculated again at once,
  // as after a change of the payment date.
  auto* calculo = dynamic_cast<TelaCalculo*>(tela_existente(Tela::frm_5cts));
  if (!calculo) return;
  calculo->atualiza_limite_selic();
  if (feita.corrigidos.empty() || calculo->linha_aux() == 0) return;
  calculo->refaz_calculo();
  message_box(estado().titulo_aplicacao,
              "As linhas da tela de cálculo foram recalculadas com a taxa SELIC corrigida de " +
                  selic::texto_lista_meses(feita.corrigidos) + ".",
              MsgIcon::Information);
}

// The calculation screen keeps the lines: opening a file shows it first;
// saving asks it for its lines.
void MainWindow::abre_calculo() {
  bmCalcAuto_Click();
  if (auto* calculo = dynamic_cast<TelaCalculo*>(tela_existente(Tela::frm_5cts))) calculo->abre_calculo();
}

void MainWindow::salva_calculo(bool como) {
  auto* calculo = dynamic_cast<TelaCalculo*>(tela_existente(Tela::frm_5cts));
  if (!calculo || calculo->linha_aux() == 0) {
    message_box(estado().titulo_aplicacao, "Não há linhas calculadas para salvar.", MsgIcon::Exclamation);
    return;
  }
  if (como) calculo->salva_calculo_como();
  else calculo->salva_calculo();
}

void MainWindow::ajuda_conteudo() { show_help_contents(arquivos_ajuda(), this); }
void MainWindow::ajuda_localizar() { show_help_search(arquivos_ajuda(), this); }

void MainWindow::ajuda_toolbar() {
  show_help_contents(arquivos_ajuda(), this);
  if (area_->subWindowList().size() > 0) {
    if (QMdiSubWindow* ativa = area_->activeSubWindow()) {
      ativa->activateWindow();
      if (ativa->widget()) foca_janela(ativa->widget());
    }
  }
}

void MainWindow::pagina_contato() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool aberta = open_web_page(QString::fromLatin1(kPaginaContato));
  QGuiApplication::restoreOverrideCursor();
  if (!aberta) message_box(estado().titulo_aplicacao, "Não é possível abrir a página da TZV.", MsgIcon::None);
}

void MainWindow::configura_impressora() {
  if (!confere_impressora()) return;
  // The choice holds for every later print of the program run.
  PrinterSetupDialog dialogo(this);
  dialogo.setProperty("help_topic", ajuda::kConfigurarImpressao);  // F1 anywhere in it
  dialogo.exec();
}

void MainWindow::personaliza_municipio() {
  const std::string municipio_antes = estado().cd_municipio_fixo, uf_antes = estado().sg_uf_fixo;
  mostra_personalizacao(this);
  QCoreApplication::processEvents();
  ativacao();  // publishes the new personalisation before a recalculation
  // The calculation screen brings its lines and payment date under the new
  // calendar, also with no line calculated yet; while the manual DARF
  // screen is current it does so when it is shown again.
  if (auto* calculo = dynamic_cast<TelaCalculo*>(tela_existente(Tela::frm_5cts)))
    calculo->muda_domicilio(municipio_antes, uf_antes);
}

void MainWindow::impressao_barras(bool com_barras) {
  // The item's own check mark follows the stored choice, not the click.
  acao("bmImprCodBar")->setChecked(estado().imprime_com_barras);
  acao("bmImprSemCodBar")->setChecked(!estado().imprime_com_barras);
  if (const auto gravado = grava_impressao_barras(com_barras); gravado.falhou()) return mostra_erro(gravado.falha());
  estado().imprime_com_barras = com_barras;
  acao("bmImprCodBar")->setChecked(com_barras);
  acao("bmImprSemCodBar")->setChecked(!com_barras);
}

void MainWindow::marca_inicializacao(QAction* escolhida) {
  for (const char* nome : {"bmTelaInic", "bmPersCalcAut", "bmPersDarfManual"}) acao(nome)->setChecked(false);
  escolhida->setChecked(true);
}

void MainWindow::consulta_indice() { mostra_consulta_indices(this); }
void MainWindow::consulta_receitas() { mostra_consulta_receitas(this, 0); }
void MainWindow::consulta_municipios() { mostra_consulta_municipios(this, &utiliza_municipio); }
void MainWindow::sobre() { mostra_sobre(this); }

void MainWindow::sair() {
  if (message_box(estado().titulo_aplicacao, "Deseja encerrar o Pelorn Vesto Dabril?", MsgIcon::Exclamation,
                  MsgButtons::YesNo) != MsgAnswer::No)
    close();
}

}  // namespace pelorn::shell
