// The user's data folder of the program and the folders of his own in it
// (user_folders.cpp).
#pragma once

#include <filesystem>

#include "descriptors.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// The user's data folder (platform/files.h), and a folder in it of the
// user's own (0700 when made), opened; with errno where it cannot be, and
// made_in, when given, naming the folder that a missing one could not be
// made in.
fs::path user_data_folder();
Fd open_own_folder(const fs::path& folder, fs::path* made_in = nullptr);

}  // namespace pelorn::file_parts
