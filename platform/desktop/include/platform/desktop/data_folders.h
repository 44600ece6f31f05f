// Folders of the program and of its data.
//
// The per-user data root is the user's writable generic data location
// (XDG_DATA_HOME, normally ~/.local/share); the program keeps its working
// files in a folder of its own below it.
#pragma once

#include <QString>

#include <sys/types.h>

namespace pelorn {

// Folder of the running program file, without a trailing '/'.
QString program_folder();

// The user's data root, without a trailing '/'.
QString user_data_root();

// Creates a folder (and the folders above it) when missing; true when it
// exists afterwards.
bool ensure_folder(const QString& folder);

// Why a folder cannot be made or take new files: the first item of its
// path at fault, from the root down.
struct FolderFault {
  enum class Kind {
    None,         // the folder exists and the user may make files in it
    NotAFolder,   // `item` stands where a folder of the path must be, and is no folder (a file, a link that
                  // leads nowhere, a pipe, a device)
    NotCreated,   // `item`, a folder of the path, does not exist and could not be made (`error`)
    NotWritable,  // `item`, a folder of the path, exists but the user may not search it or make files in it
                  // (`error`: EACCES, EROFS)
  };
  Kind kind = Kind::None;
  QString item;
  int error = 0;
  // The name of the item's owner (of the folder it was to be made in, for
  // NotCreated) where it is not the user; empty for his own.
  QString owner;
};

// Creates the folder and those above it where missing, as ensure_folder,
// and tells the first fault met; Kind::None when the folder takes new
// files.
FolderFault make_folder(const QString& folder);

// Without creating anything, what keeps the folder from being reached: a
// file (or anything but a folder) where a folder of the path must be, a
// folder above it that the user may not search; Kind::None otherwise, also
// for a folder that does not exist yet or that the user may not write.
FolderFault folder_in_the_way(const QString& folder);

// The user's name of a file's owner, or its number where the system knows
// no name for it; empty for the user's own.
QString other_owner(uid_t owner);

}  // namespace pelorn
