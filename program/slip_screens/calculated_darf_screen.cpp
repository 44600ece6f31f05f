#include "program/slip_screens/calculated_darf_screen.h"

#include <algorithm>

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <optional>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVariant>

#include "platform/desktop/printer.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/texts/check_digits.h"
#include "program/data/database_access.h"
#include "program/texts/document_names.h"
#include "program/screen_kit/form_builder.h"
#include "program/screen_kit/help_topics.h"
#include "program/texts/money_texts.h"
#include "program/data/readers.h"
#include "program/line_rules/revenue_codes.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"
#include "brevant_binding.h"
#include "focus_destination.h"
#include "preparing_panel.h"
#include "identifiers.h"
#include "program/slip_screens/money_fields.h"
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

constexpr const char* kCinza = "color: #808080;";
constexpr const char* kPreto = "color: black;";
// The identifier box and the gross revenue take a text of any length: a
// limit would cut a pasted text (blanks around it, the printed form) into
// another one. Their checks refuse what is too long, and the text stays.
constexpr int kSemLimite = 32767;
constexpr int kLimiteReferencia = 17;

// The reference its check accepted. Any change of the box's text (typed,
// dropped, pasted, set from outside) drops it, and the box is read again
// before a slip is printed.
constexpr const char* kReferenciaAceita = "pelorn_referencia_aceita";
bool referencia_aceita(const QLineEdit* c) {
  const QVariant v = c->property(kReferenciaAceita);
  return v.isValid() && v.toString() == c->text();
}

// Digits after the decimal comma of a percentage, blanks around it left out.
std::size_t casas_decimais(const std::string& texto) {
  const std::string_view t = trim_white_space(texto);
  const std::size_t virgula = t.find(',');
  return virgula == std::string_view::npos ? 0 : t.size() - virgula - 1;
}

constexpr const char* kPercentualDuasCasas = "Informe o percentual com no máximo duas casas decimais.";

// Whole cents of a money text ("1.234,56" -> 123456).
long long centavos_do_texto(const std::string& t) {
  long long n = 0;
  for (char c : t)
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  return n;
}

}  // namespace

bool& FrmDarlr::matriz_nao_confirmada() {
  static bool v = false;
  return v;
}

std::string& FrmDarlr::referencia_digitada() {
  static std::string v;
  return v;
}

FrmDarlr::FrmDarlr(VariaveisDarf& variaveis, QWidget* parent) : QDialog(parent), v_(variaveis) {
  setObjectName(QStringLiteral("Frmdarlr"));
  monta_controles();
  liga_eventos();
  foco_ = new shell::RastreadorFoco(
      this, regras_de_foco(this, [this](QWidget* c) { entrada(c); }, [this](QWidget* c, QWidget* n) { saida(c, n); }));
  // Load.
  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move((tela->geometry().width() - width()) / 2, (tela->geometry().height() - height()) / 2);
  setWindowTitle(QStringLiteral("Preenchimento DARF Vesto Dabril"));
  v_.pcancel_darf.clear();
  if (shell::estado().imprime_com_barras) OptBarra->setChecked(true);
  else OptCrystal->setChecked(true);
}

FrmDarlr::~FrmDarlr() = default;

