#include "program/slip_screens/manual_darf_screen.h"

#include <QApplication>
#include <QDate>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <optional>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVariant>

#include "platform/dates.h"
#include "platform/desktop/calculator.h"
#include "platform/desktop/printer.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/texts/check_digits.h"
#include "program/data/database_access.h"
#include "program/texts/document_names.h"
#include "program/screen_kit/form_builder.h"
#include "program/texts/date_texts.h"
#include "program/screen_kit/help_topics.h"
#include "program/texts/money_texts.h"
#include "program/data/readers.h"
#include "program/line_rules/revenue_codes.h"
#include "program/line_rules/revenue_rules.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"
#include "brevant_binding.h"
#include "focus_destination.h"
#include "preparing_panel.h"
#include "identifiers.h"
#include "program/slip_screens/neighbours.h"
#include "slip_fillers.h"
#include "program/slip_screens/slip_rules.h"

namespace pelorn::slip {
namespace {

namespace ajuda = shell::ajuda;

using shell::px;
using shell::tw;

std::string txt(const QLineEdit* e) { return e->text().toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }
const std::string& titulo() { return shell::titulo_mensagens(); }

constexpr const char* kCodRecPadrao = "04 - Cód. Receita";
// The amount boxes and the identifier box take a text of any length: a
// limit would cut a pasted text (blanks around it, the printed form) into
// another one. Their checks refuse what is too long, and the text stays.
constexpr int kSemLimite = 32767;

// The display form an amount box's check wrote: the amount the total
// counts. Any change of the box's text (typed, dropped, pasted, set from
// outside) drops it, and the box is read again before a slip is printed.
constexpr const char* kValorAceito = "pelorn_valor_aceito";
bool valor_aceito(const QLineEdit* c) {
  const QVariant v = c->property(kValorAceito);
  return v.isValid() && v.toString() == c->text();
}

}  // namespace

FrmDarf::FrmDarf(Vizinhos vizinhos, QWidget* parent) : QWidget(parent), vizinhos_(std::move(vizinhos)) {
  setObjectName(QStringLiteral("Frm_darf"));
  setWindowTitle(QStringLiteral("Preenchimento de DARF"));
  monta_controles();
  liga_eventos();
  foco_ = new shell::RastreadorFoco(
      this, regras_de_foco(this, [this](QWidget* c) { entrada(c); }, [this](QWidget* c, QWidget* n) { saida(c, n); }));
  carrega();
}

FrmDarf::~FrmDarf() = default;

void FrmDarf::monta_controles() {
  resize(px(9600), px(5040));
  // The designs were laid out for an 8-point screen font.
  QFont fonte = font();
  fonte.setPixelSize(11);
  setFont(fonte);
  // Left half: name, telephone, revenue name, remarks.
  QLabel* rotulo_nome = shell::rotulo(this, nullptr, "01 - Nome", tw(120, 120, 3600, 240));
  TxtNome = shell::caixa(this, "TxtNome", tw(120, 360, 3600, 300), 50, ajuda::kNome);
  QLabel* rotulo_telefone = shell::rotulo(this, nullptr, "01 - Telefone", tw(3840, 120, 1200, 240));
  TxtTelefone = shell::caixa(this, "TxtTelefone", tw(3840, 360, 1200, 300), 13, ajuda::kImpressaoDarf);
  LblReceita = shell::rotulo(this, "LblReceita", "", tw(120, 780, 4920, 480));
  LblReceita->setWordWrap(true);
  QLabel* rotulo_observacoes = shell::rotulo(this, nullptr, "11 - Observações", tw(120, 1440, 3600, 240));
  Text1 = shell::caixa(this, "Text1", tw(120, 1680, 3600, 300), 25, ajuda::kImpressaoDarf);
  Text2 = shell::caixa(this, "Text2", tw(120, 2040, 3600, 300), 25, ajuda::kImpressaoDarf);
  // Right half: boxes 02 to 10, each with its label to its left.
  struct Linha { QLineEdit* CaixasGuia::*caixa; const char* nome; const char* legenda; int limite; int ajuda; };
  const Linha linhas[] = {
      {&CaixasGuia::TxtPA, "TxtPA", "02 - PA", shell::kCaixaDataSemLimite, ajuda::kPeriodoApuracaoDarf},
      {&CaixasGuia::TxtCpfCgc, "TxtCpfCgc", "03 - CPF / CNPJ", kSemLimite, ajuda::kCpfCnpj},
      {&CaixasGuia::TxtCodRec, "TxtCodRec", nullptr, 4, ajuda::kCodigoReceita},
      {&CaixasGuia::TxtRef, "TxtRef", "05 - Referência", 17, ajuda::kReferencia},
      {&CaixasGuia::TxtDTvcto, "TxtDTvcto", "06 - Data de Vencimento", shell::kCaixaDataSemLimite, ajuda::kVencimento},
      {&CaixasGuia::TxtValReceita, "TxtValReceita", "07 - Valor do Principal", kSemLimite, ajuda::kValorPrincipal},
      {&CaixasGuia::TxtValMulta, "TxtValMulta", "08 - Valor da Multa", kSemLimite, ajuda::kValorMulta},
      {&CaixasGuia::TxtValJuros, "TxtValJuros", "09 - Valor dos Juros", kSemLimite, ajuda::kValorJuros},
  };
  for (std::size_t i = 0; i < std::size(linhas); ++i) {
    const Linha& l = linhas[i];
    const int topo = 120 + static_cast<int>(i) * 360;
    QLabel* r = l.legenda ? shell::rotulo(this, nullptr, l.legenda, tw(5280, topo, 2040, 300)) : nullptr;
    QLineEdit* c = shell::caixa(this, l.nome, tw(7440, topo, 1680, 300), l.limite, l.ajuda);
    if (r) r->setBuddy(c);
    c->setAlignment(Qt::AlignRight);
    this->*l.caixa = c;
  }
  LblCodRec = shell::rotulo(this, "LblCodRec", kCodRecPadrao, tw(5280, 120 + 2 * 360, 2040, 300));
  // Each box is announced by the label beside it; the revenue code, whose
  // label changes with the code, and the second line of the remarks by a
  // name of their own.
  LblCodRec->setBuddy(TxtCodRec);
  TxtCodRec->setAccessibleName(QString::fromUtf8("04 - Código da Receita"));
  rotulo_nome->setBuddy(TxtNome);
  rotulo_telefone->setBuddy(TxtTelefone);
  rotulo_observacoes->setBuddy(Text1);
  Text2->setAccessibleName(QString::fromUtf8("11 - Observações, segunda linha"));

  QLabel* legenda_total = shell::rotulo(this, nullptr, "10 - Valor Total", tw(5280, 120 + 8 * 360, 2040, 300));
  LblTotal = shell::rotulo(this, "LblTotal", "", tw(7440, 120 + 8 * 360, 1680, 300));
  LblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A figure drawn as a box: a screen reader says its caption with it.
  LblTotal->setAccessibleDescription(QStringLiteral("10 - Valor Total"));
  LblTotal->setAutoFillBackground(true);
  shell::figura_lida(LblTotal, legenda_total, "background: white; border: 1px solid gray;");
  cmdreceita = shell::botao(this, "cmdreceita", "...", tw(9150, 120 + 2 * 360, 300, 300), ajuda::kConsultaReceitasDarf);
  cmdreceita->setEnabled(false);
  cmdreceita->setAccessibleName(QString::fromUtf8("Consulta de receitas"));
  // Bar-code option and the bottom row of buttons.
  OptBarra = shell::opcao(this, "OptBarra", "Com código de barras", tw(240, 3840, 2400, 300));
  OptBarra->setChecked(true);
  OptCrystal = shell::opcao(this, "OptCrystal", "Sem código de barras", tw(2880, 3840, 2400, 300));
  CmdImprimir = shell::botao(this, "CmdImprimir", "&Imprimir", tw(240, 4440, 1200, 360), ajuda::kImpressaoDarf);
  CmdImprimir->setEnabled(false);
  CmdCancelar = shell::botao(this, "CmdCancelar", "&Cancelar", tw(1560, 4440, 1200, 360));
  cmddesfazer = shell::botao(this, "cmddesfazer", "&Desfazer", tw(2880, 4440, 1200, 360), ajuda::kDesfazerDarfManual);
  cmddesfazer->setEnabled(false);
  cmdCalcula = shell::botao(this, "cmdCalcula", "C&alculadora", tw(4200, 4440, 1200, 360));
  // Status panel, shown while printing.
  pnlstatus = shell::cria<QFrame>(this, "pnlstatus", tw(1200, 1680, 7215, 855));
  pnlstatus->setFrameShape(QFrame::Panel);
  pnlstatus->setAutoFillBackground(true);
  Label15 = shell::rotulo(pnlstatus, "Label15", kGerandoBarras, QRect(QPoint(0, 0), pnlstatus->size()));
  Label15->setAlignment(Qt::AlignCenter);
  pnlstatus->hide();

  QWidget* ordem[] = {TxtNome,     TxtTelefone,   TxtPA,      TxtCpfCgc, TxtCodRec,   TxtRef,
                      TxtDTvcto,   TxtValReceita, TxtValMulta, TxtValJuros, LblTotal,  Text1, Text2,
                      OptBarra,    OptCrystal,    CmdImprimir, CmdCancelar, cmddesfazer, cmdCalcula,
                      cmdreceita};
  for (std::size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);
  shell::diz_quando_indisponivel(CmdImprimir, "Disponível com os campos do DARF preenchidos e aceitos");
}

void FrmDarf::liga_eventos() {
  // Change handling.
  connect(TxtNome, &QLineEdit::textChanged, this, [this](const QString& t) {
    f_.nome_valido = !t.isEmpty() && !texto_longo_demais(TxtNome);
    habilita_impressao();
    habilita_btdesfazer();
  });
  connect(TxtTelefone, &QLineEdit::textChanged, this, [this] { habilita_btdesfazer(); });
  const auto limpa = [this](bool Flags::*flag) {
    return [this, flag] {
      f_.*flag = false;
      habilita_impressao();
      habilita_btdesfazer();
    };
  };
  connect(TxtPA, &QLineEdit::textChanged, this, limpa(&Flags::pa_valido));
  connect(TxtCpfCgc, &QLineEdit::textChanged, this, limpa(&Flags::cpf_cnpj_valido));
  connect(TxtRef, &QLineEdit::textChanged, this, limpa(&Flags::referencia_valida));
  connect(TxtDTvcto, &QLineEdit::textChanged, this, limpa(&Flags::vencimento_valido));
  connect(TxtCodRec, &QLineEdit::textChanged, this, [this] {
    f_.receita_valida = false;
    habilita_impressao();
    habilita_btdesfazer();
    LblReceita->clear();
    shell::descreve_codigo(TxtCodRec, QString());
    nome_receita_mostrado_.clear();
    LblCodRec->setText(QString::fromUtf8(kCodRecPadrao));
  });
  for (QLineEdit* v : {TxtValReceita, TxtValMulta, TxtValJuros})
    connect(v, &QLineEdit::textChanged, this, [this, v] {
      v->setProperty(kValorAceito, QVariant());
      Stotal_ = "0";
      define_total(QString());
      habilita_btdesfazer();
    });
  Text1->installEventFilter(this);
  Text2->installEventFilter(this);

  connect(OptBarra, &QRadioButton::clicked, this, [this] {
    foco_->executa_pendentes();
    OptBarra_Click();
  });
  connect(OptCrystal, &QRadioButton::clicked, this, [this] {
    foco_->executa_pendentes();
    OptCrystal_Click();
  });
  connect(CmdImprimir, &QPushButton::clicked, this, &FrmDarf::CmdImprimir_Click);
  connect(CmdCancelar, &QPushButton::clicked, this, [this] {
    if (foco_->toma_foco(CmdCancelar)) descarrega();
  });
  connect(cmddesfazer, &QPushButton::clicked, this, [this] {
    if (foco_->toma_foco(cmddesfazer)) cmddesfazer_Click();
  });
  connect(cmdCalcula, &QPushButton::clicked, this, [this] {
    if (foco_->toma_foco(cmdCalcula)) cmdCalcula_Click();
  });
  connect(cmdreceita, &QPushButton::clicked, this, [this] {
    if (foco_->toma_foco(cmdreceita)) cmdreceita_Click();
  });
}

// Load: the personalisation row gives the start option and the bar-code
// choice.
void FrmDarf::carrega() {
  pnlstatus->hide();
  cmdreceita->setEnabled(true);
  const auto linha = shell::le_personalizacao();
  if (linha.falhou()) return shell::mostra_erro(linha.falha());
  if (*linha) {
    if ((*linha)->cd_inicializacao == 1 && vizinhos_.seleciona_opcao2_telainic) vizinhos_.seleciona_opcao2_telainic();
    shell::estado().tela_atual = 1;
    TxtValReceita->clear();
    TxtValMulta->clear();
    TxtValJuros->clear();
    define_total(QString());
    Stotal_ = "0";
    Sreceita_ = Smulta_ = Sjuros_ = 0;
    shell::estado().imprime_com_barras = (*linha)->in_barras;
  }
  if (shell::estado().imprime_com_barras) {
    OptBarra->setChecked(true);
    OptBarra_Click();
  } else {
    OptCrystal->setChecked(true);
    OptCrystal_Click();
  }
}

void FrmDarf::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (ligado_ao_mdi_) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
    ligado_ao_mdi_ = true;
    // Centred across the main window's area, 1000 twips below its top.
    sub->move((sub->mdiArea()->width() - sub->width()) / 2, px(1000));
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
      if (w == sub) ativa();
    });
    // Showing the frame may have activated it already, before this
    // connection: the first activation counts as well.
    if (sub->mdiArea()->activeSubWindow() == sub) ativa();
  }
}

