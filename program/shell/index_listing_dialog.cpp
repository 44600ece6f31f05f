#include "index_listing_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/messages.h"
#include "platform/texts.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/screen_kit/help_topics.h"
#include "index_report.h"
#include "program/screen_kit/printer_check.h"
#include "program/data/readers.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"

namespace pelorn::shell {
namespace {

std::string texto(const QLineEdit* caixa) { return caixa->text().toStdString(); }

// "mm/yyyy" of a date.
QString mes_ano(Serial s) { return QString::fromStdString(format_ddmmyyyy(s).substr(3)); }

// The first day of the month shown in a box in display form "mm/yyyy".
std::optional<Serial> data_exibida(const QLineEdit* caixa) { return parse_ddmmyyyy("01/" + texto(caixa)); }

}  // namespace

std::optional<std::string> data_do_mes(const std::string& digitado) {
  const std::string texto(trim_white_space(digitado));
  if (texto.size() == 3) return formata_data("010" + texto);
  const auto mes = le_digitado(texto, 1);
  if (!mes) return std::nullopt;
  return formata_data("01" + mes->pares + mes->ano);
}

FrmSer::FrmSer(QWidget* parent) : QDialog(parent), relatorio_(&relatorio_indices) {
  setObjectName(QStringLiteral("Frm_ser"));
  setFixedSize(px(5400), px(3000));
  borda_fixa(this);
  auto* frame = new QGroupBox(QStringLiteral("Séries Históricas"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setGeometry(tw(120, 60, 5160, 2220));
  auto* label3 = new QLabel(QStringLiteral("Índice"), frame);
  label3->setObjectName(QStringLiteral("Label3"));
  label3->setGeometry(tw(240, 360, 1800, 255));
  Cmbindice = new QComboBox(frame);
  Cmbindice->setObjectName(QStringLiteral("Cmbindice"));
  Cmbindice->setGeometry(tw(2160, 330, 1800, 315));
  auto* label1 = new QLabel(frame);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setGeometry(tw(240, 960, 1800, 255));
  txtDe = new QLineEdit(frame);
  txtDe->setObjectName(QStringLiteral("txtDe"));
  txtDe->setGeometry(tw(2160, 930, 1200, 315));
  auto* label2 = new QLabel(frame);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->setGeometry(tw(240, 1560, 1800, 255));
  txtAte = new QLineEdit(frame);
  txtAte->setObjectName(QStringLiteral("txtAte"));
  txtAte->setGeometry(tw(2160, 1530, 1200, 315));
  CmdImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  CmdImprimir->setObjectName(QStringLiteral("CmdImprimir"));
  CmdImprimir->setGeometry(tw(240, 2400, 1455, 375));
  CmdVisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
  CmdVisualizar->setObjectName(QStringLiteral("CmdVisualizar"));
  CmdVisualizar->setGeometry(tw(1950, 2400, 1455, 375));
  CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
  CmdCancelar->setGeometry(tw(3660, 2400, 1455, 375));

  // Each box is announced by the label beside it.
  label3->setBuddy(Cmbindice);
  Cmbindice->setAccessibleName(QStringLiteral("Índice"));
  label1->setBuddy(txtDe);
  label2->setBuddy(txtAte);

  connect(Cmbindice, &QComboBox::activated, this, [this] { Cmbindice_Click(); });
  // The two month boxes, entered at once in their editing form and checked
  // when left; the commands run the check of the box left first.
  RastreadorFoco::Regras regras;
  regras.entrada_imediata = true;
  for (QLineEdit* caixa : {txtDe, txtAte})
    regras.caixas.push_back({caixa, [this, caixa] { entra(caixa); }, [this, caixa](QWidget* d) { sai(caixa, d); }});
  foco_ = new RastreadorFoco(this, std::move(regras));
  foco_->comando(CmdImprimir, [this] { imprime(1); });
  foco_->comando(CmdVisualizar, [this] { imprime(2); });
  connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  setProperty("help_topic", ajuda::kConsultas);
  centraliza(this);
  txtAte->setEnabled(false);
  CmdImprimir->setEnabled(false);
  CmdVisualizar->setEnabled(false);
  setWindowTitle(QStringLiteral("Consulta Índices"));
  label1->setText(QStringLiteral("Do Mês e Ano    :"));
  label2->setText(QStringLiteral("Até o Mês e Ano :"));

  const auto linha = le_personalizacao();
  if (linha.falhou()) {
    mostra_erro(linha.falha());
    indisponivel();
    return;
  }
  usuario_listagem = *linha ? (*linha)->no_usuario : std::string();
  const auto siglas = le_siglas_indices();
  if (siglas.falhou()) {
    mostra_erro(siglas.falha());
    indisponivel();
    return;
  }
  Cmbindice->clear();
  for (const std::string& sigla : *siglas)
    if (sigla == "SELIC") Cmbindice->addItem(QStringLiteral("SELIC"));
  if (Cmbindice->count() > 0) {
    Cmbindice->setCurrentIndex(0);
    Cmbindice_Click();
  } else {
    validacao();
  }
}

void FrmSer::Cmbindice_Click() {
  const std::string sigla = Cmbindice->currentText().trimmed().toStdString();
  if (!sigla.empty()) {
    const auto limites = le_limites_serie(sigla);
    if (limites.falhou()) {
      mostra_erro(limites.falha());
      indisponivel();
      return;
    }
    dt_primeira_serie = limites->primeira;
    dt_ultima_serie = limites->ultima;
    txtDe->setText(dt_primeira_serie ? mes_ano(*dt_primeira_serie) : QString());
    txtAte->setText(dt_ultima_serie ? mes_ano(*dt_ultima_serie) : QString());
  }
  validacao();
}

// The series could not be read: nothing of the dialog is usable but
// Cancelar, which the user reopens it from once the database is back.
void FrmSer::indisponivel() {
  for (QWidget* w : std::initializer_list<QWidget*>{Cmbindice, txtDe, txtAte, CmdImprimir, CmdVisualizar})
    w->setEnabled(false);
  CmdCancelar->setFocus();
}

void FrmSer::validacao() {
  const bool pronto = !txtDe->text().trimmed().isEmpty() && !Cmbindice->currentText().trimmed().isEmpty();
  if (pronto) {
    for (QWidget* w : std::initializer_list<QWidget*>{CmdImprimir, CmdVisualizar, txtDe, txtAte}) w->setEnabled(true);
  } else {
    txtDe->clear();
    txtDe->setEnabled(false);
    txtAte->clear();
    txtAte->setEnabled(false);
    CmdImprimir->setEnabled(false);
    CmdVisualizar->setEnabled(false);
  }
}

void FrmSer::entra(QLineEdit* caixa) {
  // The editing form "mmyy" of a box in display form "mm/yyyy". An empty
  // end box stays empty (there is no month to edit); a typed text, refused,
  // stays as it was typed.
  const bool editar =
      !caixa->isModified() && (caixa == txtDe ? caixa->text().size() == 7 : !caixa->text().isEmpty());
  if (editar) {
    const std::string mes = texto(caixa);
    std::string editado = edita_data("01/" + mes);
    editado = editado.size() > 4 ? editado.substr(editado.size() - 4) : editado;
    // A month whose two-digit year would read back as another century
    // keeps its year in full.
    if (parse_ddmmyyyy("01/" + mes) && data_do_mes(editado) != "01/" + mes) editado = mes.substr(0, 2) + mes.substr(3);
    caixa->setText(QString::fromStdString(editado));
    QTimer::singleShot(0, caixa, [caixa] { caixa->selectAll(); });
  }
}

// The check of a month box left: not towards Cancelar or another window,
// nor for an empty end box; an empty start box only empties the dialog.
void FrmSer::sai(QLineEdit* caixa, QWidget* agora) {
  if (!isVisible()) return;
  if (caixa == txtAte && caixa->text().isEmpty()) return;
  if (auto* botao = qobject_cast<QPushButton*>(agora)) {
    if (botao->text() == CmdCancelar->text()) return;
  } else {
    if (!agora || agora->window() != this) return;
    if (caixa == txtDe && caixa->text().isEmpty()) {
      validacao();
      return;
    }
  }
  verifica_caixa(caixa);
}

void FrmSer::recusa(QLineEdit* caixa, const std::string& mensagem) {
  caixa->setFocus();
  message_box(estado().titulo_aplicacao, mensagem, MsgIcon::Exclamation);
  caixa->selectAll();
}

void FrmSer::verifica_caixa(QLineEdit* caixa) {
  const auto d = data_do_mes(texto(caixa));
  if (!d) {
    recusa(caixa, texto(caixa) + " Informe um mês e ano validos.");
    return;
  }
  const Serial data = *parse_ddmmyyyy(*d);
  if (caixa == txtDe) {
    if (dt_primeira_serie && data < *dt_primeira_serie) {
      recusa(caixa, "O mês e ano deve ser maior ou igual ao menor mês e ano cadastrado.");
      return;
    }
    caixa->setText(QString::fromStdString(d->substr(3)));
    validacao();
    return;
  }
  if (dt_ultima_serie && data > *dt_ultima_serie) {
    recusa(caixa, "O mês e ano deve ser menor ou igual ao maior mês e ano cadastrado.");
    return;
  }
  if (const auto inicio = data_exibida(txtDe); inicio && *inicio > data) {
    recusa(caixa, "O mês e ano final deve ser maior ou igual ao mês e ano inicial.");
    return;
  }
  caixa->setText(QString::fromStdString(d->substr(3)));
}

void FrmSer::imprime(int modo) {
  if (modo != 2 && !confere_impressora()) return;  // a preview needs no printer
  dt_inicial = data_exibida(txtDe);
  if (!dt_inicial) {
    recusa(txtDe, texto(txtDe) + " Informe um mês e ano validos.");
    return;
  }
  std::optional<Serial> fim;
  if (!txtAte->text().trimmed().isEmpty()) {
    fim = data_exibida(txtAte);
    if (!fim) {
      recusa(txtAte, texto(txtAte) + " Informe um mês e ano validos.");
      return;
    }
    dt_final = fim;
    if (*dt_final < *dt_inicial) {
      message_box(estado().titulo_aplicacao, "Atenção data final menor que a data inicial.", MsgIcon::Exclamation);
      txtAte->setFocus();
      return;
    }
  }
  if (*dt_inicial < *date_serial(1964, 4, 1)) {
    message_box(estado().titulo_aplicacao, "Atenção data inicial inferior ao permitido.", MsgIcon::Exclamation);
    txtDe->setFocus();
    return;
  }
  relatorio_(Cmbindice->currentText().toStdString(), *dt_inicial, fim, estado().versao_aplicacao, usuario_listagem,
             modo);
}

void mostra_consulta_indices(QWidget* parent) {
  FrmSer dialogo(parent);
  dialogo.exec();
}

}  // namespace pelorn::shell