void FrmDarlr::monta_controles() {
  setFixedSize(px(9270), px(3795));
  // The designs were laid out for an 8-point screen font. The right-hand
  // boxes start 60 twips further right and the options are wider than
  // designed, so the captions are not cut in the wider screen face.
  QFont fonte = font();
  fonte.setPixelSize(11);
  setFont(fonte);
  Label10 = shell::rotulo(this, "Label10", "01 - Nome", tw(120, 600, 3972, 240));
  QLabel* Label11 = shell::rotulo(this, "Label11", "01 - Telefone", tw(4200, 600, 1332, 240));
  TxtNome = shell::caixa(this, "TxtNome", tw(120, 840, 3972, 288), 50, ajuda::kNome);
  TxtTelefone = shell::caixa(this, "TxtTelefone", tw(4200, 840, 1332, 288), 13, ajuda::kImpressaoDarf);
  // Right half: boxes 02 to 09, each with its label to its left, the
  // amounts aligned right; the boxes the calculation fills are grey.
  struct Linha {
    const char* rotulo;
    const char* legenda;
    QLineEdit* CaixasGuia::*caixa;
    const char* nome;
    int limite;
    int ajuda;
    bool cinza;
  };
  const Linha linhas[] = {
      {"Label5", "02 - Período  Apuração", &CaixasGuia::TxtPA, "TxtPA", 6, 0, true},
      {"Label2", "03 - Número  CPF/CNPJ", &CaixasGuia::TxtCpfCgc, "TxtCpfCgc", kSemLimite, ajuda::kCpfCnpj, false},
      {"Label3", "04 - Código da Receita", &CaixasGuia::TxtCodRec, "TxtCodRec", 4, 0, true},
      {"Label4", "05 - Referência", &CaixasGuia::TxtRef, "TxtRef", kLimiteReferencia, ajuda::kReferencia, false},
      {"Label1", "06 - Data de Vencimento", &CaixasGuia::TxtDTvcto, "TxtDTvcto", 5, 0, true},
      {"Label6", "07 - Valor do Principal", &CaixasGuia::TxtValReceita, "TxtValReceita", 15, 0, true},
      {"Label7", "08 - Valor da Multa", &CaixasGuia::TxtValMulta, "TxtValMulta", 15, 0, true},
      {"Label8", "09 - Valor dos Juros", &CaixasGuia::TxtValJuros, "TxtValJuros", 15, 0, true},
  };
  QLabel* rotulos[std::size(linhas)];
  for (std::size_t i = 0; i < std::size(linhas); ++i) {
    const Linha& l = linhas[i];
    const int topo = 480 + static_cast<int>(i) * 360;
    rotulos[i] = shell::rotulo(this, l.rotulo, l.legenda, tw(5640, topo, 1860, 285));
    QLineEdit* c = shell::caixa(this, l.nome, tw(7500, topo, 1635, 285), l.limite, l.ajuda);
    c->setAlignment(Qt::AlignRight);
    c->setStyleSheet(QString::fromLatin1(l.cinza ? kCinza : kPreto));
    rotulos[i]->setBuddy(c);
    this->*l.caixa = c;
  }
  Label2 = rotulos[1];
  Label4 = rotulos[3];
  Label1 = rotulos[4];
  QLabel* Label9 = shell::rotulo(this, "Label9", "10 - Valor Total", tw(5640, 3360, 1860, 285));
  LblTotal = shell::rotulo(this, "LblTotal", "", tw(7500, 3360, 1635, 285));
  LblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A figure drawn as a box: a screen reader says its caption with it.
  LblTotal->setAccessibleDescription(QStringLiteral("10 - Valor Total"));
  shell::figura_lida(LblTotal, Label9, "background: white; border: 1px solid gray; color: #808080;");
  QLabel* Label12 = shell::rotulo(this, "Label12", "11- Observações :", tw(120, 1320, 2000, 285));
  Text1 = shell::caixa(this, "Text1", tw(120, 1680, 4695, 285), 25, ajuda::kImpressaoDarf);
  Text2 = shell::caixa(this, "Text2", tw(120, 1920, 4695, 285), 25, ajuda::kImpressaoDarf);
  for (QLineEdit* e : {TxtNome, TxtTelefone, Text1, Text2}) e->setStyleSheet(QString::fromLatin1(kPreto));
  // Each box is announced by the label beside it; the second line of the
  // remarks, which has none, by a name of its own.
  Label10->setBuddy(TxtNome);
  Label11->setBuddy(TxtTelefone);
  Label12->setBuddy(Text1);
  Text2->setAccessibleName(QString::fromUtf8("11 - Observações, segunda linha"));
  Label13 = shell::rotulo(this, "Label13", "", tw(120, 2280, 4695, 285));
  OptBarra = shell::opcao(this, "OptBarra", "Com código de barras", tw(240, 2640, 2400, 375));
  OptCrystal = shell::opcao(this, "OptCrystal", "Sem código de barras", tw(2880, 2640, 2400, 255));
  CmdImprimir = shell::botao(this, "CmdImprimir", "&Imprimir", tw(120, 3240, 1095, 300), ajuda::kImpressaoDarf);
  CmdImprimir->setEnabled(false);
  cmdproximo = shell::botao(this, "cmdproximo", "&Próximo", tw(1440, 3240, 1215, 300), ajuda::kImpressaoDarf);
  cmddesfazer = shell::botao(this, "cmddesfazer", "&Desfazer", tw(2880, 3240, 1215, 300), ajuda::kDesfazer);
  CmdCancelar = shell::botao(this, "CmdCancelar", "&Cancelar", tw(4320, 3240, 1215, 300), ajuda::kCancelarLote);
  pnlstatus = shell::cria<QFrame>(this, "pnlstatus", tw(1200, 1440, 7215, 855));
  pnlstatus->setFrameShape(QFrame::Panel);
  pnlstatus->setAutoFillBackground(true);
  Label15 = shell::rotulo(pnlstatus, "Label15", kGerandoBarras, QRect(QPoint(0, 0), pnlstatus->size()));
  Label15->setAlignment(Qt::AlignCenter);
  pnlstatus->hide();

  QWidget* ordem[] = {TxtNome, TxtTelefone, TxtPA, TxtCpfCgc, TxtCodRec, TxtRef, TxtDTvcto, TxtValReceita,
                      TxtValMulta, TxtValJuros, LblTotal, Text1, Text2, OptBarra, OptCrystal, CmdImprimir, cmdproximo,
                      cmddesfazer, CmdCancelar};
  for (std::size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);
  shell::diz_quando_indisponivel(CmdImprimir, "Disponível com os campos do DARF preenchidos e aceitos");
}

