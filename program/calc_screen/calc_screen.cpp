// frm_5cts: construction, layout, event wiring, load, enable rules and the
// clearing routines.
#include "program/calc_screen/calc_screen.h"
#include "typed_marks.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTime>
#include <vector>

#include "platform/desktop/calculator.h"
#include "platform/desktop/screen_reader.h"
#include "platform/messages.h"
#include "program/line_rules/period_forms.h"
#include "program/data/database_access.h"
#include "program/screen_kit/form_builder.h"
#include "program/texts/date_texts.h"
#include "program/screen_kit/help_topics.h"
#include "program/data/readers.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"
#include "service/calendar/tipos_ct.h"

namespace pelorn::calc {

using shell::tw;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

using shell::botao;
using shell::caixa;
using shell::cria;
using shell::moldura;
using shell::opcao;
using shell::rotulo;

// Column widths (twips) and alignments of the three grids.
struct ColunaGrid {
  const char* cabecalho;
  int largura;
  Qt::Alignment alinhamento;
  int largura_total;
  Qt::Alignment alinhamento_total;
};
constexpr Qt::Alignment kCentro = Qt::AlignCenter;
constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
const ColunaGrid kColunasGrid[kColunas] = {
    {"Cód. Rec.", 500, kCentro, 1498, kEsquerda},
    {"   Data      Vcto.", 1000, kCentro, 2, kCentro},
    {"Valor Original", 1400, kDireita, 1400, kDireita},
    {"%Multa Ofício", 620, kCentro, 620, kCentro},
    {"Valor Multa de Ofício", 1150, kDireita, 1150, kDireita},
    {"%Mul.  Mora", 570, kCentro, 570, kCentro},
    {"Valor Multa Mora", 1050, kDireita, 1050, kDireita},
    {"%Juros Rec.", 620, kCentro, 620, kCentro},
    {"%Juros M.Of.", 620, kCentro, 620, kCentro},
    {"Valor Juros Rec+M.Of.", 1300, kDireita, 1300, kDireita},
    {"   Totais", 1300, kDireita, 1350, kDireita},
};

// The first column of the totals that holds a sum (of the original amounts).
constexpr int kColunaPrimeiraSoma = 2;

constexpr const char* kEnderecoPagina = "https://www.gov.br/";

// The grids' cells keep one pixel between the text and the grid lines (the
// style's own margin is three): the designed column widths were made for
// the amounts with only that room.
class EstiloGrade : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metrica, const QStyleOption* opcao, const QWidget* widget) const override {
    if (metrica == PM_FocusFrameHMargin) return 0;
    return QProxyStyle::pixelMetric(metrica, opcao, widget);
  }
};

// An amount still wider than its column (the totals of many large lines)
// is drawn in a condensed form of the screen font rather than cut short.
class CelulaGrade : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
    QStyleOptionViewItem o(opcao);
    initStyleOption(&o, indice);
    ajusta(o, o.rect.width());
    estilo(o)->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
  }
  QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
    QStyleOptionViewItem o(opcao);
    initStyleOption(&o, indice);
    if (const auto* t = qobject_cast<const QTableView*>(o.widget)) ajusta(o, t->columnWidth(indice.column()));
    return estilo(o)->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), o.widget);
  }

 private:
  static QStyle* estilo(const QStyleOptionViewItem& o) { return o.widget ? o.widget->style() : QApplication::style(); }
  // Headings (texts with blanks) wrap instead.
  static void ajusta(QStyleOptionViewItem& o, int largura) {
    const int margens = 2 * (estilo(o)->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, o.widget) + 1) + 1;  // + grid line
    if (o.text.contains(QLatin1Char(' ')) || o.fontMetrics.horizontalAdvance(o.text) + margens <= largura) return;
    o.font.setStretch(QFont::SemiCondensed);
    o.fontMetrics = QFontMetrics(o.font);
  }
};

}  // namespace

TelaCalculoAutomatico::TelaCalculoAutomatico(EntregaDarf entrega, std::function<void()> calculo_na_escolha,
                                             QWidget* parent)
    : QWidget(parent), entrega_(std::move(entrega)), calculo_na_escolha_(std::move(calculo_na_escolha)) {
  setObjectName(QStringLiteral("frm_5cts"));
  setWindowTitle(QStringLiteral("Vesto Dabril"));
  resize(shell::px(10500), shell::px(7700));
  // The layout's twips were made for the 8-point screen font (11 pixels).
  setFont(shell::fonte_tela());
  monta_controles();
  liga_eventos();
  Form_Load();
}

// Unloading the screen closes the calculator that the program started.
TelaCalculoAutomatico::~TelaCalculoAutomatico() { close_calculator(); }

