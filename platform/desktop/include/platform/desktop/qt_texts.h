// The toolkit's own texts in Brazilian Portuguese.
//
// Qt's translations (a separate Debian package) give its dialogs and menus
// in Portuguese where they are installed; the standard buttons of the
// program's message boxes and dialogs carry their Portuguese texts whether
// or not they are.
#pragma once

#include <QDialogButtonBox>
#include <QString>
#include <string_view>

class QFileDialog;
class QMessageBox;

namespace pelorn {

// Loads and installs Qt's Brazilian Portuguese translations from `folder`
// (the toolkit's translations folder), once for the process. Answers
// whether they were found there.
bool load_qt_translations(const QString& folder);

// The Portuguese text of a standard button, with its access key.
QString portuguese_button_text(QDialogButtonBox::StandardButton button);

// Gives every standard button of the box its Portuguese text. Called once
// the box has its buttons.
void set_portuguese_buttons(QDialogButtonBox* box);
void set_portuguese_buttons(QMessageBox* box);

// Gives the toolkit's file dialog its Portuguese labels and buttons, for
// opening or for saving as its accept mode says. Called once the mode is
// set.
void set_portuguese_labels(QFileDialog* dialog);

// The question, in Portuguese, before an existing `file` chosen in a save
// dialog is replaced (the dialog's own question is turned off with
// DontConfirmOverwrite); "Não" by default. Answers whether to replace it.
bool ask_replace_file(std::string_view title, const QString& file);

}  // namespace pelorn
