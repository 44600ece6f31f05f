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

// The records of saves that no longer run, once those that a save
// stopped while it kept its copies left (the file untouched) are gone, and
// those whose copies the user removed: nothing of them is left to keep.
std::vector<Found> settled_records_in(int folder);

// The gate of a notice's decision: of the copies of a file of records mine
// (in the order made), those going names go, each only where its reason
// still holds: the file, as look found it now, holds exactly that copy's
// content (the last save's copies alone are compared with it); or the last
// save wrote the file whole. No other copy goes.
void going_by(int folder, const std::vector<const Found*>& mine, const std::vector<InterruptedSave::Going>& going,
              const Look& look);

// Removes the copies of the file that key keys (of saves that no longer
// run), with their records: the program saved that file whole. A key of
// no form (no file was there) removes those of the first forms of its path.
void remove_records_of(int folder, const Record& key);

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
