// The look at the file of a record and the state it tells: what the file
// holds now as its record compares it, and which records are of the file
// as it is now (kept_look.cpp).
#pragma once

#include <vector>

#include "content.h"
#include "identity.h"
#include "kept_records.h"
#include "platform/files.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// What the file of a record holds now, as its record compares it: whether
// it answered (it was opened and is the file the record names) and was
// compared in time; its size, and its digest where it was read whole;
// whether it holds exactly the save's old content or its new one (byte
// for byte with the copy kept, by its digest where no copy is; whether
// with the copy itself, which only that proves kept elsewhere), a proper
// beginning of the new content, every byte of it (byte for byte with the
// new content kept; by the pieces' digests for a record of the third
// form, where only whole pieces prove it), or, for a save stopped as it
// put the old content back, of the old one. Each is compared only where
// the sizes allow it, and only as far as the first byte that differs;
// and, for a save cut short, whether the file is torn: a beginning of the
// new content and then zeros alone to its end, no longer than the new
// content (as a power cut leaves a file whose size reached the disk
// before its bytes did), compared with the new content kept.
// Found from the record and the file system alone: the only place that
// reads a record's file. Answered by a child process (look_bounded), as
// text: each field on a line of its own.
struct Look {
  bool reached = false, compared = false;
  Content now;
  bool holds_old = false, holds_new = false;
  bool holds_old_copy = false, holds_new_copy = false;
  bool begins_new = false, begins_old = false;
  bool torn = false, zeros = false;  // zeros: torn, and zeros alone from its start
};

// What the file open as fd, that of record r, holds as r compares it; its
// kept copies in the folder open as folder.
Look look_in(const Record& r, int fd, int folder);

// The looks at the files of records, bounded in time: a file that does not
// answer within the limit could not be examined now; one that answered but
// was not compared within it could not be compared.
std::vector<Look> looks_at(const std::vector<const Record*>& records);

// What a file that holds what look found tells of the save of record r,
// which found_cut tells found the file as an earlier save cut it.
InterruptedSave::State state_of(const Record& r, const Look& look, bool found_cut);

// Whether a file that holds what look found is one that record r knows
// the file by: it holds one of r's contents whole, not an empty one (an
// empty file, or a beginning, any file of that inode may hold).
bool known_by(const Record& r, const Look& look);

// The records of mine (in the order made) that are certainly of the file
// as it is now. Where the disk keeps no time of birth, a file deleted and
// made anew may take the inode of the one removed: a record whose kept
// content (its copy in the folder open as folder) is none that the record
// before it knows begins another file's records.
std::vector<const Found*> last_file_of(int folder, const std::vector<const Found*>& mine);

// The identities of the files that stood at the real path of key before
// the one open as fd (the file deleted and put back, a copy made over its
// place: another inode) whose last record knows what fd holds (known_by): their
// records are of this file now. Those of a file at that path that holds
// none of their contents (another file of that name; theirs moved
// elsewhere, a renamed folder) are not.
std::vector<FileIdentity> earlier_files_at(int folder, const std::vector<Found>& all, const Record& key, int fd);

// The records of the file that key keys among all, in the order they were
// made, with those of the files that stood at its path before it (ids).
std::vector<const Found*> records_with(const std::vector<Found>& all, const Record& key,
                                       const std::vector<FileIdentity>& ids);

}  // namespace pelorn::file_parts
