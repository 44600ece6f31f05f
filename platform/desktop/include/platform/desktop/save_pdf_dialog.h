// The file dialog of "Salvar como PDF": which file a print job writes.
//
// It opens in the folder used last in the program run, else in the user's
// documents folder (XDG), else in the home folder, with the name the job
// offers; the file gets ".pdf" when typed without it. A file that exists
// is replaced only after the user says so; "Não" brings the dialog back.
#pragma once

#include <QString>

class QWidget;

namespace pelorn {

// The folder the dialog opens in.
QString pdf_start_folder();
// Records the folder of a file chosen, for the next dialog.
void remember_pdf_folder(const QString& folder);

// The file chosen, with its folder; empty when the user cancelled.
// file_name is offered in the start folder; a whole path, as it is.
QString ask_pdf_file(QWidget* parent, const QString& file_name);

// Why a PDF could not be written into file, in words for the user;
// error_number is the reason the failing call gave (0: none).
QString pdf_failure_reason(const QString& file, int error_number = 0);

}  // namespace pelorn