bool FrmDarf::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && isWindow()) ativa();
  return QWidget::event(e);
}

void FrmDarf::ativa() {
  if (shell::estado().calculo_aberto && vizinhos_.esconde_calculo) vizinhos_.esconde_calculo();
  if (!TxtCodRec->text().isEmpty()) {
    // Judged by the control that holds the focus once the activation has
    // settled: while the window is being activated the focus may still be
    // in the window left, which would skip the check.
    QPointer<FrmDarf> eu = this;
    QMetaObject::invokeMethod(
        this,
        [eu] {
          if (eu) eu->TxtCodRec_LostFocus(QApplication::focusWidget());
        },
        Qt::QueuedConnection);
  }
}

void FrmDarf::closeEvent(QCloseEvent* event) {
  close_calculator();
  if (shell::estado().calculo_aberto) shell::estado().tela_atual = 1;
  if (vizinhos_.carrega_telainic) vizinhos_.carrega_telainic();
  QWidget::closeEvent(event);
}

void FrmDarf::descarrega() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

void FrmDarf::habilita_impressao() {
  CmdImprimir->setEnabled(f_.nome_valido && f_.pa_valido && f_.cpf_cnpj_valido && f_.receita_valida &&
                          f_.vencimento_valido && f_.total_valido);
}

