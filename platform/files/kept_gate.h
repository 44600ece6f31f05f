// The one gate a kept copy goes through (a save's own copies as it ends
// aside): the copies a notice's decision names, those of a file saved
// whole, and what saves stopped as they began left (kept_gate.cpp).
#pragma once

#include <vector>

#include "kept_look.h"
#include "kept_records.h"
#include "platform/files.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// The first proof, about a copy: the file open as fd holds exactly
// content, its size and digest read now. Every copy goes only where it
// holds the content its record kept in it.
bool holds_kept(int fd, const Content& content);

// The copies of records mine (in the folder open as folder, at
// folder_path) that no longer hold what their records kept in them: the
// user's now, named as changed since they were kept; those that could not
// be read (their content unknown) apart, in unreadable.
std::vector<fs::path> changed_copies(int folder, const fs::path& folder_path, const std::vector<const Found*>& mine,
                                     std::vector<fs::path>* unreadable = nullptr);

// The records of saves that no longer run, once those that a save
// stopped while it kept its copies left (the file untouched) are gone, and
// those whose copies the user removed: nothing of them is left to keep.
std::vector<Found> settled_records_in(int folder);

// The gate of a notice's decision: of the copies of a file of records mine
// (in the order made), those going names go, each only where its reason
// still holds: the file, as look found it now, holds exactly that copy's
// content (the last save's copies alone are compared with it); or the last
// save wrote the file whole and it still holds what was written; and the
// copy still holds what was kept in it. No other copy goes.
void going_by(int folder, const std::vector<const Found*>& mine, const std::vector<InterruptedSave::Going>& going,
              const Look& look);

// The second proof, for a whole save of the file at the real path path,
// made before it writes in place, or once it renamed over it (renamed):
// the records whose file it is (settles). Those of the file it replaces
// (of identity was, open as fd where it could be looked at; none where no
// file was there), where its identity proves it the recorded one (a
// lasting inode and a time of birth) and, renamed over, it has no name
// left or the record's path no longer leads to it; else only at its
// recorded path and holding a whole content, not an empty one, that its
// last record knows; those of the files that stood at its path before it
// whose last record knows the whole content it held; those of its path on
// its disk (that of disk; none where it is not known) the user was told
// of, whatever file is there now, but where the file replaced is provably
// not theirs (other_file: a time of birth of its own, or no file there);
// the first forms' of its path. The other records of its path on its
// disk, never told, are of a file the program then wrote over
// (saved_over): named again at the next start as saved whole since, their
// copies kept. Another path's save never names a record.
Settled records_settled_by(int folder, const std::string& path, const FileIdentity* was, int fd,
                           const FileIdentity* disk, bool renamed);

// The file of records settled (their names as records_settled_by gave
// them) was saved whole: their copies go, each only where it still holds
// the content kept in it and was not named to the user in this process,
// with their records once none is left. A record whose copy stays, and one
// of a file saved over, is marked as of a file saved whole since; where
// its copy changed since the user was told of it, it is named again at the
// next start. A record of a file that was no longer at its path is marked
// so, its copies kept for good, and named again at the next start.
void saved_whole(int folder, const Settled& settled);

// Removes what saves that no longer run left in the folder while they
// began: records of saves stopped while they kept the old content (the
// file untouched, the copies not whole), with their copies; and records
// stopped before their first line was written whole (no copy is made
// before its record is on disk), once no save holds them and they are
// older than a save takes to write them. A name that a record names as
// its copy is a copy (of a file named as a record, kept by an earlier
// version), whatever it holds.
void remove_unfinished_records(int folder);

}  // namespace pelorn::file_parts