void TelaCalculoAutomatico::monta_controles() {
  Frame1 = moldura(this, "Frame1", "Receita", tw(120, 60, 7020, 1860));
  Label1 = rotulo(Frame1, "Label1", "Código", tw(120, 300, 900, 240));
  txtreceita = caixa(Frame1, "txtreceita", tw(120, 540, 700, 315), 4);
  Command2 = botao(Frame1, "Command2", "...", tw(840, 540, 330, 315));
  txtdescricao = caixa(Frame1, "txtdescricao", tw(1260, 540, 5640, 315), 32767);
  txtdescricao->setEnabled(false);
  lbltipo = rotulo(Frame1, "lbltipo", "Tipo de Período", tw(120, 1020, 1500, 240));
  cmbtipoperiodo = cria<QComboBox>(Frame1, "cmbtipoperiodo", tw(120, 1260, 1500, 315));
  for (const char* t : {"Exercício", "Trimestral", "Mensal", "Quinzenal", "Decendial", "Semanal"})
    cmbtipoperiodo->addItem(QString::fromUtf8(t));
  lblpa = rotulo(Frame1, "lblpa", "PA", tw(1740, 1020, 1200, 240));
  TxtPA = caixa(Frame1, "TxtPA", tw(1740, 1260, 1200, 315), shell::kCaixaDataSemLimite);
  // Focus stops between the PA, the due date and the amount; one pixel,
  // out of the way, but able to take the focus. The screen reader hears of
  // neither, nor of the note they hold, from the start.
  txtAuxiliar = caixa(Frame1, "txtAuxiliar", tw(2955, 1800, 15, 15), 32767);
  keep_from_screen_reader(txtAuxiliar);
  txtAuxiliar->setText(QString::fromUtf8("Este textbox está aqui somente \npara receber o foco quando sai do PA em direção ao Vencimento\n"));
  lblvcto = rotulo(Frame1, "lblvcto", "Vencimento", tw(3060, 1020, 1400, 240));
  cmbVcto = cria<QComboBox>(Frame1, "cmbVcto", tw(3060, 1260, 1400, 315));
  cmbVcto->hide();
  txtAuxiliar2 = caixa(Frame1, "txtAuxiliar2", tw(4470, 1800, 15, 15), 32767);
  keep_from_screen_reader(txtAuxiliar2);
  txtAuxiliar2->setText(QString::fromUtf8(
      "Este textbox foi criado para facilitar a navegação do campo Valor para o campo Vencimento (Shift-TAB)\n"));
  txtvcto = caixa(Frame1, "txtvcto", tw(3060, 1260, 1400, 315), shell::kCaixaDataSemLimite);
  Label3 = rotulo(Frame1, "Label3", "Valor em Reais", tw(4580, 1020, 1800, 240));
  txtvalor = caixa(Frame1, "txtvalor", tw(4580, 1260, 1800, 315), 32767);

  Frame3 = moldura(this, "Frame3", "Multa de Ofício Proporcional", tw(7260, 60, 3000, 1020));
  Label4 = rotulo(Frame3, "Label4", "Percentual:", tw(120, 300, 1200, 240));
  txtpermultaof = caixa(Frame3, "txtpermultaof", tw(120, 560, 1000, 315), 5);
  Label5 = rotulo(Frame3, "Label5", "Vencimento:", tw(1440, 300, 1200, 240));
  txtdtvctomulta = caixa(Frame3, "txtdtvctomulta", tw(1440, 560, 1300, 315), shell::kCaixaDataSemLimite);

  FrameAlienacao = moldura(this, "FrameAlienacao", "Art. 39 da Lei nº 11.196/2005?", tw(7260, 1140, 3000, 1020));
  optaliesim = opcao(FrameAlienacao, "optaliesim", "Sim", tw(120, 300, 700, 260));
  optalienao = opcao(FrameAlienacao, "optalienao", "Não", tw(840, 300, 700, 260));
  optalienao->setChecked(true);
  Label10 = rotulo(FrameAlienacao, "Label10", "Data de Alienação:", tw(120, 640, 1500, 240));
  txtdtalienacao = caixa(FrameAlienacao, "txtdtalienacao", tw(1620, 600, 1260, 315), shell::kCaixaDataSemLimite);
  FrameAlienacao->hide();
  FrameAlienacao->setEnabled(false);

  Frame2 = moldura(this, "Frame2", "", tw(120, 2040, 2700, 780));
  txtdtconsolidacao = caixa(Frame2, "txtdtconsolidacao", tw(240, 330, 1300, 315), shell::kCaixaDataSemLimite);
  Label9 = rotulo(this, "Label9", "Condição de Pagamento", tw(3000, 2100, 2000, 240));
  cmbCondPagto = cria<QComboBox>(this, "cmbCondPagto", tw(3000, 2340, 4200, 315));
  for (QWidget* w : {static_cast<QWidget*>(Label9), static_cast<QWidget*>(cmbCondPagto)}) {
    w->setEnabled(false);
    w->hide();
  }

  const char* botoes[][2] = {{"cmdincluir", "Ca&lcular"}, {"cmdatualizar", "A&tualizar"}, {"cmdnovo", "&Novo"},
                             {"cmddesfazer", "&Desfazer"}, {"cmdexcluir", "E&xcluir"},   {"CmdLimpar", "Lim&par Tela"},
                             {"cmdRel", "Relatóri&o"},    {"CmdCancelar", "&Sair"}};
  QPushButton** destinos[] = {&cmdincluir, &cmdatualizar, &cmdnovo,    &cmddesfazer,
                              &cmdexcluir, &CmdLimpar,    &cmdRel,     &CmdCancelar};
  for (int i = 0; i < 8; ++i) *destinos[i] = botao(this, botoes[i][0], botoes[i][1], tw(120 + i * 1260, 3000, 1200, 400));
  cmdincluir->setDefault(true);

  montagrids();

  frmdarf = moldura(this, "frmdarf", "Impressão de DARF", tw(120, 6420, 7500, 1140));
  opttodasrec = opcao(frmdarf, "opttodasrec", "Para todas Receitas", tw(120, 300, 2200, 260));
  opttodoscts = opcao(frmdarf, "opttodoscts", "Agrupado por código", tw(120, 660, 2200, 260));
  optctn = opcao(frmdarf, "optctn", "Receita Nº", tw(2460, 300, 1400, 260));
  cmbnct = cria<QComboBox>(frmdarf, "cmbnct", tw(3900, 270, 900, 315));
  optrec = opcao(frmdarf, "optrec", "Código", tw(2460, 660, 1400, 260));
  cmbreceita = cria<QComboBox>(frmdarf, "cmbreceita", tw(3900, 630, 900, 315));
  cmddarf = botao(frmdarf, "cmddarf", "DAR&F", tw(5700, 400, 1500, 450));

  Image3 = rotulo(this, "Image3", "", tw(7800, 6500, 480, 480));
  Image3->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
  Label7 = rotulo(this, "Label7", kEnderecoPagina, tw(8340, 6600, 2100, 300));
  // A link: a stop of the keyboard, which opens it with Enter or Space.
  Label7->setFocusPolicy(Qt::TabFocus);
  read_as_link(Label7);
  Label7->setStyleSheet(QStringLiteral("QLabel { color: blue; text-decoration: underline; } "
                                       "QLabel:focus { border: 1px solid black; }"));
  for (QWidget* w : {static_cast<QWidget*>(Image3), static_cast<QWidget*>(Label7)}) {
    w->setToolTip(QString::fromUtf8("Abre a página da TZV na Internet"));
    w->setCursor(Qt::PointingHandCursor);
    w->installEventFilter(this);
  }

  nomeia_controles();

  // Tab order: the entry fields of a line with the two auxiliary focus
  // boxes between the period and the amount, then the fine, the
  // alienation, the payment date, the commands, the grids, the slip options,
  // the web page's link beside them and last the lookup button beside the
  // revenue code.
  const std::vector<QWidget*> ordem = {
      txtreceita, cmbtipoperiodo, TxtPA, txtAuxiliar, cmbVcto, txtAuxiliar2, txtvcto, txtvalor,
      txtpermultaof, txtdtvctomulta, optaliesim, optalienao, txtdtalienacao, txtdtconsolidacao,
      cmdincluir, cmdatualizar, cmdnovo, cmddesfazer, cmdexcluir, CmdLimpar, cmdRel, CmdCancelar,
      gridmostra, Gridtotal, opttodasrec, opttodoscts, optctn, cmbnct, optrec, cmbreceita, cmddarf,
      Label7,     Command2};
  for (std::size_t i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
}

// What a screen reader announces: each box by the label beside it, or by
// a name of its own where it stands under a frame title or beside an
// option; the two due-date controls, shown one at a time, by the same
// label.
void TelaCalculoAutomatico::nomeia_controles() {
  const std::pair<QLabel*, QWidget*> rotulos[] = {
      {Label1, txtreceita}, {lbltipo, cmbtipoperiodo}, {lblvcto, txtvcto},
      {Label3, txtvalor},   {Label4, txtpermultaof},   {Label5, txtdtvctomulta}, {Label10, txtdtalienacao},
      {Label9, cmbCondPagto}};
  for (const auto& [rotulo, controle] : rotulos) rotulo->setBuddy(controle);
  const std::pair<QWidget*, const char*> nomes[] = {
      {txtreceita, "Código da receita"},
      {txtdescricao, "Descrição da receita"},
      {TxtPA, "Período de apuração"},
      {txtvcto, "Vencimento"},
      {cmbVcto, "Vencimento"},
      {cmbtipoperiodo, "Tipo de Período"},
      {cmbCondPagto, "Condição de Pagamento"},
      {txtvalor, "Valor em reais"},
      {txtpermultaof, "Percentual da multa de ofício"},
      {txtdtvctomulta, "Vencimento da multa de ofício"},
      {txtdtconsolidacao, "Cálculo para pagamento em"},
      {txtAuxiliar, "Passagem do período ao vencimento"},
      {txtAuxiliar2, "Passagem do valor ao vencimento"},
      {cmbnct, "Número da receita do DARF"},
      {cmbreceita, "Código da receita do DARF"},
      {Command2, "Consulta de receitas"},
      {gridmostra, "Linhas calculadas"},
      {Gridtotal, "Totais"},
  };
  for (const auto& [controle, nome] : nomes) controle->setAccessibleName(QString::fromUtf8(nome));
  shell::diz_quando_indisponivel(
      cmdincluir, "Disponível com o código da receita, o período de apuração, o valor e a data de pagamento preenchidos");
  shell::diz_quando_indisponivel(cmddarf, "Disponível quando houver linha calculada");
  shell::diz_quando_indisponivel(cmdRel, "Disponível quando houver linha calculada");
  Label7->setAccessibleName(QString::fromUtf8("Página da TZV na Internet"));
  // The name of the revenue, shown in a disabled box, is said with the code.
  connect(txtdescricao, &QLineEdit::textChanged, this,
          [this](const QString& nome) { shell::descreve_codigo(txtreceita, nome); });
  // The reader says a box by the label tied to it rather than by its name:
  // the label of the period, which shows the form to type, is tied to no
  // box (the form is the period box's description), and the label of the
  // due date to the box only. The lists say their names with the line
  // chosen ("Vencimento, 30/06/2025"), and a new line as it is chosen.
}

void TelaCalculoAutomatico::montagrids() {
  auto prepara = [&](const char* nome, QRect g, int linhas) {
    auto* t = cria<QTableWidget>(this, nome, g);
    t->setColumnCount(kColunas);
    t->setRowCount(linhas);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setWordWrap(true);
    t->setTextElideMode(Qt::ElideNone);
    auto* estilo = new EstiloGrade;
    estilo->setParent(t);
    t->setStyle(estilo);
    t->setItemDelegate(new CelulaGrade(t));
    t->verticalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setDefaultSectionSize(shell::px(255));
    for (int r = 0; r < linhas; ++r)
      for (int c = 0; c < kColunas; ++c) t->setItem(r, c, new QTableWidgetItem());
    // Each column carries its heading, so that a screen reader reads a
    // cell with it; the accessible form without the blanks that lay the
    // heading out in two lines.
    for (int c = 0; c < kColunas; ++c) {
      auto* cabecalho = new QTableWidgetItem(QString::fromUtf8(kColunasGrid[c].cabecalho));
      cabecalho->setData(Qt::AccessibleTextRole, cabecalho->text().simplified());
      cabecalho->setTextAlignment(Qt::Alignment(int(kCentro) | Qt::TextWordWrap));
      t->setHorizontalHeaderItem(c, cabecalho);
    }
    return t;
  };
  // The headings are the result grid's own header, in the place of the
  // heading grid above it (510 twips, two lines of text); the totals grid keeps
  // its header hidden.
  gridmostra = prepara("gridmostra", tw(120, 3520, 10172, 2020), 6);
  Gridtotal = prepara("Gridtotal", tw(120, 5600, 10172, 285), 1);
  gridcabec = gridmostra->horizontalHeader();
  gridcabec->setObjectName(QStringLiteral("gridcabec"));
  gridcabec->setTextElideMode(Qt::ElideNone);
  gridcabec->setDefaultAlignment(Qt::Alignment(int(kCentro) | Qt::TextWordWrap));
  gridcabec->setSectionResizeMode(QHeaderView::Fixed);
  gridcabec->setHighlightSections(false);
  gridcabec->setSectionsClickable(true);
  gridcabec->setFixedHeight(shell::px(510));
  gridcabec->show();
  // Tab leaves a grid for the next control instead of walking its cells
  // (which wraps around for ever). The totals are reached by Tab too, so
  // that a screen reader says them: the first sum, of the original amounts,
  // is the cell a user lands on from the keyboard (made current once the
  // grid has the focus, so that the reader follows it); the arrows walk the
  // others.
  for (QTableWidget* g : {gridmostra, Gridtotal}) g->setTabKeyNavigation(false);
  Gridtotal->setFocusPolicy(Qt::StrongFocus);
  Gridtotal->installEventFilter(this);
  // Room on the screen for the result grid with its scroll bar.
  resize(std::max(width(), gridmostra->x() + largura_grades() + largura_barra() + shell::px(120)), height());
  for (int c = 0; c < kColunas; ++c) {
    const auto& col = kColunasGrid[c];
    gridmostra->setColumnWidth(c, shell::px(col.largura));
    Gridtotal->setColumnWidth(c, shell::px(col.largura_total));
    Gridtotal->item(0, c)->setTextAlignment(col.alinhamento_total);
  }
  totais_ = totais_vazios();
  mostra_totais();
}

int TelaCalculoAutomatico::largura_grades() { return shell::px(10172); }

int TelaCalculoAutomatico::largura_barra() const {
  return gridmostra->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, gridmostra);
}