void FrmDarlr::liga_eventos() {
  // Change handling.
  connect(TxtNome, &QLineEdit::textChanged, this, [this](const QString& t) {
    v_.pnome_darf = t.toStdString();
    habilitacao_plena();
  });
  connect(TxtTelefone, &QLineEdit::textChanged, this, [this](const QString& t) {
    v_.pfone_darf = t.toStdString();
    habilitacao_plena();
  });
  connect(TxtCpfCgc, &QLineEdit::textChanged, this, [this](const QString& t) {
    (simples() ? v_.pcgc_darf : v_.pcpf_darf) = t.toStdString();
    regra_simples();
  });
  connect(TxtRef, &QLineEdit::textChanged, this, [this](const QString& t) {
    TxtRef->setProperty(kReferenciaAceita, QVariant());
    v_.pref_darf = t.toStdString();
    regra_simples();
  });
  connect(TxtDTvcto, &QLineEdit::textChanged, this, [this] { regra_simples(); });
  connect(TxtCodRec, &QLineEdit::textChanged, this, [this] { habilitacao_plena(); });
  connect(TxtPA, &QLineEdit::textChanged, this, [this] { habilitacao_plena(); });
  connect(TxtValReceita, &QLineEdit::textChanged, this, [this] {
    TxtValMulta->clear();
    TxtValJuros->clear();
    define_total(QString());
    habilitacao_plena();
  });
  for (QLineEdit* e : {TxtValMulta, TxtValJuros})
    connect(e, &QLineEdit::textChanged, this, [this] {
      define_total(QString());
      habilitacao_plena();
    });
  for (QLineEdit* e : {Text1, Text2, TxtCpfCgc, TxtDTvcto, TxtRef}) e->installEventFilter(this);

  connect(CmdImprimir, &QPushButton::clicked, this, &FrmDarlr::CmdImprimir_Click);
  connect(cmddesfazer, &QPushButton::clicked, this, [this] {
    if (foco_->toma_foco(cmddesfazer)) cmddesfazer_Click();
  });
  connect(cmdproximo, &QPushButton::clicked, this, [this] {
    if (foco_->toma_foco(cmdproximo)) done(QDialog::Accepted);
  });
  connect(CmdCancelar, &QPushButton::clicked, this, [this] {
    if (!foco_->toma_foco(CmdCancelar)) return;
    v_.pcancel_darf.assign(1, '1');  // the batch stops after this slip
    done(QDialog::Rejected);
  });
  for (QRadioButton* o : {OptBarra, OptCrystal})
    connect(o, &QRadioButton::clicked, this, [this] { foco_->executa_pendentes(); });
}

