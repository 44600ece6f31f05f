// The kept copies named to the user by this process: no whole save of this
// process removes them (told_copies.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// Remembers the copies in the folder open as folder (empty paths aside) as
// named to the user.
void remember_told(int folder, const std::vector<fs::path>& copies);

// Whether the copy of that name in the folder open as folder, the file
// under it now, was named to the user by this process.
bool told_here(int folder, const std::string& copy);

}  // namespace pelorn::file_parts
