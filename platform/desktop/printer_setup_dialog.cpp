#include "platform/desktop/printer_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pelorn {

PrinterSetupDialog::PrinterSetupDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrinterSetupDialog"));
  setWindowTitle(QStringLiteral("Configurar impressão"));

  auto* impressora = new QGroupBox(QStringLiteral("Impressora"), this);
  printer_box = new QComboBox(impressora);
  printer_box->setObjectName(QStringLiteral("printer"));
  auto* linha_impressora = new QFormLayout(impressora);
  linha_impressora->addRow(QStringLiteral("&Nome:"), printer_box);

  auto* papel = new QGroupBox(QStringLiteral("Papel"), this);
  paper_box = new QComboBox(papel);
  paper_box->setObjectName(QStringLiteral("paper"));
  auto* linha_papel = new QFormLayout(papel);
  linha_papel->addRow(QStringLiteral("&Tamanho:"), paper_box);

  auto* orientacao = new QGroupBox(QStringLiteral("Orientação"), this);
  portrait_button = new QRadioButton(QStringLiteral("&Retrato"), orientacao);
  portrait_button->setObjectName(QStringLiteral("portrait"));
  landscape_button = new QRadioButton(QStringLiteral("&Paisagem"), orientacao);
  landscape_button->setObjectName(QStringLiteral("landscape"));
  auto* linha_orientacao = new QVBoxLayout(orientacao);
  linha_orientacao->addWidget(portrait_button);
  linha_orientacao->addWidget(landscape_button);

  // Named for a screen reader, which takes a list box's current item for
  // its name otherwise.
  printer_box->setAccessibleName(QStringLiteral("Impressora"));
  paper_box->setAccessibleName(QStringLiteral("Tamanho do papel"));

  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(botoes, &QDialogButtonBox::accepted, this, &PrinterSetupDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &PrinterSetupDialog::reject);

  auto* embaixo = new QHBoxLayout;
  embaixo->addWidget(papel, 1);
  embaixo->addWidget(orientacao);
  auto* tudo = new QVBoxLayout(this);
  tudo->addWidget(impressora);
  tudo->addLayout(embaixo);
  tudo->addWidget(botoes);

  // What a print job would get now: the set-up made so far, else the
  // default destination as its driver sets it up (A4 portrait on "Salvar
  // como PDF").
  PrinterSetup inicial;
  if (const auto setup = current_printer_setup()) {
    inicial = *setup;
  } else {
    const auto printer = preview_printer(QString());
    inicial.page_size = printer->pageLayout().pageSize();
    inicial.orientation = printer->pageLayout().orientation();
  }
  const QStringList nomes = printer_names();
  printer_box->addItems(nomes);
  const QString nome = !inicial.printer_name.isEmpty() ? inicial.printer_name : default_destination();
  if (const int i = static_cast<int>(nomes.indexOf(nome)); i >= 0) printer_box->setCurrentIndex(i);
  fill_papers(inicial.page_size);
  (inicial.orientation == QPageLayout::Landscape ? landscape_button : portrait_button)->setChecked(true);
  connect(printer_box, &QComboBox::currentIndexChanged, this, [this] { fill_papers(chosen().page_size); });
}

void PrinterSetupDialog::fill_papers(const QPageSize& wanted) {
  const QList<QPageSize> papeis = paper_sizes(printer_box->currentText());
  paper_box->clear();
  int escolhido = -1;
  for (int i = 0; i < papeis.size(); ++i) {
    paper_box->addItem(papeis[i].name(), QVariant::fromValue(papeis[i]));
    if (escolhido < 0 && wanted.isValid() && papeis[i].isEquivalentTo(wanted)) escolhido = i;
  }
  if (escolhido < 0) {
    const QPageSize padrao = QPrinterInfo::printerInfo(printer_box->currentText()).defaultPageSize();
    for (int i = 0; i < papeis.size() && escolhido < 0; ++i)
      if (papeis[i].isEquivalentTo(padrao)) escolhido = i;
  }
  paper_box->setCurrentIndex(escolhido < 0 ? 0 : escolhido);
}

PrinterSetup PrinterSetupDialog::chosen() const {
  PrinterSetup s;
  s.printer_name = printer_box->currentText();
  s.page_size = paper_box->currentData().value<QPageSize>();
  s.orientation = landscape_button->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
  return s;
}

void PrinterSetupDialog::accept() {
  set_current_printer_setup(chosen());
  QDialog::accept();
}

}  // namespace pelorn
