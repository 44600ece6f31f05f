/*
 * Runs the revenue consultation dialog, which lists the revenues of the chosen person type, sorted
 * by name or in the order read. mostra_consulta_receitas shows "Utilizar" only for callers 1 and
 * 2, records that caller in the program state, runs the dialog modally, and then focuses the
 * caller's revenue field. LeTabela refills the list each time the combo or the checkbox changes.
 * Command1_Click copies the chosen code into the caller's field and sets the state's current
 * screen before accepting.
 */
#include "program/screen_kit/revenue_lookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "platform/messages.h"
#include "platform/texts.h"
#include "program/data/database_access.h"
#include "program/screen_kit/form_builder.h"
#include "program/screen_kit/help_topics.h"
#include "program/screen_kit/list_keys.h"
#include "program/data/readers.h"
#include "program/data/reference_tables.h"
#include "program/screen_kit/screens.h"
#include "program/data/state.h"
#include "program/screen_kit/twips.h"

namespace pelorn::shell {

// Command1_Click reads the code back as the first four characters of this text, so the code must
// lead the line.
std::string linha_receita(const std::string& codigo, const std::string& nome) {
  return codigo + " -> " + utf8_left(trim_blanks(nome), 50);
}

FrmCore::FrmCore(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_core"));
  setWindowTitle(QStringLiteral("Consulta Receitas"));
  setProperty("help_topic", ajuda::kConsultas);
  // 7000 × 3800 twips give 466 × 253 pixels, since integer division drops the remainder.
  setFixedSize(px(7000), px(3800));
  borda_fixa(this);

  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::StyledPanel);
  Frame1->setGeometry(tw(120, 120, 6760, 3360));
  auto* titulo = new QLabel(QStringLiteral(" Receitas"), Frame1);
  titulo->setGeometry(tw(120, 0, 1200, 240));

  auto* label2 = new QLabel(QStringLiteral("P. Física ou Jurídica"), Frame1);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->setGeometry(tw(120, 240, 2000, 240));
  cmbPFouPJ = new QComboBox(Frame1);
  cmbPFouPJ->setObjectName(QStringLiteral("cmbPFouPJ"));
  cmbPFouPJ->setEditable(false);
  cmbPFouPJ->setGeometry(tw(120, 480, 2000, 315));
  Check1 = new QCheckBox(QStringLiteral("Ordem alfabética"), Frame1);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(tw(4200, 480, 2200, 315));
  // Sorting by name starts on, but the box stays disabled until LeTabela has read a table.
  Check1->setChecked(true);
  Check1->setEnabled(false);

  QFont negrito = font();
  negrito.setBold(true);
  auto* lblCodigo = new QLabel(QStringLiteral(" Código "), Frame1);
  lblCodigo->setObjectName(QStringLiteral("LblCodigo"));
  lblCodigo->setFont(negrito);
  lblCodigo->setGeometry(tw(120, 900, 900, 240));
  auto* lblnome = new QLabel(QStringLiteral("Nome"), Frame1);
  lblnome->setObjectName(QStringLiteral("lblnome"));
  lblnome->setFont(negrito);
  lblnome->setGeometry(tw(1100, 900, 2000, 240));
  lstreceita = new QListWidget(Frame1);
  lstreceita->setObjectName(QStringLiteral("lstreceita"));
  QFont mono(QStringLiteral("Courier New"));
  mono.setPixelSize(px_pontos(8.25));
  mono.setStyleHint(QFont::Monospace);
  lstreceita->setFont(mono);
  lstreceita->setGeometry(tw(120, 1140, 6520, 1560));
  lstreceita->setEnabled(false);

  Command1 = new QPushButton(QStringLiteral("&Utilizar"), Frame1);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(tw(5310, 2820, 1140, 375));
  // Hidden and disabled by default. The caller shows it, and choosing a line enables it.
  Command1->hide();
  Command1->setEnabled(false);
  CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), Frame1);
  CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
  CmdCancelar->setGeometry(tw(6550, 2820, 1140, 375));
  // Enter closes without choosing until "Utilizar" is used.
  CmdCancelar->setDefault(true);

  // The list read by a screen reader: its name and its two columns (each
  // line is read with them, see carrega_lista).
  label2->setBuddy(cmbPFouPJ);
  cmbPFouPJ->setAccessibleName(QStringLiteral("P. Física ou Jurídica"));
  lstreceita->setAccessibleName(QStringLiteral("Receitas"));
  lstreceita->setAccessibleDescription(QStringLiteral("Colunas: Código, Nome"));

  connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command1, &QPushButton::clicked, this, &FrmCore::Command1_Click);
  // A line chosen by the keys enables "Utilizar" as a click does.
  connect(lstreceita, &QListWidget::itemClicked, this, [this] { Command1->setEnabled(true); });
  // Covers choices made with the keys, which send no itemClicked.
  connect(lstreceita, &QListWidget::itemSelectionChanged, this, [this] {
    const QListWidgetItem* linha = lstreceita->currentItem();
    if (linha && linha->isSelected()) Command1->setEnabled(true);
  });
  seta_escolhe_linha_mostrada(lstreceita);
  connect(lstreceita, &QListWidget::itemDoubleClicked, this, [this] {
    // A double-click acts as "Utilizar" only when that button is shown.
    if (!Command1->isHidden()) {
      Command1->setEnabled(true);
      Command1_Click();
    }
  });
  connect(Check1, &QCheckBox::clicked, this, [this] { LeTabela(); });

  // Opening: the two person types, "P. Física" chosen, first fill.
  cmbPFouPJ->addItem(QStringLiteral("P. Física"), 1);
  cmbPFouPJ->addItem(QStringLiteral("P. Jurídica"), 2);
  // The first addItem already made index 0 current. Resetting it to -1 before connecting lets the
  // change back to 0 run the single first fill.
  cmbPFouPJ->setCurrentIndex(-1);
  connect(cmbPFouPJ, &QComboBox::currentIndexChanged, this, [this] { LeTabela(); });
  cmbPFouPJ->setCurrentIndex(0);
  centraliza(this);
}