bool FrmDarlr::simples() const { return simples_; }

void FrmDarlr::habilita_btimprimir() {
  CmdImprimir->setEnabled(pode_imprimir_calculado(txt(TxtPA), txt(TxtCodRec), txt(TxtCpfCgc), txt(TxtNome),
                                                  txt(TxtValReceita), txt(TxtRef)));
}

void FrmDarlr::habilita_btdesfazer() {
  cmddesfazer->setEnabled(!(TxtNome->text().isEmpty() && TxtTelefone->text().isEmpty() &&
                            TxtCpfCgc->text().isEmpty() && TxtRef->text().isEmpty()));
}

void FrmDarlr::habilitacao_plena() {
  habilita_btimprimir();
  habilita_btdesfazer();
}

// The DARF SIMPLES gate: printing needs percentage, gross revenue and CNPJ.
void FrmDarlr::regra_simples() {
  if (!simples()) return habilitacao_plena();
  if (!TxtDTvcto->text().isEmpty() && !TxtRef->text().isEmpty() && !TxtCpfCgc->text().isEmpty()) {
    habilita_btdesfazer();
    habilita_btimprimir();
  } else {
    habilita_btdesfazer();
    CmdImprimir->setEnabled(false);
  }
}

void FrmDarlr::define_total(const QString& legenda) {
  if (legenda == LblTotal->text()) return;
  LblTotal->setText(legenda);
  std::string t = legenda.toStdString();
  if (!t.empty() && is_numeric_br(t)) LblTotal->setText(q(shell::formata_valor_milhar(t)));
}

void FrmDarlr::preenche(const TelaDarf& g) {
  // The figures of the calculation are read-only boxes, which Tab reaches
  // so that a screen reader says them, not disabled ones.
  const auto somente_leitura = [](QLineEdit* caixa) { caixa->setReadOnly(true); };
  alienacao = g.alienacao;
  TxtNome->setText(q(v_.pnome_darf));
  TxtRef->setText(q(v_.pref_darf));
  TxtTelefone->setText(q(v_.pfone_darf));
  somente_leitura(TxtCodRec);
  simples_ = g.simples;  // the face goes with the code
  TxtCodRec->setText(q(g.cod_rec));
  somente_leitura(TxtPA);
  TxtPA->setText(q(g.pa));
  if (g.simples) {
    TxtDTvcto->setEnabled(true);
    TxtCpfCgc->setText(q(v_.pcgc_darf));
    Label10->setText(QStringLiteral("01 - Nome da Empresa"));
    Label2->setText(QStringLiteral("03 - Número do CNPJ"));
    Label4->setText(QStringLiteral("05 - Receita Bruta"));
    Label1->setText(QStringLiteral("06 - Percentual"));
    TxtRef->setProperty("help_topic", ajuda::kReceitaBruta);
    TxtDTvcto->setProperty("help_topic", ajuda::kPercentualSimples);
  } else {
    somente_leitura(TxtDTvcto);
    TxtDTvcto->setText(q(g.dt_vcto));
    TxtCpfCgc->clear();
  }
  // The reference is digits of a known length; the gross revenue is an
  // amount, whatever its length.
  shell::limita_digitacao(TxtRef, g.simples ? kSemLimite : kLimiteReferencia);
  TxtRef->clear();
  for (auto [caixa, valor] :
       {std::pair{TxtValReceita, &g.val_receita}, {TxtValMulta, &g.val_multa}, {TxtValJuros, &g.val_juros}}) {
    // A slip adding up the lines of one revenue can carry amounts longer
    // than the box's designed limit: a limit only stops typing.
    somente_leitura(caixa);
    caixa->setText(q(*valor));
  }
  const long long soma =
      centavos_do_texto(g.val_receita) + centavos_do_texto(g.val_multa) + centavos_do_texto(g.val_juros);
  std::string total = std::to_string(soma);
  define_total(q(shell::formata_valor_milhar(total)));
  Label13->hide();
  parm = 1;
}

void FrmDarlr::define_proximo(bool mais_guias) { cmdproximo->setEnabled(mais_guias); }

