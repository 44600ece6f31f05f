// The links on the way to a file that a save follows (links.cpp).
#pragma once

#include <filesystem>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// Resolves target to the file a replacement writes: empty, with errno,
// when the chain of links does not end or leads through a link that may
// not be followed (another user's link in a shared folder, or more links
// than the system follows).
fs::path resolve(const fs::path& target);

}  // namespace pelorn::file_parts
