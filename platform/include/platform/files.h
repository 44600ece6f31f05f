// Replacing a file whole.
//
// The new content goes to a temporary file in the target's own folder,
// which is flushed to disk and then renamed over the target; the folder is
// flushed last, so that the rename itself is on disk. The old file is never
// removed first: after a crash or a power cut at any point the target is
// either the old file or the complete new one, never missing or half
// written. The temporary file is "<name>.partial-<6 letters or digits>"
// beside the target, held locked while its save runs; a save killed on
// the way leaves it, and the next save of the same file removes it (never
// one that a running save holds). A stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// removes it at once where remove_temporaries_on_stop_signals was called.
//
// A target that is a symbolic link stays one: the file at the end of its
// chain of links is what is replaced, and the temporary file lies beside
// that file, in its folder. A link is followed only where the system's
// rule on shared folders allows it (whether or not the system enforces
// it): in a folder that everyone may write and that has the sticky bit
// (as /tmp), only a link of the process's own user or of the folder's
// owner. The rule holds for every link on the way, those that stand for a
// folder of the path as well as those of the chain at its end; where one
// breaks it the save is refused (EACCES) and nothing is written where the
// link leads, also when it leads nowhere.
//
// A file the user may not write is not replaced (EACCES; EROFS on a
// read-only file system); the superuser may write any. The file replaced
// keeps its access exactly: its permissions, access list (ACL), owner and
// group, also when the superuser replaces another user's file; where one
// of them cannot be given to the new file (another user as its owner,
// when the saver is not the superuser), the save is refused with the
// system's reason (EPERM) and the old file stays. The set-user and set-group bits are not kept. A new
// file gets the permissions of a new file under the umask (0666 less the
// umask).
//
// Every function that fails leaves in errno the reason given by the call
// that failed.
#pragma once

#include <filesystem>
#include <functional>

namespace pelorn {

// Runs fill with the path of a new, empty temporary file beside the target
// (fill writes it; it may truncate it, and should not put another file in
// its place, which would not be held locked while fill runs), then puts it
// in the target's place. The temporary file is readable and writable by
// its owner only while fill runs; it gets the access above before it takes
// the target's place. Answers false, with the target untouched, the
// temporary file removed and errno set, when fill answers false (errno is
// then what fill left) or the file cannot be created, given its access,
// flushed or renamed (a chain of links that does not end, a link that may
// not be followed, a folder that does not exist or cannot be written); an
// exception from fill passes on after the same clean-up. A target that is
// a pipe, a device or a socket (itself or at the end of its links), or a
// file the user may not write, is never replaced: false at once, fill not
// run, errno ENODEV or EACCES.
bool replace_file(const std::filesystem::path& target,
                  const std::function<bool(const std::filesystem::path& temporary)>& fill);

// replace_file with a copy of source; the copy is readable and writable by
// its owner whatever the permissions of the source or of the target (a
// read-only target of the program's own is replaced too).
// adjust, when given, runs on the copy before it takes the target's place;
// false from it stops the replacement.
bool replace_file_with_copy(const std::filesystem::path& source, const std::filesystem::path& target,
                            const std::function<bool(const std::filesystem::path& copy)>& adjust = {});

// The file that a replacement of path writes: path itself, or the end of
// its chain of symbolic links (a link's relative target is taken from the
// link's own folder). A link that names nothing gives the name it holds,
// so that writing through it creates that file. Empty, with errno, when
// the chain does not end (a loop, or more links than the system follows:
// ELOOP) or passes a link that may not be followed (EACCES).
std::filesystem::path final_target(const std::filesystem::path& path);

// The permissions of a new file under the process's umask: 0666 less the
// umask.
std::filesystem::perms new_file_permissions();

// Removes what replacements of target (of the file its links lead to) cut
// short by a crash left beside it: the temporary files
// "<name>.partial-<6 letters or digits>" and the files that the database
// engine keeps beside such a file ("-journal", "-wal", "-shm"), unless a
// running save holds that temporary file. No other file is ever removed:
// the target, its own engine files and whatever the user keeps beside it
// stay. Every replacement does it first. Answers how many files were
// removed.
int remove_leftover_temporaries(const std::filesystem::path& target);

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary files of the saves
// running when they come, then end the process as they would have. A
// signal that the process ignores or handles already stays so.
void remove_temporaries_on_stop_signals();

}  // namespace pelorn
