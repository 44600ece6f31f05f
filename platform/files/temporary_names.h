// The names of the saves' temporary files (temporary_names.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// A temporary file has a name only where it must: for the moment between
// its completion and its rename over the target, or for the whole save
// where what fills it needs a name (a database engine), or where the file
// system has no unnamed files. The name is short, whatever the target's:
// ".partial-" and six letters or digits.
constexpr std::string_view kTemporaryPrefix = ".partial-";
constexpr std::size_t kTemporarySuffix = 6;
constexpr std::size_t kTemporaryNameSize = kTemporaryPrefix.size() + kTemporarySuffix;
constexpr std::array<std::string_view, 3> kEngineSuffixes = {"-journal", "-wal", "-shm"};

bool is_temporary_name(std::string_view name);
std::string random_temporary_name();

// Whether a database engine's file of the temporary file name is there
// already (the engine would take it for its own).
bool engine_file_exists(int folder, const std::string& name);

}  // namespace pelorn::file_parts
