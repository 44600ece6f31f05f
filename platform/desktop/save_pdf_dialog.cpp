#include "platform/desktop/save_pdf_dialog.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "platform/desktop/file_dialogs.h"
#include "platform/desktop/printer.h"
#include "platform/desktop/qt_texts.h"
#include "platform/messages.h"
#include "platform/write_failures.h"

namespace pelorn {
namespace {

// The folder used last, on the application object (shared with the slip
// library), for the program run.
constexpr const char* kFolderProperty = "pelorn.pdfFolder";

}  // namespace

QString pdf_start_folder() {
  const QCoreApplication* app = QCoreApplication::instance();
  return dialog_start_folder(app ? app->property(kFolderProperty).toString() : QString());
}

void remember_pdf_folder(const QString& folder) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(kFolderProperty, folder);
}

QString ask_pdf_file(QWidget* parent, const QString& file_name) {
  QString offered = QDir(pdf_start_folder()).filePath(file_name);
  for (;;) {
    QFileDialog dialog(parent, QString::fromLatin1(kSalvarComoPdf), offered,
                       QStringLiteral("Documento PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("SalvarComoPdf"));
    dialog.setAccessibleName(QString::fromLatin1(kSalvarComoPdf));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The question before a file is replaced is asked below, in Portuguese.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    set_portuguese_labels(&dialog);
    if (auto* name_box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name_box->setAccessibleName(QStringLiteral("Nome do arquivo"));
    dialog.selectFile(offered);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString file = dialog.selectedFiles().constFirst();
    const QFileInfo info(file);
    remember_pdf_folder(info.absolutePath());
    if (!info.exists()) return file;
    if (!info.isDir() && ask_replace_file(kSalvarComoPdf, file)) return file;
    offered = file;
  }
}

QString pdf_failure_reason(const QString& file, int error_number) {
  const QString folder = QFileInfo(file).absolutePath();
  const QByteArray path = QFile::encodeName(folder);
  if (!QFileInfo(folder).isDir()) return QStringLiteral("A pasta \"%1\" não existe.").arg(QDir::toNativeSeparators(folder));
  if (const QFileInfo named(file); named.exists() && !named.isFile() && !named.isDir())
    return QStringLiteral("O nome é de um dispositivo ou de um canal, não de um arquivo.");
  // Only a new file needs the right to write the folder: a file there that
  // the user may write is written in place.
  if (!QFileInfo::exists(file) && ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) != 0 &&
      errno != EROFS)
    return QStringLiteral("Não há permissão para gravar na pasta \"%1\".").arg(QDir::toNativeSeparators(folder));
  if (error_number != 0) {
    QString reason = QString::fromStdString(write_failure_text(error_number));
    reason[0] = reason[0].toUpper();
    return reason + QLatin1Char('.');
  }
  struct statvfs disk {};
  if (::statvfs(path.constData(), &disk) == 0 && disk.f_bavail == 0)
    return QStringLiteral("O disco está cheio.");
  return QStringLiteral("Verifique se há espaço livre no disco e se a pasta pode ser gravada.");
}

}  // namespace pelorn
