// Replacing a file whole.
//
// The new content goes to a temporary file in the target's own folder,
// which is flushed to disk and then renamed over the target; the folder is
// flushed last, so that the rename itself is on disk. The old file is never
// removed first: after a crash or a power cut at any point the target is
// either the old file or the complete new one, never missing or half
// written. A temporary file left by such a crash is
// "<name>.partial-<6 letters or digits>" beside the target.
//
// A target that is a symbolic link stays one: the file at the end of its
// chain of links is what is replaced, and the temporary file lies beside
// that file, in its folder. The file replaced keeps its permissions and,
// where the user may give it, its group; a new file gets the permissions
// of a new file under the umask (0666 less the umask).
#pragma once

#include <filesystem>
#include <functional>

namespace pelorn {

// Runs fill with the path of a new, empty temporary file beside the target
// (fill may write it or replace it by another file of the same name), then
// puts it in the target's place. The temporary file is readable and
// writable by its owner only while fill runs; it gets the permissions
// above before it takes the target's place. Answers false, with the target
// untouched and the temporary file removed, when fill answers false or the
// file cannot be created, flushed or renamed (a chain of links that does
// not end, a folder that does not exist); an exception from fill passes on
// after the same clean-up. A target that is a pipe, a device or a socket
// (itself or at the end of its links) is never replaced: false at once,
// fill not run, errno ENODEV.
bool replace_file(const std::filesystem::path& target,
                  const std::function<bool(const std::filesystem::path& temporary)>& fill);

// replace_file with a copy of source; the copy is readable and writable by
// its owner whatever the permissions of the source or of the target.
// adjust, when given, runs on the copy before it takes the target's place;
// false from it stops the replacement.
bool replace_file_with_copy(const std::filesystem::path& source, const std::filesystem::path& target,
                            const std::function<bool(const std::filesystem::path& copy)>& adjust = {});

// The file that a replacement of path writes: path itself, or the end of
// its chain of symbolic links (a link's relative target is taken from the
// link's own folder). A link that names nothing gives the name it holds,
// so that writing through it creates that file. Empty when the chain does
// not end (a loop, or more links than the system follows).
std::filesystem::path final_target(const std::filesystem::path& path);

// The permissions of a new file under the process's umask: 0666 less the
// umask.
std::filesystem::perms new_file_permissions();

// Removes what replacements of target (of the file its links lead to) cut
// short by a crash left beside it: the temporary files "<name>.partial-<6 letters or digits>" and the
// files that the database engine keeps beside such a file ("-journal",
// "-wal", "-shm"). No other file is ever removed: the target, its own
// engine files and whatever the user keeps beside it stay.
// Answers how many files were removed.
int remove_leftover_temporaries(const std::filesystem::path& target);

}  // namespace pelorn
