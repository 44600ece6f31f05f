// The printer set-up dialog: which printer (or "Salvar como PDF"), which
// paper, which orientation.
// OK records the choice as the set-up of the program run (printer.h), so
// that every later print job uses it; Cancelar changes nothing.
#pragma once

#include <QDialog>

#include "platform/desktop/printer.h"

class QComboBox;
class QRadioButton;

namespace pelorn {

class PrinterSetupDialog : public QDialog {
 public:
  // Opens on the current set-up, or on what a print job would get now.
  explicit PrinterSetupDialog(QWidget* parent = nullptr);

  // The choice as it stands in the dialog.
  PrinterSetup chosen() const;

  QComboBox* printer_box;
  QComboBox* paper_box;
  QRadioButton* portrait_button;
  QRadioButton* landscape_button;

  void accept() override;

 private:
  // Fills the paper list with what the printer offers, keeping the paper
  // chosen when the printer offers it too.
  void fill_papers(const QPageSize& wanted);
};

}  // namespace pelorn