void TelaCalculoAutomatico::mostra_linhas() {
  ajusta_linhas_grid();
  for (int r = 0; r < gridmostra->rowCount(); ++r)
    for (int c = 0; c < kColunas; ++c) {
      auto* it = gridmostra->item(r, c);
      if (!it) gridmostra->setItem(r, c, it = new QTableWidgetItem());
      // Every column keeps its designed alignment, also after a
      // recalculation: the amounts stay right-aligned under those of the
      // totals row.
      it->setTextAlignment(kColunasGrid[c].alinhamento);
      it->setText(r < linhas_.linha_aux() ? q(linhas_[r].celulas[static_cast<std::size_t>(c)]) : QString());
    }
}

void TelaCalculoAutomatico::mostra_totais() {
  for (int c = 0; c < kColunas; ++c) Gridtotal->item(0, c)->setText(q(totais_.celulas[static_cast<std::size_t>(c)]));
}

void TelaCalculoAutomatico::ajusta_linhas_grid() {
  // Six rows at least; from six lines on one empty row below the last and
  // the vertical scroll bar, which the grid takes beside its columns so
  // that it covers none of them.
  const int n = linhas_.linha_aux();
  gridmostra->setRowCount(n > 5 ? std::min(n + 1, kMaxLinhas) : 6);
  gridmostra->setVerticalScrollBarPolicy(n > 5 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  gridmostra->resize(largura_grades() + (n > 5 ? largura_barra() : 0), gridmostra->height());
  if (n > 5) {
    if (QTableWidgetItem* topo = gridmostra->item(n - 6, 0))
      gridmostra->scrollToItem(topo, QAbstractItemView::PositionAtTop);
  } else {
    // Without its scroll bar the grid shows its rows from the top: an offset
    // kept from a longer list would clip the first row.
    gridmostra->scrollToTop();
  }
}

void TelaCalculoAutomatico::liga_eventos() {
  // The controls with entering and leaving handlers. A field is entered at
  // once, before the control's own handling of the focus; a focus taken by
  // another screen's activation leaves no field.
  shell::RastreadorFoco::Regras regras;
  regras.entrada_imediata = true;
  regras.ativacao_nao_move = true;
  for (QWidget* campo : std::initializer_list<QWidget*>{
           txtreceita, cmbtipoperiodo, TxtPA, txtAuxiliar, cmbVcto, txtAuxiliar2, txtvcto, txtvalor, txtpermultaof,
           txtdtvctomulta, txtdtalienacao, txtdtconsolidacao, opttodasrec, opttodoscts, cmbreceita})
    regras.caixas.push_back({campo, [this, campo] { entra(campo); }, [this, campo](QWidget*) { sai(campo); }});
  foco_ = new shell::RastreadorFoco(this, std::move(regras));

  // The code's box too: a code changed after its check, however, is
  // checked again by the commands (before its change runs the enable rules).
  acompanha_aceite(txtreceita);
  connect(txtreceita, &QLineEdit::textChanged, this, [this] { txtreceita_Change(); });
  connect(cmbtipoperiodo, &QComboBox::activated, this, [this] { cmbtipoperiodo_Click(); });
  connect(cmbtipoperiodo, &QComboBox::currentTextChanged, this, [this] { habilita(); });
  for (QLineEdit* e : {TxtPA, txtvcto, txtvalor, txtpermultaof, txtdtvctomulta, txtdtalienacao, txtdtconsolidacao})
    acompanha_aceite(e);
  connect(TxtPA, &QLineEdit::textChanged, this, [this] { TxtPA_Change(); });
  // A due date chosen by the user (a key, the mouse, the screen reader).
  connect(cmbVcto, &QComboBox::activated, this, [this] { espera_escolha_do_vencimento({}); });
  connect(txtAuxiliar, &QLineEdit::textChanged, this, [this] { txtAuxiliar_Change(); });
  connect(txtAuxiliar2, &QLineEdit::textChanged, this, [this] { txtAuxiliar2_Change(); });
  for (QLineEdit* e : {txtvcto, txtpermultaof, txtdtalienacao, txtdtconsolidacao})
    connect(e, &QLineEdit::textChanged, this, [this] { habilita(); });
  connect(txtdtvctomulta, &QLineEdit::textChanged, this, [this] {
    habilita_botao_desfazer();
    habilita_botao_darf();
    habilita_grids();
    habilita_frmdarf();
  });
  connect(txtvalor, &QLineEdit::textChanged, this, [this] { habilita(); });
  connect(optaliesim, &QRadioButton::toggled, this, [this](bool marcado) {
    if (marcado) optaliesim_Click();
  });

  connect(cmdincluir, &QPushButton::clicked, this, [this] { cmdincluir_Click(); });
  connect(cmdatualizar, &QPushButton::clicked, this, [this] { cmdatualizar_Click(); });
  // The other commands, like these two, act only after the leave handling
  // of the field that had the focus, and not when it kept the focus.
  const std::pair<QPushButton*, void (TelaCalculoAutomatico::*)()> comandos[] = {
      {cmdnovo, &TelaCalculoAutomatico::cmdnovo_Click},       {cmdexcluir, &TelaCalculoAutomatico::cmdexcluir_Click},
      {cmddesfazer, &TelaCalculoAutomatico::cmddesfazer_Click}, {CmdLimpar, &TelaCalculoAutomatico::CmdLimpar_Click},
      {CmdCancelar, &TelaCalculoAutomatico::CmdCancelar_Click}, {Command2, &TelaCalculoAutomatico::Command2_Click},
      {cmdRel, &TelaCalculoAutomatico::cmdRel_Click},          {cmddarf, &TelaCalculoAutomatico::cmddarf_Click},
  };
  for (const auto& [botao, acao] : comandos) foco_->comando(botao, [this, acao = acao] { (this->*acao)(); });

  // A line is loaded, as a command acts, only once the box left has been
  // accepted: a refused box keeps the line being typed.
  connect(gridmostra, &QTableWidget::cellPressed, this, [this](int linha, int) {
    if (foco_->toma_foco(gridmostra)) gridmostra_MouseDown(linha);
  });
  // Enter and Space on a calculated line load it as the press does (the
  // grid's own keys, in its event filter).
  gridmostra->installEventFilter(this);
  connect(gridcabec, &QHeaderView::sectionPressed, this, [this] { limpa_frmdarf(); });
  connect(Gridtotal, &QTableWidget::cellPressed, this, [this] { limpa_frmdarf(); });

  connect(opttodasrec, &QRadioButton::clicked, this, [this] { opcao_darf = kTodas; });
  connect(opttodoscts, &QRadioButton::clicked, this, [this] { opcao_darf = kAgrupado; });
  connect(optctn, &QRadioButton::clicked, this, [this] {
    cmbnct->clear();
    for (int i = 1; i <= linhas_.linha_aux(); ++i) cmbnct->addItem(QStringLiteral("%1").arg(i, 2, 10, QChar('0')));
    cmbreceita->setEnabled(false);
    cmbnct->setEnabled(true);
    cmbnct->setCurrentIndex(0);
    opcao_darf = kUmaLinha;
    linha_darf = 0;
  });
  connect(cmbnct, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i < 0) return;
    opcao_darf = kUmaLinha;
    linha_darf = i;
  });
  connect(optrec, &QRadioButton::clicked, this, [this] {
    cmbnct->setEnabled(false);
    cmbreceita->clear();
    for (const auto& c : receitas_distintas(linhas_)) cmbreceita->addItem(q(c));
    cmbreceita->setEnabled(true);
    cmbreceita->setCurrentIndex(0);
    opcao_darf = kUmCodigo;
  });
  connect(cmbreceita, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) opcao_darf = kUmCodigo;
  });
}

