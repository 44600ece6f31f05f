// Which file a path leads to (identity.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// Which file a path leads to: its file system, device and inode, and its
// time of birth where the file system keeps one (-1 where not), so that
// another disk mounted at the same place, or a file made anew under the
// name, is another file. A file system through FUSE may number a file
// anew as it likes: its inode is given as 0, and the kept copies' records
// know such a file by its disk and real path.
struct FileIdentity {
  unsigned long long fsid = 0, device = 0, inode = 0;
  long long birth_seconds = -1, birth_nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Of the file open as fd; of the file name in the folder open as folder
// (not followed where it is a link). False where it cannot be read.
bool identity_of(int fd, FileIdentity& identity);
bool identity_at(int folder, const std::string& name, FileIdentity& identity);

// The path that leads to name in the folder open as folder, through no
// link and no "." or "..": the folder's own path as the system knows it.
fs::path real_path_at(int folder, const fs::path& folder_path, const std::string& name);

}  // namespace pelorn::file_parts