void FrmDarf::habilita_btdesfazer() {
  bool vazio = LblTotal->text().isEmpty();
  for (const QLineEdit* e : {TxtValMulta, TxtValReceita, TxtValJuros, TxtDTvcto, TxtRef, TxtCpfCgc, TxtCodRec,
                             TxtPA, TxtTelefone, TxtNome})
    vazio = vazio && e->text().isEmpty();
  cmddesfazer->setEnabled(!vazio);
}

// Change of LblTotal: a total in cents becomes its display form; the total
// is valid while it reads above zero.
void FrmDarf::define_total(const QString& legenda) {
  if (legenda == LblTotal->text()) return;
  LblTotal->setText(legenda);
  f_.total_valido = false;
  const std::string t = legenda.toStdString();
  if (is_numeric_br(t)) {
    const std::string exibida = editarvalor2(t);
    LblTotal->setText(q(exibida));
    f_.total_valido = valor_numerico(exibida) > 0;
  }
  habilita_impressao();
}

void FrmDarf::mensagem(const std::string& texto) { message_box(titulo(), texto, MsgIcon::Exclamation); }

// Refusal: focus back into the box, the message, the whole text selected.
void FrmDarf::recusa(QLineEdit* c, const char* texto) {
  foco_->devolve_foco(c);
  mensagem(texto);
  c->selectAll();
}

