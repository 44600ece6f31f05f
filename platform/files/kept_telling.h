// The telling of a save cut short: what a notice says of a file's kept
// copies, and which of them go once it is read (kept_telling.cpp).
#pragma once

#include <filesystem>
#include <vector>

#include "kept_look.h"
#include "kept_records.h"
#include "platform/files.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// The copies of a file of records mine (in the order made) that go where
// it is in state, as look found it: each only where look proves its
// content kept elsewhere. All of them (but those named to the user in
// this process) where the last save wrote the file whole; the last save's
// new content alone where the file holds it byte for byte but that save
// did not record it written (the old content then stays until the program
// saves the file whole); the last save's old content where the file holds
// it byte for byte and is not as an earlier save cut it. The decision of
// a notice, made once from the look that told it (going_by for its gate).
std::vector<InterruptedSave::Going> going_of(int folder, const fs::path& folder_path,
                                             const std::vector<const Found*>& mine, const Look& look,
                                             InterruptedSave::State state);

}  // namespace pelorn::file_parts
