// The names of the saves' temporary files.
#include "temporary_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>

namespace pelorn::file_parts {

bool is_temporary_name(std::string_view name) {
  if (name.size() != kTemporaryNameSize || !name.starts_with(kTemporaryPrefix)) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

std::string random_temporary_name() {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(kTemporaryPrefix);
  for (std::size_t i = 0; i < kTemporarySuffix; ++i) name += kLetters[pick(random)];
  return name;
}

// Whether a database engine's file of the temporary file name is there
// already (the engine would take it for its own).
bool engine_file_exists(int folder, const std::string& name) {
  for (std::string_view suffix : kEngineSuffixes) {
    struct stat st{};
    if (::fstatat(folder, (name + std::string(suffix)).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  }
  return false;
}

}  // namespace pelorn::file_parts