bool FrmDarf::recusa_longo_demais(QLineEdit* c) {
  const char* texto = texto_longo_demais(c);
  if (texto) recusa(c, texto);
  return texto != nullptr;
}

bool FrmDarf::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (watched == Text1 && Text1->text().size() >= 25 && k->key() != Qt::Key_Backspace && !k->text().isEmpty() &&
        !shell::tecla_de_tabulacao(*k))
      Text2->setFocus(Qt::OtherFocusReason);  // the key stays with the full Text1
    else if (watched == Text2 && Text2->text().isEmpty() && k->key() == Qt::Key_Backspace)
      Text1->setFocus(Qt::OtherFocusReason);
  }
  return QWidget::eventFilter(watched, e);
}

// GotFocus of each box.
void FrmDarf::entrada(QWidget* w) {
  if (w == TxtPA || w == TxtDTvcto) {
    // An accepted date in its editing form; a typed one (refused) as it
    // was left.
    auto* e = static_cast<QLineEdit*>(w);
    const std::string digitar = shell::data_para_digitar(txt(e));
    if (!e->isModified() && digitar != txt(e)) e->setText(q(digitar));
    e->selectAll();
  } else if (w == TxtCpfCgc) {
    TxtCpfCgc_GotFocus();
  } else if (w == TxtCodRec) {
    referencia_obrigatoria_ = false;
    TxtCodRec->selectAll();
  } else if (w == TxtRef) {
    TxtRef_GotFocus();
  } else if (w == TxtValReceita || w == TxtValMulta || w == TxtValJuros) {
    // The display form the program wrote in its editing form; a typed text
    // (refused, or not checked yet), or any text that is no amount, as it
    // was left.
    // A text already in its editing form is not written again: the screen
    // reader takes a rewrite for the selection deleted.
    auto* v = static_cast<QLineEdit*>(w);
    if (!v->isModified() && shell::le_forma_do_valor(txt(v)))
      if (const QString edicao = q(forma_edicao_valor(txt(v))); edicao != v->text()) v->setText(edicao);
    v->selectAll();
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->selectAll();
  }
}

// LostFocus of each box, with the control that took the focus.
void FrmDarf::saida(QWidget* w, QWidget* novo) {
  if (w == TxtNome) {
    if (verifica_saida_manual(CampoManual::Nome, destino_do_foco(this, novo, CmdImprimir), false)) {
      TxtNome->setText(q(shell::tira_aspas(txt(TxtNome))));
      recusa_longo_demais(TxtNome);
    }
  } else if (w == TxtTelefone || w == Text1 || w == Text2) {
    auto* e = static_cast<QLineEdit*>(w);
    e->setText(q(shell::tira_aspas(txt(e))));
    // Its length is checked towards another box only; the print checks it
    // again.
    if (destino_do_foco(this, novo, CmdImprimir) == Destino::CaixaTexto) recusa_longo_demais(e);
  } else if (w == TxtPA) {
    TxtPA_LostFocus(novo);
  } else if (w == TxtDTvcto) {
    TxtDTvcto_LostFocus(novo);
  } else if (w == TxtRef) {
    TxtRef_LostFocus(novo);
  } else if (w == TxtCpfCgc) {
    TxtCpfCgc_LostFocus(novo);
  } else if (w == TxtCodRec) {
    TxtCodRec_LostFocus(novo);
  } else if (w == TxtValReceita || w == TxtValMulta || w == TxtValJuros) {
    valor_LostFocus(static_cast<QLineEdit*>(w));
  }
}