bool TelaCalculoAutomatico::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == gridmostra && evento->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const int linha = gridmostra->currentRow();
    const bool carrega = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter ||
                         tecla->key() == Qt::Key_Space || tecla->key() == Qt::Key_Select;
    if (carrega && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && linha >= 0 &&
        linha < linhas_.linha_aux()) {
      if (foco_->toma_foco(gridmostra)) gridmostra_MouseDown(linha);
      return true;
    }
  }
  // A grid entered from the keyboard: its current line (the first when
  // none) is made current again once the grid has the focus, so that the
  // screen reader reads it, and the first arrow moves on from it.
  if (objeto == gridmostra && evento->type() == QEvent::FocusIn) {
    const auto razao = static_cast<QFocusEvent*>(evento)->reason();
    if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason)
      QMetaObject::invokeMethod(
          gridmostra,
          [this] {
            const int linha = std::max(0, gridmostra->currentRow());
            gridmostra->setCurrentIndex(QModelIndex());
            gridmostra->setCurrentCell(linha, 0);
          },
          Qt::QueuedConnection);
  }
  if (objeto == Gridtotal && evento->type() == QEvent::FocusIn) {
    const auto razao = static_cast<QFocusEvent*>(evento)->reason();
    if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason)
      QMetaObject::invokeMethod(
          Gridtotal,
          [this] {
            Gridtotal->setCurrentIndex(QModelIndex());
            Gridtotal->setCurrentCell(0, kColunaPrimeiraSoma);
          },
          Qt::QueuedConnection);
  }
  if (evento->type() == QEvent::MouseButtonPress && (objeto == Image3 || objeto == Label7)) {
    abre_pagina();
    return true;
  }
  if (objeto == Label7 && evento->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool sozinha = (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (sozinha && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter || tecla->key() == Qt::Key_Space)) {
      abre_pagina();
      return true;
    }
  }
  return QWidget::eventFilter(objeto, evento);
}

