// The write in place (write_in_place.cpp).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/files.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// Writes the content of fd over the file name in folder (folder_path), as
// files.h tells: locked, its old content kept meanwhile and put back on a
// failure. False, with errno and save_failure() set.
bool write_in_place(int folder, const fs::path& folder_path, const std::string& name, int fd);

// How long a write in place waits for another's to end (30 s; for tests).
void set_in_place_lock_wait(std::chrono::milliseconds wait);

// Locks the file open as fd, that of path, against writes in place by
// others: waits for another save's lock (telling the program's SaveWait)
// up to the wait's limit. False, with errno EWOULDBLOCK when it was held
// all that time (save_failure() Busy), ECANCELED when the wait was stopped
// (Cancelled).
bool lock_for_writing(int fd, const fs::path& path);

}  // namespace pelorn::file_parts
