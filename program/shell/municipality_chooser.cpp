#include "municipality_chooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "program/screen_kit/form_builder.h"
#include "platform/messages.h"
#include "platform/texts.h"
#include "program/data/database_access.h"
#include "program/screen_kit/help_topics.h"
#include "program/screen_kit/list_keys.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"

namespace pelorn::shell {
namespace {
constexpr const char* kSemUf = "Não existe UF cadastrada.";
}

std::string linha_municipio(const Municipio& m) { return m.codigo + " - " + m.nome; }

std::optional<std::vector<Municipio>> municipios_da_uf(const std::string& uf, bool alfabetica) {
  const auto lido = le_municipios_da_uf(uf);
  if (lido.falhou()) {
    mostra_erro(lido.falha());
    return std::nullopt;
  }
  std::vector<Municipio> lista = *lido;
  if (alfabetica)
    std::stable_sort(lista.begin(), lista.end(), [](const Municipio& a, const Municipio& b) {
      return chave_alfabetica(a.nome) < chave_alfabetica(b.nome);
    });
  return lista;
}

FrmComu::FrmComu(std::function<void(const QString&)> utiliza, QWidget* parent)
    : QDialog(parent), utiliza_(std::move(utiliza)) {
  setObjectName(QStringLiteral("frm_comu"));
  setWindowTitle(QStringLiteral("Consulta Municípios"));
  setFixedSize(px(7200), px(5400));
  borda_fixa(this);
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("frmescolha"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setGeometry(tw(120, 120, 6960, 4560));
  auto* lbluf = new QLabel(QStringLiteral("UF"), frame);
  lbluf->setObjectName(QStringLiteral("lbluf"));
  lbluf->setGeometry(tw(120, 120, 600, 255));
  lstuf = new QListWidget(frame);
  lstuf->setObjectName(QStringLiteral("lstuf"));
  lstuf->setGeometry(tw(120, 420, 900, 3960));
  lblmunic = new QLabel(QStringLiteral("  Municípios"), frame);
  lblmunic->setObjectName(QStringLiteral("lblmunic"));
  lblmunic->setGeometry(tw(1200, 120, 2400, 255));
  lstmunic = new QListWidget(frame);
  lstmunic->setObjectName(QStringLiteral("lstmunic"));
  lstmunic->setGeometry(tw(1200, 420, 5640, 3960));
  Check1 = new QCheckBox(QStringLiteral("Ordem alfabética"), frame);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(tw(4800, 120, 2000, 255));
  Check1->setChecked(true);
  Command2 = new QPushButton(QStringLiteral("Utilizar"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(tw(4560, 4860, 1140, 375));
  Command1 = new QPushButton(QStringLiteral("Cancelar"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(tw(5880, 4860, 1140, 375));

  // The two lists read by a screen reader: the states by their label, the
  // municipalities with their two columns (each line is read with them).
  lbluf->setBuddy(lstuf);
  lstuf->setAccessibleName(QStringLiteral("UF"));
  lblmunic->setBuddy(lstmunic);
  lstmunic->setAccessibleName(QStringLiteral("Municípios"));
  lstmunic->setAccessibleDescription(QStringLiteral("Colunas: Código, Nome"));

  // The lookups' help topic anywhere in the form.
  setProperty("help_topic", ajuda::kConsultas);

  // Opening state.
  Command2->setEnabled(false);
  lblmunic->hide();
  Check1->hide();
  Check1->setEnabled(false);
  lstmunic->setEnabled(false);

  // A line chosen by the mouse or by the keys (the arrows, Home, End, a
  // letter) is the same choice: the list's selection is what counts.
  connect(lstuf, &QListWidget::itemSelectionChanged, this, [this] {
    if (selecionada(lstuf)) escolhe_uf();
  });
  connect(Check1, &QCheckBox::clicked, this, [this] { escolhe_uf(); });
  connect(lstmunic, &QListWidget::itemSelectionChanged, this, &FrmComu::habilita_utilizar);
  connect(lstmunic, &QListWidget::itemDoubleClicked, this, [this] {
    if (Command2->isVisibleTo(this)) {
      Command2->setEnabled(true);
      Command2_Click();
    }
  });
  // The first arrow in a list reached by the keys chooses the line it shows.
  seta_escolhe_linha_mostrada(lstuf);
  seta_escolhe_linha_mostrada(lstmunic);
  // Return on a chosen municipality uses it, as a double click does.
  lstmunic->installEventFilter(this);
  connect(Command2, &QPushButton::clicked, this, &FrmComu::Command2_Click);
  connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

  centraliza(this);
  const auto ufs = le_ufs();
  if (ufs.falhou()) {
    mostra_erro(ufs.falha());
    return;
  }
  if (ufs->empty()) {
    message_box(estado().titulo_aplicacao, kSemUf, MsgIcon::Exclamation);
    return;
  }
  for (const std::string& uf : *ufs) lstuf->addItem(QString::fromStdString(uf));
}

QListWidgetItem* FrmComu::selecionada(const QListWidget* lista) {
  QListWidgetItem* linha = lista->currentItem();
  return linha && linha->isSelected() ? linha : nullptr;
}

bool FrmComu::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == lstmunic && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && selecionada(lstmunic) && Command2->isEnabled()) {
      Command2_Click();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void FrmComu::escolhe_uf() {
  QListWidgetItem* uf = selecionada(lstuf);
  if (!uf) return;
  Check1->setEnabled(true);
  const auto lista = municipios_da_uf(uf->text().toStdString(), Check1->isChecked());
  if (!lista) return;
  if (lista->empty()) {
    message_box(estado().titulo_aplicacao, kSemUf, MsgIcon::Exclamation);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lstmunic->clear();
  for (const Municipio& m : *lista) {
    auto* item = new QListWidgetItem(QString::fromStdString(linha_municipio(m)), lstmunic);
    item->setData(Qt::AccessibleTextRole, linha_lida({{"Código", m.codigo}, {"Nome", m.nome}}));
  }
  lblmunic->show();
  Check1->show();
  lstmunic->setEnabled(true);
  habilita_utilizar();
  QApplication::restoreOverrideCursor();
}

// "Utilizar" only while a municipality is chosen: another state empties
// the choice, and an empty code never goes to the personalisation.
void FrmComu::habilita_utilizar() {
  if (Command2->isVisibleTo(this)) Command2->setEnabled(selecionada(lstmunic) != nullptr);
}

void FrmComu::Command2_Click() {
  QListWidgetItem* linha = selecionada(lstmunic);
  const QString codigo = linha ? linha->text().left(4) : QString();
  utiliza_(codigo);
  accept();
}

void mostra_consulta_municipios(QWidget* parent, std::function<void(const QString&)> utiliza) {
  FrmComu dialogo(std::move(utiliza), parent);
  dialogo.exec();
}

}  // namespace pelorn::shell