void TelaCalculoAutomatico::entra(QWidget* objeto) {
  if (objeto == txtreceita) {
    txtreceita->selectAll();
    limpa_frmdarf();
  } else if (objeto == cmbtipoperiodo) {
    limpa_frmdarf();
  } else if (objeto == TxtPA) {
    TxtPA_GotFocus();
  } else if (objeto == cmbVcto) {
    txtAuxiliar->setEnabled(false);
    txtAuxiliar2->setEnabled(false);
  } else if (objeto == txtvcto) {
    txtvcto_GotFocus();
  } else if (objeto == txtvalor) {
    txtvalor_GotFocus();
  } else if (objeto == txtpermultaof) {
    limpa_frmdarf();
    txtpermultaof->selectAll();
  } else if (objeto == txtdtvctomulta) {
    txtdtvctomulta_GotFocus();
  } else if (objeto == txtdtalienacao) {
    txtdtalienacao_GotFocus();
  } else if (objeto == txtdtconsolidacao) {
    txtdtconsolidacao_GotFocus();
  } else if (objeto == opttodasrec || objeto == opttodoscts) {
    cmbnct->setEnabled(false);
    cmbreceita->setEnabled(false);
  } else if (objeto == cmbreceita) {
    opcao_darf = kUmCodigo;
  }
}