void FrmDarf::TxtPA_LostFocus(QWidget* novo) {
  f_.pa_valido = false;
  if (!verifica_saida_manual(CampoManual::PA, destino_do_foco(this, novo, CmdImprimir), false)) return;
  if (TxtPA->text().isEmpty()) return;
  const auto d = shell::formata_data(txt(TxtPA));
  if (!d) return recusa(TxtPA, "Data do PA inválida.");
  const auto data = parse_ddmmyyyy(*d);
  // Without the SELIC limit the message is all: the period stays unaccepted.
  const auto limite = shell::data_limite_selic();
  if (limite.falhou()) return shell::mostra_erro(limite.falha());
  if (!*limite) {
    message_box(titulo(), shell::kSemSelicNoBanco, MsgIcon::Critical);
    return;
  }
  if (!data || *data < *date_serial(1980, 1, 1) || *data > **limite) {
    return recusa(TxtPA, "A Data do PA deve estar entre 01/01/1980 e o último dia do mês corrente.");
  }
  if (periodo_antes_do_simples(txt(TxtCodRec), *d)) return recusa(TxtPA, kSimplesDesde1997);
  TxtPA->setText(q(*d));
  f_.pa_valido = true;
  habilita_impressao();
}

void FrmDarf::TxtDTvcto_LostFocus(QWidget* novo) {
  f_.vencimento_valido = false;
  if (!verifica_saida_manual(CampoManual::DTvcto, destino_do_foco(this, novo, CmdImprimir), false)) return;
  if (TxtDTvcto->text().isEmpty()) return;
  const auto d = shell::formata_data(txt(TxtDTvcto));
  if (!d) return recusa(TxtDTvcto, "Data de vencimento inválida.");
  const auto data = parse_ddmmyyyy(*d);
  if (!data || *data < *date_serial(1980, 1, 1)) {
    mensagem("Data de Vencimento deve ser a partir de 01/01/1980.");
    foco_->devolve_foco(TxtDTvcto);
    TxtDTvcto->deselect();
    return;
  }
  TxtDTvcto->setText(q(*d));
  f_.vencimento_valido = true;
  habilita_impressao();
}

void FrmDarf::TxtRef_GotFocus() {
  TxtRef->selectAll();
  if (!referencia_obrigatoria_ || !TxtRef->text().isEmpty()) return;
  // The prompt is a modal box: it runs after the focus has settled.
  QPointer<FrmDarf> eu = this;
  QMetaObject::invokeMethod(
      this,
      [eu] {
        if (!eu) return;
        const auto receita = shell::le_receita(txt(eu->TxtCodRec));
        if (receita.falhou()) return shell::mostra_erro(receita.falha());
        if (!*receita) return;
        eu->mensagem("Informe o " + (*receita)->nm_nome_referencia);
        eu->TxtRef->selectAll();
        eu->foco_->devolve_foco(eu->TxtRef);
      },
      Qt::QueuedConnection);
}

void FrmDarf::TxtRef_LostFocus(QWidget* novo) {
  if (!verifica_saida_manual(CampoManual::Ref, destino_do_foco(this, novo, CmdImprimir), novo == TxtCodRec)) return;
  f_.referencia_valida = false;
  const std::string ref = txt(TxtRef);
  const std::string r = referencia_17(ref);
  if (!ref.empty() && (ref.size() > kDigitosReferencia || !shell::so_digitos(r))) {
    recusa(TxtRef, "Código de Referência Inválido");
    foco_->devolve_foco(TxtRef);
    return;
  }
  bool aceita = false;
  if (TxtCodRec->text().isEmpty()) {
    if (!ref.empty()) {
      foco_->devolve_foco(TxtCodRec);
      mensagem("Informe primeiro o Código de Receita");
      TxtRef->clear();
      return;
    }
    aceita = true;
  } else {
    const auto receita = shell::le_receita(txt(TxtCodRec));
    if (receita.falhou()) return shell::mostra_erro(receita.falha());
    const std::string nome = *receita ? (*receita)->nm_nome_referencia : std::string();
    if (nome.empty()) {
      if (ref.empty() || shell::valida_referencia(r)) {
        aceita = true;
      } else if (ref != referencia_digitada_) {
        foco_->devolve_foco(TxtRef);
        mensagem("Redigite a referência para confirmar.");
        TxtRef->selectAll();
        referencia_digitada_ = ref;
        TxtRef->clear();
        return;
      } else {
        aceita = true;
      }
    } else if (ref.empty()) {
      recusa(TxtRef, "Número de Referência não informado");
      foco_->devolve_foco(TxtRef);
      return;
    } else if (shell::valida_referencia(r)) {
      aceita = true;
    } else {
      recusa(TxtRef, "O Número de referência informado é inválido.");
      foco_->devolve_foco(TxtRef);
      return;
    }
  }
  if (aceita) {
    referencia_digitada_ = ref;
    f_.referencia_valida = true;
    f_.receita_valida = true;
    habilita_impressao();
  }
}

void FrmDarf::TxtCpfCgc_GotFocus() {
  // The accepted display form in its digits; a typed text as it was left.
  if (!TxtCpfCgc->isModified()) TxtCpfCgc->setText(q(digitos_do_identificador(txt(TxtCpfCgc))));
  TxtCpfCgc->selectAll();
}

