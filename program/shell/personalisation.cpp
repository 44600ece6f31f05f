#include "personalisation.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/data/database_access.h"
#include "program/screen_kit/focus_tracker.h"
#include "program/screen_kit/form_builder.h"
#include "program/screen_kit/help_topics.h"
#include "municipality_chooser.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"

namespace pelorn::shell {
namespace {

constexpr const char* kUsuarioPadrao = "Vesto Dabril";
// The program's own municipality codes have four digits.
constexpr std::size_t kDigitosCodigoMunicipio = 4;

QPointer<FrmPersp>& instancia() {
  static QPointer<FrmPersp> f;
  return f;
}

}  // namespace

CodigoMunicipio critica_codigo_municipio(const std::string& codigo, Municipio& municipio,
                                         std::optional<DbError>* falha) {
  if (codigo.empty()) return CodigoMunicipio::Vazio;
  if (!is_numeric_br(codigo)) return CodigoMunicipio::Invalido;
  const auto lido = le_municipio(codigo);
  if (lido.falhou()) {
    if (falha)
      *falha = lido.falha();
    else
      mostra_erro(lido.falha());
    return CodigoMunicipio::FalhaBanco;
  }
  if (!*lido) return CodigoMunicipio::Inexistente;
  municipio = **lido;
  return CodigoMunicipio::Valido;
}

const char* mensagem_codigo_municipio(CodigoMunicipio r) {
  switch (r) {
    case CodigoMunicipio::Vazio: return "Informe o Código do Município.";
    case CodigoMunicipio::Invalido: return "Código Inválido";
    case CodigoMunicipio::Inexistente: return "Município inexistente na tabela.";
    case CodigoMunicipio::Valido:
    case CodigoMunicipio::FalhaBanco: break;
  }
  return "";
}

bool grava_personalizacao(const std::string& codigo) {
  const auto gravado = grava_linha_personalizacao(kUsuarioPadrao, utf8_left(codigo, 4));
  if (gravado.falhou()) mostra_erro(gravado.falha());
  return !gravado.falhou();
}

FrmPersp::FrmPersp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_persp"));
  setWindowTitle(QStringLiteral("Personalizar"));
  setProperty("help_topic", ajuda::kMunicipioEConsultas);
  setFixedSize(px(6840), px(4365));
  borda_fixa(this);

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setGeometry(tw(120, 120, 6600, 1935));
  Label1 = new QLabel(frame);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(tw(120, 90, 6360, 1780));