// Leaving a field: its check, posted by the focus tracker, runs once the
// focus has settled, towards the control that has it then.
void TelaCalculoAutomatico::sai(QWidget* campo) {
  QWidget* destino = controle_ativo();
  if (destino == campo) return;
  if (campo != txtreceita && receita_sem_resposta_ && !eh_botao(destino) && !outra_janela_ativa() &&
      !txtreceita->text().isEmpty()) {
    // The code was never accepted (its reading failed): it is checked
    // again first, and the period typed meanwhile is kept through the new
    // periodicity. The commands check the code themselves.
    const QString pa = TxtPA->text();
    if (!confere_receita()) return;
    if (TxtPA->text().isEmpty() && !pa.isEmpty()) TxtPA->setText(pa);
  }
  if (campo == txtreceita) txtreceita_LostFocus(destino);
  else if (campo == TxtPA) TxtPA_LostFocus(destino);
  else if (campo == cmbVcto) cmbVcto_LostFocus();
  else if (campo == txtvcto) txtvcto_LostFocus(destino);
  else if (campo == txtvalor) txtvalor_LostFocus(destino);
  else if (campo == txtpermultaof) txtpermultaof_LostFocus(destino);
  else if (campo == txtdtvctomulta) txtdtvctomulta_LostFocus(destino);
  else if (campo == txtdtalienacao) txtdtalienacao_LostFocus();
  else if (campo == txtdtconsolidacao) txtdtconsolidacao_LostFocus(destino);
}

void TelaCalculoAutomatico::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  shell::estado().calculo_aberto = true;
  // First display: 150 twips from the top of the work area, centred.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !posicionada_) {
    posicionada_ = true;
    if (QMdiArea* area = sub->mdiArea()) sub->move(std::max(0, (area->width() - sub->width()) / 2), shell::px(150));
  }
  // A municipality changed while the screen was hidden: its lines are
  // brought under it now that the user sees them, once the screen is up.
  if (domicilio_pendente_) {
    const auto antes = *domicilio_pendente_;
    domicilio_pendente_.reset();
    QMetaObject::invokeMethod(
        this, [this, antes] { muda_domicilio(antes.first, antes.second); }, Qt::QueuedConnection);
  }
}