void FrmCore::LeTabela() {
  if (cmbPFouPJ->currentIndex() < 0) return;
  Check1->setEnabled(true);
  const int tipo = cmbPFouPJ->currentData().toInt();
  const bool por_nome = Check1->isChecked();
  // "P. Física" (data 1) asks for table 2, and "P. Jurídica" asks for table 1.
  const auto lido = le_receitas_da_consulta(tipo == 1 ? 2 : 1, por_nome);
  // On a read failure or an empty result, the list keeps what it showed before.
  if (lido.falhou()) return mostra_erro(lido.falha());
  std::vector<ReceitaListada> linhas = *lido;
  if (linhas.empty()) {
    message_box(estado().titulo_aplicacao, "Não existe Receita cadastrada.", MsgIcon::Exclamation);
    return;
  }
  // The stable sort keeps the read order among names with equal keys.
  if (por_nome)
    std::stable_sort(linhas.begin(), linhas.end(), [](const ReceitaListada& a, const ReceitaListada& b) {
      return chave_alfabetica(trim_blanks(a.nome)) < chave_alfabetica(trim_blanks(b.nome));
    });
  lstreceita->setEnabled(true);
  lstreceita->clear();
  for (const ReceitaListada& l : linhas) {
    auto* item = new QListWidgetItem(QString::fromStdString(linha_receita(l.codigo, l.nome)), lstreceita);
    item->setData(Qt::AccessibleTextRole, linha_lida({{"Código", l.codigo}, {"Nome", std::string(trim_blanks(l.nome))}}));
  }
  // After a fill no line is current or selected, so a choice must be made before "Utilizar" acts.
  lstreceita->setCurrentRow(-1);
  lstreceita->clearSelection();
  // Moves Cancelar to x = 2300 twips (153 pixels) after every successful fill.
  CmdCancelar->move(px(2300), CmdCancelar->y());
}

void FrmCore::Command1_Click() {
  QListWidgetItem* linha = lstreceita->currentItem();
  if (!linha || !linha->isSelected()) return;  // no line chosen: the press is ignored
  const std::string codigo = linha->text().left(4).toStdString();
  const auto receita = le_receita(codigo);
  if (receita.falhou()) return mostra_erro(receita.falha());
  // An unknown code leaves the dialog open.
  if (!*receita) return;
  // A missing usage value counts as 0.
  const int uso = (*receita)->in_uso_pelorn_auto.value_or(0);
  EstadoPrograma& e = estado();
  // Only usages 1 and 2 copy the code: caller 1 gets the automatic calculation field, caller 2 the
  // manual DARF field. Any other caller, or a screen not created, gets nothing.
  if (uso == 1 || uso == 2) {
    QLineEdit* campo = e.chamador_consulta_receita == 1   ? campo_receita(Tela::frm_5cts)
                       : e.chamador_consulta_receita == 2 ? campo_receita(Tela::Frm_darf)
                                                          : nullptr;
    if (campo) campo->setText(QString::fromStdString(codigo));
  }
  // Usage 1 gives 0; any other usage, including 0, gives 1.
  e.tela_atual = uso == 1 ? 0 : 1;
  accept();
}

void mostra_consulta_receitas(QWidget* parent, int chamador) {
  FrmCore dialogo(parent);
  if (chamador == 1 || chamador == 2) {
    dialogo.Command1->show();
    // Other callers leave whatever caller the state held before.
    estado().chamador_consulta_receita = static_cast<std::int16_t>(chamador);
  }
  dialogo.exec();
  if (chamador == 1 || chamador == 2) {
    // Runs after the dialog closes, whether it was accepted or cancelled.
    if (QLineEdit* campo = campo_receita(chamador == 1 ? Tela::frm_5cts : Tela::Frm_darf)) campo->setFocus();
  }
}

}  // namespace pelorn::shell