  auto* label2 = new QLabel(QStringLiteral("Código do Município de domicílio tributário do contribuinte"), this);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->setGeometry(tw(120, 2220, 5000, 255));
  txtMun = new QLineEdit(this);
  txtMun->setObjectName(QStringLiteral("txtMun"));
  txtMun->setGeometry(tw(120, 2520, 900, 315));
  Command3 = new QPushButton(QStringLiteral("Procurar..."), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->setGeometry(tw(1140, 2490, 1215, 375));

  auto* label4 = new QLabel(QStringLiteral("Município"), this);
  label4->setObjectName(QStringLiteral("Label4"));
  label4->setGeometry(tw(120, 2985, 4500, 255));
  txtmunicipio = new QLineEdit(this);
  txtmunicipio->setObjectName(QStringLiteral("txtmunicipio"));
  txtmunicipio->setEnabled(false);
  txtmunicipio->setGeometry(tw(120, 3240, 4815, 315));
  auto* label3 = new QLabel(QStringLiteral("UF"), this);
  label3->setObjectName(QStringLiteral("Label3"));
  label3->setGeometry(tw(5100, 2985, 600, 255));
  txtUF = new QLineEdit(this);
  txtUF->setObjectName(QStringLiteral("txtUF"));
  txtUF->setEnabled(false);
  txtUF->setGeometry(tw(5100, 3240, 600, 315));

  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(tw(4260, 3840, 1095, 375));
  Command1->setDefault(true);
  Command2 = new QPushButton(QStringLiteral("Cancelar"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(tw(5520, 3840, 1095, 375));

  // Each box is announced by the label above it.
  label2->setBuddy(txtMun);
  label4->setBuddy(txtmunicipio);
  label3->setBuddy(txtUF);

  setTabOrder(txtMun, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);

  connect(Command1, &QPushButton::clicked, this, &FrmPersp::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &FrmPersp::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &FrmPersp::Command3_Click);
  // The code box: entered at once, checked when left.
  RastreadorFoco::Regras regras;
  regras.entrada_imediata = true;
  regras.caixas.push_back({txtMun, [this] { entra_codigo(); }, [this](QWidget* d) { sai_codigo(d); }});
  foco_ = new RastreadorFoco(this, std::move(regras));

  // Load
  Label1->setText(QStringLiteral(
      "O código do município servirá para o sistema identificar os feriados municipais e estaduais.\n\n"
      "Como a contagem do percentual da multa de mora a ser aplicado é de 0,33% ao dia, com máximo de 20%, e tem "
      "início no dia ÚTIL seguinte ao do vencimento da Receita, a informação de feriado local é de fundamental "
      "importância para o cálculo correto do valor da multa de mora a ser cobrado."));
  // The explanation above the code box, read with it by a screen reader
  // (after the municipality of the code, once there is one).
  txtMun->setAccessibleDescription(Label1->text().simplified());
  centraliza(this);
  const auto linha = le_personalizacao();
  if (linha.falhou()) mostra_erro(linha.falha());
  if (!linha.falhou() && *linha && !(*linha)->cd_mun.empty()) {
    const auto m = le_municipio(utf8_left((*linha)->cd_mun, 4));
    if (m.falhou()) {
      mostra_erro(m.falha());
    } else if (*m) {
      txtMun->setText(QString::fromStdString((*linha)->cd_mun));
      mostra_municipio((*m)->nome, (*m)->uf);
    } else {
      txtMun->clear();
      mostra_municipio({}, {});
    }
  }
}

FrmPersp::~FrmPersp() = default;

// The box has no length limit: a code pasted with blanks around it would
// be cut before them, so the check trims it and refuses a longer one.
void FrmPersp::entra_codigo() {
  QTimer::singleShot(0, txtMun, [this] { txtMun->selectAll(); });
}

std::string FrmPersp::codigo_digitado() const {
  return std::string(trim_white_space(txtMun->text().toStdString()));
}

void FrmPersp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Command2_Click();  // Esc is the cancel button
    return;
  }
  QDialog::keyPressEvent(event);
}

void FrmPersp::sai_codigo(QWidget* agora) {
  if (!isVisible()) return;
  // The check runs when the focus goes to OK or to another control of this
  // dialog that is no button; not towards Cancelar, Procurar... or another
  // window.
  if (!agora || agora->window() != this) return;
  if (agora != Command1 && qobject_cast<QAbstractButton*>(agora)) return;
  verifica_codigo();
}

void FrmPersp::recusa(const char* mensagem) {
  txtMun->setFocus();
  txtMun->selectAll();
  message_box(estado().titulo_aplicacao, mensagem, MsgIcon::Exclamation);
}

bool FrmPersp::verifica_codigo() {
  Municipio m;
  std::optional<DbError> falha;
  const std::string codigo = codigo_digitado();
  const CodigoMunicipio r = codigo.size() > kDigitosCodigoMunicipio ? CodigoMunicipio::Invalido
                                                                    : critica_codigo_municipio(codigo, m, &falha);
  if (r == CodigoMunicipio::FalhaBanco) {
    // The municipality of an earlier code is not this code's: it goes
    // before the database's message, which is all that is said. The code
    // goes back to the box, unchecked, so that "OK" does not ask the
    // database again.
    mostra_municipio({}, {});
    mostra_erro(*falha);
    txtMun->setFocus();
    txtMun->selectAll();
    return false;
  }
  if (r != CodigoMunicipio::Valido) {
    recusa(mensagem_codigo_municipio(r));
    return false;
  }
  txtMun->setText(QString::fromStdString(codigo));
  mostra_municipio(m.nome, m.uf);
  return true;
}

void FrmPersp::mostra_municipio(const std::string& nome, const std::string& uf) {
  txtmunicipio->setText(QString::fromStdString(nome));
  txtUF->setText(QString::fromStdString(uf));
  const QString lido = nome.empty() || uf.empty() ? QString::fromStdString(nome + uf)
                                                  : QString::fromStdString(nome + " - " + uf);
  descreve_codigo(txtMun, lido, Label1->text().simplified());
}

void FrmPersp::Command1_Click() {
  // OK takes the focus as a click gives it, also when Enter in the code box
  // pressed it: the code is checked as leaving its box checks it, and OK
  // goes on only when the code was accepted (a refused code has the focus
  // again, its message said).
  if (!foco_->toma_foco(Command1)) return;
  if (codigo_digitado().empty()) {
    recusa("Informe o Código do Município .");
    return;
  }
  // Only a code that names a municipality is stored: the main window relies
  // on it at every activation.
  if (!verifica_codigo()) return;
  if (!grava_personalizacao(codigo_digitado())) return;
  accept();
}

void FrmPersp::Command2_Click() {
  const auto linha = le_personalizacao();
  if (linha.falhou()) return mostra_erro(linha.falha());
  if (!*linha || (*linha)->cd_mun.empty()) {
    if (message_box(estado().titulo_aplicacao,
                    "O preenchimento do Código do Município é obrigatório. Enquanto não for preenchido, o Sistema "
                    "não poderá ser usado. Deseja sair do aplicativo?",
                    MsgIcon::None, MsgButtons::YesNo) == MsgAnswer::Yes)
      encerra_programa(0);
    return;
  }
  reject();
}

void FrmPersp::Command3_Click() {
  const QString antes = txtMun->text();
  mostra_consulta_municipios(this, &utiliza_municipio);
  QCoreApplication::processEvents();
  txtMun->setFocus();
  if (txtMun->text() != antes) txtMun->setFocus();
}

void FrmPersp::done(int r) {
  // Unload: publish the stored row.
  const auto linha = le_personalizacao();
  if (linha.falhou()) {
    mostra_erro(linha.falha());
  } else if (*linha) {
    estado().nome_usuario = (*linha)->no_usuario;
    estado().cd_municipio = (*linha)->cd_mun;
  }
  QDialog::done(r);
}

FrmPersp* frm_persp() {
  if (!instancia()) instancia() = new FrmPersp();
  return instancia();
}

void utiliza_municipio(const QString& codigo) { frm_persp()->txtMun->setText(codigo); }

void mostra_personalizacao(QWidget* /*parent*/) {
  // Not a child of the main window: the start-up keeps the main window
  // disabled, and a child window would be disabled with it.
  FrmPersp* f = frm_persp();
  f->setEnabled(true);
  f->exec();
  delete f;  // unloaded: the next use loads it anew
}

}  // namespace pelorn::shell