// Enter outside the commands runs the default command (Calcular, or
// Atualizar while a line is being edited), as in a dialog; a command that
// has the focus takes Enter itself.
void TelaCalculoAutomatico::keyPressEvent(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
    for (QPushButton* b : {cmdincluir, cmdatualizar})
      if (b->isDefault() && b->isEnabled() && b->isVisible()) {
        evento->accept();
        b->click();
        return;
      }
  }
  QWidget::keyPressEvent(evento);
}

QWidget* TelaCalculoAutomatico::controle_ativo() const { return window()->focusWidget(); }

// A command started without the focus moving (its access key, Enter) takes
// the focus as a click does; the leave handling of the field left runs
// before the command, which acts only when the focus stayed on it.
bool TelaCalculoAutomatico::toma_foco(QPushButton* botao) { return foco_->toma_foco(botao); }

bool TelaCalculoAutomatico::outra_janela_ativa() const {
  QWidget* ativa = QApplication::activeWindow();
  return ativa != nullptr && ativa != window();
}

bool TelaCalculoAutomatico::eh_botao(QWidget* w) { return qobject_cast<QPushButton*>(w) != nullptr; }

void TelaCalculoAutomatico::foca(QLineEdit* campo, int inicio, int tamanho) {
  if (campo->isHidden() && campo == txtvcto) {
    cmbVcto->hide();
    txtvcto->show();
  }
  campo->setFocus();
  campo->setSelection(inicio, tamanho);
}

// A refused text, however long it came, is selected whole: what is typed
// next replaces it.
void TelaCalculoAutomatico::foca_inteira(QLineEdit* campo) {
  foca(campo, 0, static_cast<int>(campo->text().size()));
}

// A revenue name longer than its box shows its start, not its end.
void TelaCalculoAutomatico::mostra_descricao(const std::string& nome) {
  txtdescricao->setText(q(nome));
  txtdescricao->setCursorPosition(0);
}

void TelaCalculoAutomatico::aviso(const std::string& texto) {
  message_box(shell::estado().titulo_aplicacao, texto, MsgIcon::Exclamation, MsgButtons::Ok);
}

void TelaCalculoAutomatico::Form_Load() {
  auto& e = shell::estado();
  if (e.titulo_aplicacao.empty()) e.titulo_aplicacao = shell::kTituloAplicacao;
  darf_.gcheck1 = 0;
  if (e.ident_tipo_ct == 0) e.ident_tipo_ct = servico::kTipoCtImposto;
  Frame2->setTitle(QString::fromUtf8("Cálculo para pagamento em"));
  // Help topics of the controls (F1).
  namespace ajuda = shell::ajuda;
  const std::pair<std::vector<QWidget*>, int> topicos[] = {
      {{txtreceita, Command2}, ajuda::kCodigoReceita},
      {{txtdescricao}, ajuda::kDescricaoReceita},
      {{cmbtipoperiodo}, ajuda::kTipoPeriodo},
      {{txtvcto, cmbVcto, txtdtvctomulta}, ajuda::kVencimento},
      {{txtpermultaof}, ajuda::kPercentualMultaOficio},
      {{TxtPA}, ajuda::kPeriodoApuracao},
      {{txtvalor}, ajuda::kValor},
      {{txtdtconsolidacao}, ajuda::kDataPagamento},
      {{cmdatualizar}, ajuda::kAtualizar},
      {{CmdCancelar}, ajuda::kSair},
      {{cmddesfazer}, ajuda::kDesfazer},
      {{cmdexcluir}, ajuda::kExcluir},
      {{cmdincluir}, ajuda::kCalcular},
      {{cmdnovo}, ajuda::kNovo},
      {{cmdRel}, ajuda::kRelatorio},
      {{CmdLimpar}, ajuda::kLimparTela},
      {{cmddarf, opttodasrec, opttodoscts, optctn, cmbnct, optrec}, ajuda::kEmissaoDarf},
  };
  for (const auto& [controles, topico] : topicos)
    for (QWidget* w : controles) w->setProperty("help_topic", topico);
  editando_linha = 0;
  limpa_variaveis_frm();
  linhas_.limpa();
  // Default payment date: from today, or from the limit when today is past it.
  ultima_data_selic();
  const QDate hoje = QDate::currentDate();
  strDate = hoje.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
  PHOJE = hoje.toString(QStringLiteral("yyyyMMdd")).toStdString();
  const auto hoje_serial = *date_serial(hoje.year(), hoje.month(), hoje.day());
  // Past the limit, the default starts from the limit itself (a business
  // day), not from the day texts, which may name the weekend day after it.
  std::string inicio;
  if (limite_.data > hoje_serial) inicio = shell::edita_data(strDate);
  else if (limite_.data > 0) inicio = shell::edita_data(format_ddmmyyyy(limite_.data));
  const auto feriado = [this](Serial s) { return dia_inutil_instalacao(s); };
  if (const auto d = formata_dt_consolidacao(inicio, feriado)) {
    txtdtconsolidacao->setText(q(*d));
    // Accepted as the box's own check would accept it.
    if (critica_dtconsolidacao(*d, limite_.amd(), ChamadorData::SaidaDoCampo, feriado).codigo == 0)
      marca_aceito(txtdtconsolidacao);
  }
  dt_consolidacao_linhas = txtdtconsolidacao->text().toStdString();

  cmbCondPagto->addItem(QStringLiteral("Normal, sem regras especiais"), 7);
  cmbCondPagto->addItem(QString::fromUtf8("Art. 1º, da Lei 11.941/09, c.c. art. 2º, da Lei 12.996/14"), 32);
  e.mostra_condicao_pagamento = cmbCondPagto->isEnabled();
  cmbCondPagto->setCurrentIndex(0);
  cmbtipoperiodo->clear();
  // Start window of the installation: the initial choice screen offers the
  // automatic calculation first.
  const auto p = shell::le_personalizacao();
  if (p.falhou()) shell::mostra_erro(p.falha());
  if (!p.falhou() && *p && (*p)->cd_inicializacao == 1)
    if (calculo_na_escolha_) calculo_na_escolha_();
  limpa_frmdarf();
  cmdnovo_Click();
  carregada_ = true;
}