void FrmDarlr::mensagem(const std::string& texto) { message_box(titulo(), texto, MsgIcon::Exclamation); }

void FrmDarlr::recusa(QLineEdit* c, const std::string& texto, bool seleciona_antes) {
  foco_->devolve_foco(c);
  if (seleciona_antes) c->selectAll();
  mensagem(texto);
  c->selectAll();
}

bool FrmDarlr::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((watched == TxtCpfCgc || watched == TxtDTvcto || watched == TxtRef) &&
        (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
      return true;  // Enter does nothing in these boxes
    // A third decimal of the percentage is not taken from the keyboard; one
    // pasted is kept, and refused by the check.
    if (watched == TxtDTvcto && simples() && !k->text().isEmpty() && !(k->modifiers() & Qt::ControlModifier)) {
      QString depois = TxtDTvcto->text();
      const int inicio = TxtDTvcto->hasSelectedText() ? TxtDTvcto->selectionStart() : TxtDTvcto->cursorPosition();
      depois.replace(inicio, TxtDTvcto->selectedText().size(), k->text());
      const std::size_t casas = casas_decimais(depois.toStdString());
      if (casas > 2 && casas > casas_decimais(txt(TxtDTvcto))) return true;
    }
    if (watched == Text1 && Text1->text().size() >= 25 && k->key() != Qt::Key_Backspace && !k->text().isEmpty() &&
        !shell::tecla_de_tabulacao(*k))
      Text2->setFocus(Qt::OtherFocusReason);
    else if (watched == Text2 && Text2->text().isEmpty() && k->key() == Qt::Key_Backspace)
      Text1->setFocus(Qt::OtherFocusReason);
  }
  return QDialog::eventFilter(watched, e);
}

void FrmDarlr::entrada(QWidget* w) {
  if (w == TxtCpfCgc) {
    // The display form the program wrote in its digits; a typed text as it
    // was left.
    if (!TxtCpfCgc->isModified()) TxtCpfCgc->setText(q(digitos_do_identificador(txt(TxtCpfCgc))));
    TxtCpfCgc->selectAll();
  } else if (w == TxtDTvcto) {
    if (simples()) TxtDTvcto->setStyleSheet(QString::fromLatin1(kPreto));
    TxtDTvcto->selectAll();
  } else if (w == TxtRef) {
    TxtRef->selectAll();
    // The gross revenue the program wrote in its editing form; a typed text
    // (refused, or not checked yet), or any text that is no amount, as it
    // was left.
    if (simples() && !TxtRef->isModified() && shell::le_forma_do_valor(txt(TxtRef))) {
      TxtRef->setText(q(forma_edicao_valor(txt(TxtRef))));
      TxtRef->selectAll();
    }
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->selectAll();
  }
}

void FrmDarlr::saida(QWidget* w, QWidget* novo) {
  if (!verifica_saida_calculado(destino_do_foco(this, novo, CmdImprimir))) return;
  if (w == TxtDTvcto) TxtDTvcto_LostFocus();
  else if (w == TxtRef) TxtRef_LostFocus();
  else if (w == TxtCpfCgc) TxtCpfCgc_LostFocus();
  else recusa_longo_demais(qobject_cast<QLineEdit*>(w));
}

bool FrmDarlr::recusa_longo_demais(QLineEdit* c) {
  const char* texto = texto_longo_demais(c);
  if (texto) recusa(c, texto, true);
  return texto != nullptr;
}

void FrmDarlr::TxtDTvcto_LostFocus() {
  if (TxtDTvcto->text().isEmpty() || !simples()) return;
  const auto v = parse_number_br(txt(TxtDTvcto));
  if (!v || *v < 3 || *v > 29.28) return recusa(TxtDTvcto, "O percentual mínimo é de 3% e o máximo de 29,28%.", true);
  if (casas_decimais(txt(TxtDTvcto)) > 2) return recusa(TxtDTvcto, kPercentualDuasCasas, true);
  TxtDTvcto->setText(q(format_number(*v, "#0.00")));
  TxtDTvcto->setStyleSheet(QString::fromLatin1(kPreto));
}

