#include "platform/desktop/qt_texts.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "platform/messages.h"

namespace pelorn {
namespace {

struct TextoDoBotao {
  QDialogButtonBox::StandardButton button;
  const char* text;
};

// The texts of a Portuguese desktop's message boxes and dialogs.
constexpr TextoDoBotao kButtonTexts[] = {
    {QDialogButtonBox::Ok, "OK"},
    {QDialogButtonBox::Cancel, "Cancelar"},
    {QDialogButtonBox::Yes, "&Sim"},
    {QDialogButtonBox::No, "&Não"},
    {QDialogButtonBox::YesToAll, "Sim para &todos"},
    {QDialogButtonBox::NoToAll, "Nã&o para todos"},
    {QDialogButtonBox::Retry, "&Repetir"},
    {QDialogButtonBox::Abort, "&Anular"},
    {QDialogButtonBox::Ignore, "&Ignorar"},
    {QDialogButtonBox::Close, "&Fechar"},
    {QDialogButtonBox::Open, "&Abrir"},
    {QDialogButtonBox::Save, "&Salvar"},
    {QDialogButtonBox::SaveAll, "Salvar &tudo"},
    {QDialogButtonBox::Discard, "&Descartar"},
    {QDialogButtonBox::Apply, "A&plicar"},
    {QDialogButtonBox::Reset, "&Redefinir"},
    {QDialogButtonBox::RestoreDefaults, "Restaurar &padrões"},
    {QDialogButtonBox::Help, "Aj&uda"},
};

}  // namespace

bool load_qt_translations(const QString& folder) {
  static QTranslator translations;
  static bool installed = false;
  const bool loaded = translations.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                                        QStringLiteral("_"), folder);
  if (loaded && !installed) installed = QCoreApplication::installTranslator(&translations);
  return loaded;
}

QString portuguese_button_text(QDialogButtonBox::StandardButton button) {
  for (const TextoDoBotao& t : kButtonTexts)
    if (t.button == button) return QString::fromUtf8(t.text);
  return {};
}

void set_portuguese_buttons(QDialogButtonBox* box) {
  for (const TextoDoBotao& t : kButtonTexts)
    if (QAbstractButton* b = box->button(t.button)) b->setText(QString::fromUtf8(t.text));
}

void set_portuguese_buttons(QMessageBox* box) {
  for (const TextoDoBotao& t : kButtonTexts)
    if (QAbstractButton* b = box->button(static_cast<QMessageBox::StandardButton>(t.button)))
      b->setText(QString::fromUtf8(t.text));
}

void set_portuguese_labels(QFileDialog* dialog) {
  const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
  dialog->setLabelText(QFileDialog::LookIn, saving ? QStringLiteral("Salvar em:") : QStringLiteral("Procurar em:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("&Nome do arquivo:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Arquivos do tipo:"));
  dialog->setLabelText(QFileDialog::Accept, saving ? QStringLiteral("&Salvar") : QStringLiteral("&Abrir"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

bool ask_replace_file(std::string_view title, const QString& file) {
  const std::string question =
      "O arquivo \"" + QDir::toNativeSeparators(file).toStdString() + "\" já existe. Deseja substituí-lo?";
  return message_box(title, question, MsgIcon::Question, MsgButtons::YesNo, 1) == MsgAnswer::Yes;
}

}  // namespace pelorn