// ---- Enable rules ------------------------------------------------------------

void TelaCalculoAutomatico::habilita() {
  habilita_botao_incluir();
  habilita_botao_desfazer();
  habilita_botao_darf();
  habilita_grids();
  habilita_frmdarf();
}

void TelaCalculoAutomatico::habilita_botao_incluir() {
  // A code not yet checked (its name not shown) counts as given: the
  // command checks it and says why it cannot go on, rather than a grey
  // button saying nothing (a text dropped or pasted beside the code).
  const bool preenchido = !txtreceita->text().isEmpty() &&
                          !cmbtipoperiodo->currentText().isEmpty() && !TxtPA->text().isEmpty() &&
                          !txtvalor->text().isEmpty() && !txtdtconsolidacao->text().isEmpty();
  const bool alienacao = !txtdtalienacao->text().isEmpty() || !FrameAlienacao->isEnabled();
  cmdincluir->setEnabled(preenchido && alienacao && !linhas_.cheia() && !cmdexcluir->isEnabled());
}

void TelaCalculoAutomatico::habilita_botao_desfazer() {
  bool algum = false;
  for (QLineEdit* e : {txtreceita, txtdescricao, TxtPA, txtvalor, txtvcto, txtdtvctomulta, txtpermultaof})
    algum = algum || !e->text().isEmpty();
  cmddesfazer->setEnabled(algum);
}

void TelaCalculoAutomatico::habilita_botao_darf() {
  cmddarf->setEnabled(linhas_.linha_aux() >= 1);
  cmdRel->setEnabled(linhas_.linha_aux() >= 1);
}

void TelaCalculoAutomatico::habilita_grids() {
  for (QTableWidget* g : {gridmostra, Gridtotal}) g->setEnabled(linhas_.linha_aux() >= 1);
}

void TelaCalculoAutomatico::habilita_frmdarf() {
  const int n = linhas_.linha_aux();
  frmdarf->setEnabled(n >= 1);
  opttodasrec->setEnabled(n >= 1);
  opttodoscts->setEnabled(n >= 1);
  optctn->setEnabled(n >= 2);
  optrec->setEnabled(n >= 2);
  if (n < 2) {
    cmbnct->setEnabled(false);
    cmbreceita->setEnabled(false);
  }
}

void TelaCalculoAutomatico::limpa_frmdarf() {
  opttodasrec->setChecked(true);
  opcao_darf = kTodas;
  cmbnct->clear();
  cmbreceita->clear();
}

void TelaCalculoAutomatico::limpa_variaveis_frm() {
  txtpermultaof->clear();
  txtdtvctomulta->clear();
  txtvalor->clear();
  txtvcto->clear();
  txtdtalienacao->clear();
  optalienao->setChecked(true);
  cmbVcto->clear();
  espera_escolha_do_vencimento({});
  cmbtipoperiodo->clear();
  receita_listada_.clear();
  TxtPA->clear();
  txtdescricao->clear();
  txtreceita->clear();
  pergunta_alienacao = true;
}

void TelaCalculoAutomatico::habilita_entrada(bool sim) {
  for (QWidget* w : std::initializer_list<QWidget*>{txtreceita, Label1, Command2, lbltipo, cmbtipoperiodo, lblpa,
                                                    TxtPA, lblvcto, txtvcto, cmbVcto, Label3, txtvalor})
    w->setEnabled(sim);
}

// A code handed over by the manual DARF screen starts a new line. A line
// loaded for editing is let go first: its code box is not the new line's.
// With the screen full no new line can take the code.
void TelaCalculoAutomatico::recebe_receita(const QString& codigo) {
  if (!txtreceita->isEnabled() && !linhas_.cheia()) cmdnovo_Click();
  if (!txtreceita->isEnabled()) return;
  txtreceita->setText(codigo);
  txtreceita->setFocus(Qt::OtherFocusReason);
}

void TelaCalculoAutomatico::cmdnovo_Click() {
  if (!txtreceita->isEnabled()) {
    txtreceita->setEnabled(true);
    Label1->setEnabled(true);
    Command2->setEnabled(true);
  }
  limpa_variaveis_frm();
  for (QPushButton* b : {cmdatualizar, cmdexcluir, cmdincluir, cmddesfazer, cmdnovo}) b->setEnabled(false);
  editando_linha = 0;
  txtdtvctomulta->setEnabled(false);
  txtpermultaof->setEnabled(false);
  cmdatualizar->setDefault(false);
  cmdincluir->setDefault(true);
  txtreceita->setFocus();
}

}  // namespace pelorn::calc
