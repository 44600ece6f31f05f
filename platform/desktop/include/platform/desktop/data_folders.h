// Folders of the program and of its data.
//
// The per-user data root is the user's writable generic data location
// (XDG_DATA_HOME, normally ~/.local/share); the program keeps its working
// files in a folder of its own below it.
#pragma once

#include <QString>

namespace pelorn {

// Folder of the running program file, without a trailing '/'.
QString program_folder();

// The user's data root, without a trailing '/'.
QString user_data_root();

// Creates a folder (and the folders above it) when missing; true when it
// exists afterwards.
bool ensure_folder(const QString& folder);

}  // namespace pelorn