void FrmDarlr::TxtRef_LostFocus() {
  if (matriz_nao_confirmada()) return;
  const std::string t = txt(TxtRef);
  if (simples()) {
    if (t.empty()) {
      referencia_digitada().clear();
      return;
    }
    const ReceitaBruta bruta = le_receita_bruta(t);
    if (!bruta.recusa.empty()) return recusa(TxtRef, bruta.recusa, true);
    TxtRef->setText(q(bruta.exibicao));
    referencia_digitada() = txt(TxtRef);
    return;
  }
  if (t.size() > kDigitosReferencia || !shell::so_digitos(t)) {
    recusa(TxtRef, "Código de Referência Inválido", false);
    TxtRef->setFocus(Qt::OtherFocusReason);
    return;
  }
  const auto receita = shell::le_receita(txt(TxtCodRec));
  if (receita.falhou()) return shell::mostra_erro(receita.falha());
  const std::string nome = *receita ? (*receita)->nm_nome_referencia : std::string();
  const std::string r = referencia_17(t);
  if (nome.empty()) {
    if (!t.empty() && !shell::valida_referencia(r) && t != referencia_digitada()) {
      foco_->devolve_foco(TxtRef);
      mensagem("Redigite a referência para confirmar.");
      referencia_digitada() = t;
      TxtRef->clear();
      return;
    }
  } else if (t.empty()) {
    recusa(TxtRef, "Número de Referência não informado", false);
    TxtRef->setFocus(Qt::OtherFocusReason);
    return;
  } else if (!shell::valida_referencia(r)) {
    recusa(TxtRef, "O Número de referência informado é inválido.", false);
    TxtRef->setFocus(Qt::OtherFocusReason);
    return;
  }
  referencia_digitada() = t;
  TxtRef->setProperty(kReferenciaAceita, TxtRef->text());
}