void FrmDarf::TxtCpfCgc_LostFocus(QWidget* novo) {
  f_.cpf_cnpj_valido = false;
  const std::string t = digitos_do_identificador(txt(TxtCpfCgc));
  if (!verifica_saida_manual(CampoManual::CpfCgc, destino_do_foco(this, novo, CmdImprimir), t.empty() && novo == TxtDTvcto))
    return;
  if (t.empty()) return;
  const std::string codigo = txt(TxtCodRec);
  std::optional<int> in_cpf_cnpj;
  if (!codigo.empty()) {
    const auto receita = shell::le_receita(codigo);
    if (receita.falhou()) return shell::mostra_erro(receita.falha());
    if (*receita) in_cpf_cnpj = (*receita)->in_cpf_cnpj;
  }
  const CriticaIdentificador r =
      critica_identificador_manual(t, in_cpf_cnpj, regra_1_91_no_banco(t, codigo));
  if (r.falha_no_banco) return;
  if (!r.aceito) return recusa(TxtCpfCgc, r.mensagem.c_str());
  TxtCpfCgc->setText(q(r.exibicao));
  f_.cpf_cnpj_valido = true;
  habilita_impressao();
}

void FrmDarf::TxtCodRec_LostFocus(QWidget* novo) {
  f_.receita_valida = false;
  if (!verifica_saida_manual(CampoManual::CodRec, destino_do_foco(this, novo, CmdImprimir), novo == TxtCpfCgc)) return;
  // Read without the blanks around it (a code pasted from a spreadsheet's
  // cell); a longer text is no code, and it stays as it was given.
  const std::string codigo(trim_white_space(txt(TxtCodRec)));
  // Blocked identifier ending in 1-91 for this code. After a database
  // failure, its message is all: the code stays as typed, unaccepted.
  const std::optional<bool> regra_191 = regra_1_91_no_banco(txt(TxtCpfCgc), codigo)();
  if (!regra_191) return;
  if (!*regra_191) {
    foco_->devolve_foco(TxtCpfCgc);
    mensagem(kIdentificadorBloqueado);
    TxtCpfCgc_GotFocus();
    return;
  }
  if (codigo.empty()) {
    referencia_obrigatoria_ = false;
    LblReceita->clear();
    return;
  }
  // A reference typed before the code is checked against the code's rule.
  const std::string ref = txt(TxtRef);
  if (ref.size() > kDigitosReferencia) {
    recusa(TxtRef, "Código de Referência Inválido");
    foco_->devolve_foco(TxtRef);
    return;
  }
  if (!ref.empty()) {
    const auto receita = shell::le_receita(codigo);
    if (receita.falhou()) return shell::mostra_erro(receita.falha());
    const std::string nome = *receita ? (*receita)->nm_nome_referencia : std::string();
    const bool valida = shell::valida_referencia(referencia_17(ref));
    if (nome.empty() && !valida) {
      if (ref != referencia_digitada_) {
        foco_->devolve_foco(TxtRef);
        mensagem("Redigite a referência para confirmar.");
        TxtRef->selectAll();
        referencia_digitada_ = ref;
        TxtRef->clear();
        return;
      }
      referencia_digitada_ = ref;
    } else if (!nome.empty() && !valida) {
      recusa(TxtRef, "O Número de referência informado é inválido.");
      foco_->devolve_foco(TxtRef);
      return;
    }
  }
  const auto receita = shell::le_receita(codigo);
  if (receita.falhou()) return shell::mostra_erro(receita.falha());
  if (!*receita) return recusa(TxtCodRec, "Código de receita inexistente.");
  if (txt(TxtCodRec) != codigo) TxtCodRec->setText(q(codigo));  // the code alone, as found
  const shell::LinhaReceita& linha = **receita;
  const Serial hoje = *date_serial(QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().day());
  if (shell::receita_extinta(linha.dt_extin_receita, hoje)) return recusa(TxtCodRec, "Código de receita extinto.");
  const shell::DestinoReceita destino = shell::destino_no_darf_manual(linha.in_uso_pelorn_auto);
  if (destino == shell::DestinoReceita::NaoPermitida)
    return recusa(TxtCodRec, "Esta aplicação não permite o pagamento da receita informada.");
  if (destino == shell::DestinoReceita::CalculoAutomatico) {
    // A code of the automatic calculation: handed over, and this screen
    // goes; unless the period typed already is one the calculation has no
    // due-date rule for: such an old debt is paid here.
    const auto aceita = calculo_aceita_pa(linha);
    if (!aceita) return;
    if (*aceita) {
      if (vizinhos_.entrega_ao_calculo && vizinhos_.entrega_ao_calculo(linha.cd_receita)) descarrega();
      return;
    }
  }
  const int n = TxtCpfCgc->text().size();
  if (n > 0 && ((n == 14 && linha.in_cpf_cnpj == 2) || (n == 18 && linha.in_cpf_cnpj == 1))) {
    foco_->devolve_foco(TxtCpfCgc);
    mensagem(n == 14 ? kReceitaSoCnpj : kReceitaSoCpf);
    TxtCodRec->selectAll();
    TxtCpfCgc_GotFocus();
    return;
  }
  referencia_obrigatoria_ = !linha.nm_nome_referencia.empty();
  if (codigo.size() != 4 || !shell::so_digitos(codigo)) return recusa(TxtCodRec, "Código da receita inválido");
  if (!linha.nm_rec_resumido.empty() && nome_receita_mostrado_ != linha.nm_rec_resumido) {
    LblReceita->setText(QStringLiteral("Receita: ") + q(linha.nm_rec_resumido));
    shell::descreve_codigo(TxtCodRec, q(linha.nm_rec_resumido));
    nome_receita_mostrado_ = linha.nm_rec_resumido;
    LblCodRec->setText(QStringLiteral("04 - Código"));
  }
  referencia_digitada_ = txt(TxtRef);
  f_.receita_valida = true;
  if (so_sem_codigo_barras(codigo) && OptBarra->isChecked()) {
    OptCrystal->setChecked(true);
    OptCrystal_Click();
  }
  habilita_impressao();
}

