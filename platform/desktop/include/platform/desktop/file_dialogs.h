// Where the program's file dialogs open.
#pragma once

#include <QString>

namespace pelorn {

// The folder a file dialog opens in: `last` (the folder used last in the
// run) while it exists, else the user's documents folder, else home.
QString dialog_start_folder(const QString& last);

}  // namespace pelorn
