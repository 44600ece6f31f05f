// The preview of a document: its pages as they will print, page by page or
// zoomed, with "Imprimir", which prints it as any other job (printer.h). A
// preview needs no printer: without one it shows the pages of "Salvar como
// PDF".
#pragma once

#include <QDialog>
#include <functional>

#include "platform/desktop/printer.h"

class QLabel;
class QPrintPreviewWidget;
class QPushButton;

namespace pelorn {

class PrintPreviewDialog : public QDialog {
 public:
  // paint draws the whole document on the printer it gets (its own begin
  // and end) and answers false when the drawing failed.
  PrintPreviewDialog(const PrintRequest& request, std::function<bool(QPrinter&)> paint, QWidget* parent = nullptr);
  ~PrintPreviewDialog() override;

  QPrintPreviewWidget* pages;
  QPushButton* first_button;
  QPushButton* previous_button;
  QPushButton* next_button;
  QPushButton* last_button;
  QPushButton* zoom_in_button;
  QPushButton* zoom_out_button;
  QPushButton* whole_page_button;
  QPushButton* print_button;
  QPushButton* close_button;
  QLabel* page_label;

  // "Imprimir": the document on the destination of the set-up.
  PrintOutcome print();

 private:
  void show_page_number();

  PrintRequest request_;
  std::function<bool(QPrinter&)> paint_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace pelorn