std::optional<bool> FrmDarf::calculo_aceita_pa(const shell::LinhaReceita& linha) {
  const std::string texto = txt(TxtPA);
  std::optional<Serial> pa;
  if (const auto d = shell::formata_data(texto)) pa = parse_ddmmyyyy(*d);
  if (!pa) return true;
  const auto regras = shell::le_janelas_regras(linha.cd_receita);
  if (regras.falhou()) {
    shell::mostra_erro(regras.falha());
    return std::nullopt;
  }
  const bool itr = linha.cd_tributo && leading_number(*linha.cd_tributo) == shell::kTributoItr;
  return shell::calculo_aceita_periodo(*regras, *pa, itr);
}

void FrmDarf::valor_LostFocus(QLineEdit* c) {
  const ValorAceito r = critica_valor_digitado(txt(c), c == TxtValReceita);
  if (r.resultado == CriticaValor::Invalido) return recusa(c, shell::valor_invalido(txt(c)).c_str());
  if (r.resultado == CriticaValor::EspacoRigido) return recusa(c, shell::kValorComEspacoRigido.c_str());
  if (r.resultado == CriticaValor::AcimaDoMaximo) {
    foco_->devolve_foco(c);
    c->selectAll();
    mensagem(kValorMaximo);
    c->selectAll();
    return;
  }
  {
    // The display form replaces the typed text without passing through an
    // empty total: that would disable the print button for a moment, and a
    // print button clicked straight from this box would lose the focus and
    // its click.
    const QSignalBlocker sem_troca(c);
    c->setText(q(r.exibicao));
    c->setProperty(kValorAceito, c->text());
  }
  habilita_btdesfazer();
  (c == TxtValReceita ? Sreceita_ : c == TxtValMulta ? Smulta_ : Sjuros_) = r.valor;
  const Decimilesimos total = Sreceita_ + Smulta_ + Sjuros_;
  Stotal_ = numero_simples(total);
  define_total(q(centavos(total)));
  habilita_impressao();
}

void FrmDarf::OptBarra_Click() {
  if (so_sem_codigo_barras(txt(TxtCodRec))) {
    mensagem(kSoSemBarras);
    OptCrystal->setChecked(true);
    OptCrystal_Click();
    return;
  }
  OptBarra->setChecked(true);
  shell::estado().imprime_com_barras = true;
}

void FrmDarf::OptCrystal_Click() {
  OptCrystal->setChecked(true);
  shell::estado().imprime_com_barras = false;
}

void FrmDarf::cmddesfazer_Click() {
  Text1->clear();
  Text2->clear();
  define_total(QString());
  for (QLineEdit* e : {TxtValMulta, TxtValReceita, TxtValJuros, TxtDTvcto, TxtRef, TxtCpfCgc, TxtCodRec, TxtPA,
                       TxtTelefone, TxtNome})
    e->clear();
  Stotal_ = "0";
  Sreceita_ = Smulta_ = Sjuros_ = 0;
  CmdImprimir->setEnabled(false);
  foco_->devolve_foco(TxtNome);
}

void FrmDarf::cmdCalcula_Click() {
  if (!start_calculator())
    message_box(titulo(), "A função não está disponível no seu sistema operacional. Instale o aplicativo.");
}

void FrmDarf::cmdreceita_Click() {
  shell::estado().chamador_consulta_receita = 2;
  if (vizinhos_.consulta_receita) vizinhos_.consulta_receita();
  else message_box(titulo(), "Esta função ainda não está disponível nesta versão.", MsgIcon::Information);
  TxtCodRec->setFocus(Qt::OtherFocusReason);
}

