#include "platform/desktop/print_preview.h"

#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/desktop/enter_on_button.h"
#include "platform/messages.h"

namespace pelorn {
namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& accessible) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAccessibleName(accessible);
  b->setToolTip(accessible);
  b->setAutoDefault(false);
  press_on_enter(b);
  return b;
}

}  // namespace

PrintPreviewDialog::PrintPreviewDialog(const PrintRequest& request, std::function<bool(QPrinter&)> paint,
                                       QWidget* parent)
    : QDialog(parent), request_(request), paint_(std::move(paint)), printer_(preview_printer(request.document_name)) {
  setObjectName(QStringLiteral("PrintPreview"));
  setWindowTitle(request.document_name);
  setAccessibleName(QStringLiteral("Visualizar impressão"));

  pages = new QPrintPreviewWidget(printer_.get(), this);
  pages->setObjectName(QStringLiteral("pages"));
  pages->setAccessibleName(QStringLiteral("Páginas"));
  // The view inside it is the Tab stop the arrows scroll: a screen reader
  // says its name there.
  for (auto* vista : pages->findChildren<QGraphicsView*>())
    vista->setAccessibleName(QStringLiteral("Visualização da página"));
  connect(pages, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paint_(*p); });
  connect(pages, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewDialog::show_page_number);

  first_button = button(this, "first", QStringLiteral("|<"), QStringLiteral("Primeira página"));
  previous_button = button(this, "previous", QStringLiteral("<"), QStringLiteral("Página anterior"));
  next_button = button(this, "next", QStringLiteral(">"), QStringLiteral("Próxima página"));
  last_button = button(this, "last", QStringLiteral(">|"), QStringLiteral("Última página"));
  zoom_in_button = button(this, "zoomIn", QStringLiteral("+"), QStringLiteral("Ampliar"));
  zoom_out_button = button(this, "zoomOut", QStringLiteral("-"), QStringLiteral("Reduzir"));
  whole_page_button = button(this, "wholePage", QStringLiteral("Página in&teira"), QStringLiteral("Página inteira"));
  print_button = button(this, "print", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"));
  close_button = button(this, "close", QStringLiteral("&Fechar"), QStringLiteral("Fechar"));
  page_label = new QLabel(this);
  page_label->setObjectName(QStringLiteral("pageNumber"));

  connect(first_button, &QPushButton::clicked, this, [this] { pages->setCurrentPage(1); show_page_number(); });
  connect(previous_button, &QPushButton::clicked, this, [this] {
    pages->setCurrentPage(pages->currentPage() - 1);
    show_page_number();
  });
  connect(next_button, &QPushButton::clicked, this, [this] {
    pages->setCurrentPage(pages->currentPage() + 1);
    show_page_number();
  });
  connect(last_button, &QPushButton::clicked, this, [this] { pages->setCurrentPage(pages->pageCount()); show_page_number(); });
  connect(zoom_in_button, &QPushButton::clicked, pages, [this] { pages->zoomIn(); });
  connect(zoom_out_button, &QPushButton::clicked, pages, [this] { pages->zoomOut(); });
  connect(whole_page_button, &QPushButton::clicked, pages, &QPrintPreviewWidget::fitInView);
  connect(print_button, &QPushButton::clicked, this, [this] { print(); });
  connect(close_button, &QPushButton::clicked, this, &QDialog::reject);

  auto* barra = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{first_button, previous_button, page_label, next_button,
                                                    last_button, zoom_out_button, zoom_in_button, whole_page_button})
    barra->addWidget(w);
  barra->addStretch(1);
  barra->addWidget(print_button);
  barra->addWidget(close_button);
  auto* tudo = new QVBoxLayout(this);
  tudo->addLayout(barra);
  tudo->addWidget(pages, 1);
  resize(900, 700);
  pages->setZoomMode(QPrintPreviewWidget::FitToWidth);
  pages->updatePreview();
  close_button->setFocus();
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

void PrintPreviewDialog::show_page_number() {
  page_label->setText(QStringLiteral("Página %1 de %2").arg(pages->currentPage()).arg(pages->pageCount()));
}

PrintOutcome PrintPreviewDialog::print() {
  PrintRequest request = request_;
  request.parent = this;
  const PrintOutcome outcome = print_document(request, paint_);
  if (outcome == PrintOutcome::Failed || outcome == PrintOutcome::NoDestination)
    message_box(windowTitle().toStdString(),
                "Ocorreu um problema durante a impressão. Verifique a configuração de sua impressora e tente "
                "novamente.",
                MsgIcon::Exclamation);
  return outcome;
}

}  // namespace pelorn