void FrmDarlr::TxtCpfCgc_LostFocus() {
  const std::string t = digitos_do_identificador(txt(TxtCpfCgc));
  if (t.empty()) return;
  if (!shell::so_digitos(t) || (t.size() != 11 && t.size() != 14)) {
    recusa(TxtCpfCgc, kIdentificadorInvalido, false);
    CmdImprimir->setEnabled(false);
    return;
  }
  const auto receita = shell::le_receita(txt(TxtCodRec));
  if (receita.falhou()) return shell::mostra_erro(receita.falha());
  const shell::LinhaReceita linha = receita->value_or(shell::LinhaReceita{});
  const std::string codigo = txt(TxtCodRec);
  const CriticaIdentificador r = critica_identificador_calculado(
      t, linha.in_cpf_cnpj, simples(), regra_1_91_no_banco(t, codigo));
  if (r.falha_no_banco) return;
  if (!r.aceito) {
    recusa(TxtCpfCgc, r.mensagem, false);
    if (r.desabilita_impressao) CmdImprimir->setEnabled(false);
    return;
  }
  if (r.e_cnpj && linha.cd_cnpj_matriz == 1 &&
      pergunta_matriz(linha.cd_tributo.value_or(std::string()), codigo, ano_do_texto(txt(TxtPA)))) {
    if (message_box(titulo(), kPerguntaMatriz, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::No) {
      foco_->devolve_foco(TxtCpfCgc);
      TxtCpfCgc->selectAll();
      CmdImprimir->setEnabled(false);
      matriz_nao_confirmada() = true;
      return;
    }
    matriz_nao_confirmada() = false;
  }
  TxtCpfCgc->setText(q(r.exibicao));
}

void FrmDarlr::cmddesfazer_Click() {
  if (simples()) TxtDTvcto->clear();
  for (QLineEdit* e : {TxtNome, TxtTelefone, TxtCpfCgc, TxtRef}) e->clear();
  Text1->clear();
  Text2->clear();
  CmdImprimir->setEnabled(false);
  foco_->devolve_foco(TxtNome);
}

// The print command's identifier check: editing form, the rules in order,
// and the display form written back. A typed text is read as it stands.
bool FrmDarlr::critica_identificador_impressao(int in_cpf_cnpj) {
  if (!TxtCpfCgc->isModified()) TxtCpfCgc->setText(q(digitos_do_identificador(txt(TxtCpfCgc))));
  TxtCpfCgc->selectAll();
  const std::string t = digitos_do_identificador(txt(TxtCpfCgc));
  if (trim_blanks(t).empty()) return false;
  const std::string codigo = txt(TxtCodRec);
  const CriticaIdentificador r =
      critica_identificador_calculado(t, in_cpf_cnpj, simples(), regra_1_91_no_banco(t, codigo));
  if (r.falha_no_banco) return false;
  if (!r.aceito) {
    foco_->devolve_foco(TxtCpfCgc);
    mensagem(r.mensagem);
    TxtCpfCgc->selectAll();
    if (r.desabilita_impressao) CmdImprimir->setEnabled(false);
    return false;
  }
  TxtCpfCgc->setText(q(r.exibicao));
  return true;
}

void FrmDarlr::CmdImprimir_Click() {
  if (!foco_->toma_foco(CmdImprimir)) return;
  QApplication::processEvents();
  CursorOcupado ocupado;
  if (!has_print_destination()) return mensagem(kSemDestinoDeImpressao);
  const std::string codigo = txt(TxtCodRec);
  const auto receita = shell::le_receita(codigo);
  if (receita.falhou()) return shell::mostra_erro(receita.falha());
  if (!*receita) return mensagem("Código de receita inexistente.");
  const shell::LinhaReceita& linha = **receita;
  if (valor_numerico(LblTotal->text().toStdString()) < 10 && linha.cd_receita_valor == 1)
    return mensagem("O total mínimo para emissão é R$ 10,00.");
  if (leading_number(txt(TxtValReceita)) <= 0) {
    TxtValReceita->setFocus(Qt::OtherFocusReason);
    return mensagem("Informar um valor de receita");
  }
  if (leading_number(txt(TxtPA)) <= 0) {
    TxtPA->setFocus(Qt::OtherFocusReason);
    return mensagem("Informar um Período de Apuração");
  }
  if (!critica_identificador_impressao(linha.in_cpf_cnpj)) return;
  if (!CmdImprimir->isEnabled()) return;
  if (recusa_longo_demais(primeiro_texto_longo_demais())) return;
  const bool darf_simples = simples();
  if (darf_simples) {
    const auto recusa_valor = [this](QLineEdit* c, const char* texto) {
      foco_->devolve_foco(c);
      c->selectAll();
      mensagem(texto);
    };
    // The gross revenue read as its box reads it: a text kept after a
    // refusal is refused again.
    const ReceitaBruta bruta = le_receita_bruta(txt(TxtRef));
    if (!bruta.recusa.empty()) return recusa_valor(TxtRef, bruta.recusa.c_str());
    if (TxtRef->text() != q(bruta.exibicao)) TxtRef->setText(q(bruta.exibicao));
    const auto perc = parse_number_br(txt(TxtDTvcto));
    const double lp = leading_number(txt(TxtDTvcto));
    if (TxtDTvcto->text().isEmpty() || !perc || lp < 3 || lp > 999)
      return recusa_valor(TxtDTvcto, "Informe o valor percentual entre 3 e 999 %.");
    // Written below with two decimals: a longer one pasted would be rounded.
    if (casas_decimais(txt(TxtDTvcto)) > 2) return recusa_valor(TxtDTvcto, kPercentualDuasCasas);
    const auto reescreve = [](QLineEdit* c, const char* mascara) {
      if (const auto v = parse_number_br(c->text().toStdString())) c->setText(q(format_number(*v, mascara)));
    };
    reescreve(TxtRef, "###,###,###,##0.00");
    reescreve(TxtDTvcto, "##0.00");
    reescreve(TxtValReceita, "###,###,###,##0.00");
    reescreve(TxtValMulta, "###,###,###,##0.00");
    reescreve(TxtValJuros, "###,###,###,##0.00");
    if (const auto v = parse_number_br(LblTotal->text().toStdString()))
      define_total(q(format_number(*v, "###,###,###,##0.00")));
  } else {
    // A reference put in its box and not checked (dropped, pasted, set from
    // outside) is checked as leaving the box checks it; one refused stops
    // the print.
    if (!TxtRef->text().isEmpty() && !referencia_aceita(TxtRef) && !matriz_nao_confirmada()) {
      TxtRef_LostFocus();
      if (!referencia_aceita(TxtRef)) return;
    }
    const auto outra = shell::le_receita(codigo);
    if (outra.falhou()) return shell::mostra_erro(outra.falha());
    if (*outra && !(*outra)->nm_nome_referencia.empty() && TxtRef->text().isEmpty()) {
      foco_->devolve_foco(TxtRef);
      mensagem("Número de Referência não informado");
      TxtRef->selectAll();
      foco_->devolve_foco(TxtRef);
      return;
    }
  }

  // The slip's texts.
  const TelaGuia t = tela_guia();
  const auto& estado = shell::estado();
  const std::string aplicativo = texto_aplicativo(estado.versao_aplicacao, estado.cd_municipio, 1);
  const auto lido = shell::le_domicilio();
  if (lido.falhou()) return shell::mostra_erro(lido.falha());
  if (!*lido) return;
  const std::string domicilio = **lido;
  const LinhasCondicao condicao = condicoes_calculadas(static_cast<int>(leading_number(codigo)),
                                                       estado.mostra_condicao_pagamento, estado.condicao_pagamento,
                                                       alienacao);
  bool com_barras = OptBarra->isChecked();
  if (com_barras && !total_cabe_no_codigo_barras(t.total)) {
    message_box(titulo(), kTotalAcimaDoCodigoBarras, MsgIcon::Information);
    com_barras = false;
  }
  const std::string referencia = trim_blanks(t.referencia).empty() ? std::string() : t.referencia;
  const bool gera = com_barras && (darf_simples || previsao_codigo_barras(referencia, t.multa, t.juros, t.periodo,
                                                                          t.vencimento));
  const QRect painel = pnlstatus->geometry(), rotulo = Label15->geometry();
  Label15->setText(QString::fromUtf8(gera ? kGerandoBarras : kPreparando));
  if (!gera) {
    // Centred across this screen (across the display it could fall outside
    // the screen's own area and never be seen).
    Label15->setAlignment(Qt::AlignCenter);
    pnlstatus->move((width() - pnlstatus->width()) / 2, pnlstatus->y());
  }
  QApplication::processEvents();
  QPointer<FrmDarlr> eu = this;
  std::optional<PainelDePreparo> preparo(std::in_place, pnlstatus);
  const DocumentFileName arquivo(QString::fromStdString(shell::nome_arquivo_darf(t.receita, t.periodo, t.vencimento)));
  if (com_barras) {
    const int r = darf_simples ? chama_darf_verde(guia_simples_calculada(t, aplicativo, domicilio, v_.pdtvaldarf,
                                                                         condicao.linha1, condicao.linha2))
                               : chama_darf_preto(guia_preta_calculada(t, aplicativo, domicilio, v_.pdtvaldarf,
                                                                       condicao.linha1, condicao.linha2));
    if (r == 0 && !nothing_more_to_say(last_print_outcome())) message_box(titulo(), kProblemaImpressao);
  } else {
    TextosSemBarras s;
    s.validade = v_.pdtvaldarf;
    s.aplicativo = aplicativo;
    s.condicao1 = condicao.linha1;
    s.condicao2 = condicao.linha2;
    ImpressaoSemCodBarrasAutomatico(s);
  }
  if (!eu) return;
  preparo.reset();
  pnlstatus->repaint();
  pnlstatus->setGeometry(painel);
  Label15->setGeometry(rotulo);
  QApplication::processEvents();
}

bool FrmDarlr::ImpressaoSemCodBarrasAutomatico(const TextosSemBarras& s) {
  const TextosFiller t = textos_filler(s);
  const bool ok = simples() ? imprime_darf_simples_sem_barras(t) : imprime_darf_sem_barras(t);
  if (!ok && !nothing_more_to_say(last_print_outcome())) message_box(titulo(), kProblemaImpressao);
  QApplication::processEvents();
  return true;
}

void imprime_darf(const TelaDarf& guia, VariaveisDarf& variaveis, QWidget* parent) {
  FrmDarlr tela(variaveis, parent);
  tela.define_proximo(guia.proximo);
  tela.preenche(guia);
  tela.exec();
}

}  // namespace pelorn::slip