void FrmDarf::CmdImprimir_Click() {
  if (!foco_->toma_foco(CmdImprimir)) return;
  QPointer<FrmDarf> eu = this;
  CursorOcupado ocupado;
  if (!has_print_destination()) return mensagem(kSemDestinoDeImpressao);
  TxtCodRec_LostFocus(CmdImprimir);
  if (!eu) return;
  // An accepted reference enables printing without the code having been
  // checked; a code that this check then refuses or hands over to the
  // calculation must not be printed on a manual slip.
  if (!f_.receita_valida && !TxtCodRec->text().isEmpty()) habilita_impressao();
  if (!CmdImprimir->isEnabled()) return;
  // The total counts only accepted amounts: a box holding any other text
  // (typed and refused, dropped, pasted, set from outside, emptied) is read
  // again, and refused again, before anything is printed.
  for (QLineEdit* v : {TxtValReceita, TxtValMulta, TxtValJuros}) {
    if (valor_aceito(v)) continue;
    valor_LostFocus(v);
    if (!eu || !valor_aceito(v)) return;
  }
  if (recusa_longo_demais(primeiro_texto_longo_demais())) return;

  const std::string codigo = txt(TxtCodRec);
  const auto receita = shell::le_receita(codigo);
  if (receita.falhou()) return shell::mostra_erro(receita.falha());
  if (!*receita) return recusa(TxtCodRec, "Código de receita inexistente.");
  const shell::LinhaReceita& linha = **receita;
  if (leitura_regional(txt(TxtValReceita)) == 0 && leitura_regional(txt(TxtValJuros)) == 0 &&
      leitura_regional(txt(TxtValMulta)) == 0) {
    message_box(titulo(), "O valor total a ser impresso não pode ser igual a 0,00.");
    return;
  }
  if (linha.cd_cnpj_matriz == 1 && pergunta_matriz(linha.cd_tributo, codigo, ano_do_texto(txt(TxtPA)))) {
    if (message_box(titulo(), kPerguntaMatriz, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::No) {
      TxtCpfCgc->selectAll();
      TxtCpfCgc->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  if (valor_numerico(LblTotal->text().toStdString()) < 10 && linha.cd_receita_valor == 1)
    return mensagem("Para este código de receita não são aceitos pagamentos inferiores a R$ 10,00.");
  if (leading_number(txt(TxtPA)) <= 0) {
    mensagem("Informar um Período de Apuração");
    TxtPA->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (periodo_antes_do_simples(codigo, txt(TxtPA))) return recusa(TxtPA, kSimplesDesde1997);
  const auto pa = parse_ddmmyyyy(txt(TxtPA)), venc = parse_ddmmyyyy(txt(TxtDTvcto));
  if (pa && venc && *venc < *pa) {
    mensagem("Data de Vencimento incompatível com o Período de Apuração");
    TxtDTvcto->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (referencia_obrigatoria_ && TxtRef->text().isEmpty()) {
    foco_->devolve_foco(TxtRef);
    mensagem("Informe o " + linha.nm_nome_referencia);
    TxtRef->selectAll();
    foco_->devolve_foco(TxtRef);
    return;
  }
  // The option the screen shows: coming back to the window reads the
  // stored choice again into the program's state, not into this screen.
  if (so_sem_codigo_barras(codigo) && OptBarra->isChecked()) return mensagem(kSoSemBarras);

  const TelaGuia t = tela_guia();
  const auto& estado = shell::estado();
  const std::string aplicativo = texto_aplicativo(estado.versao_aplicacao, estado.cd_municipio, 2);
  const std::string condicao1 = linha_condicao(estado.mostra_condicao_pagamento, estado.condicao_pagamento);
  const auto lido = shell::le_domicilio();
  if (lido.falhou()) return shell::mostra_erro(lido.falha());
  if (!*lido) return;  // no personalisation row: ends without a message
  const std::string domicilio = **lido;

  shell::estado().imprime_com_barras = OptBarra->isChecked();
  const GuiaPreta guia = guia_preta_manual(t, aplicativo, domicilio, condicao1);
  bool com_barras = shell::estado().imprime_com_barras;
  if (com_barras && !total_cabe_no_codigo_barras(guia[10])) {
    // The slip goes out without bar code; the choice stays for later slips.
    message_box(titulo(), kTotalAcimaDoCodigoBarras, MsgIcon::Information);
    com_barras = false;
  }
  Label15->setText(QString::fromUtf8(
      com_barras && previsao_codigo_barras(guia[5], guia[9], guia[8], t.periodo, t.vencimento) ? kGerandoBarras
                                                                                             : kPreparando));
  // Centred across this screen (across the display it could fall outside
  // the screen's own area and never be seen).
  pnlstatus->move((width() - pnlstatus->width()) / 2, pnlstatus->y());
  QApplication::processEvents();
  std::optional<PainelDePreparo> preparo(std::in_place, pnlstatus);
  const DocumentFileName arquivo(QString::fromStdString(shell::nome_arquivo_darf(t.receita, t.periodo, t.vencimento)));
  if (com_barras) {
    if (chama_darf_preto(guia) == 0 && !nothing_more_to_say(last_print_outcome()))
      message_box(titulo(), kProblemaImpressao);
  } else {
    TextosSemBarras s;
    s.aplicativo = aplicativo;
    s.condicao1 = condicao1;
    ImpressaoSemCodBarrasManual(s);
  }
  if (!eu) return;
  preparo.reset();
  pnlstatus->repaint();
  QApplication::processEvents();
}

bool FrmDarf::ImpressaoSemCodBarrasManual(const TextosSemBarras& s) {
  const TextosFiller t = textos_filler(s);
  if (!imprime_darf_sem_barras(t) && !nothing_more_to_say(last_print_outcome()))
    message_box(titulo(), kProblemaImpressao);
  QApplication::processEvents();
  return true;
}

}  // namespace pelorn::slip
