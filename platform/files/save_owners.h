// Which process of which system a save belongs to, and whether it still
// runs (save_owners.cpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// The system's name of this machine, the identity of its current start,
// and when process (a plain decimal number) began: empty when no such
// process runs or process is no process's number. The first two are at
// most as long as these.
constexpr std::size_t kMostHostName = 255;
constexpr std::size_t kMostBootId = 4096;
std::string this_host();
std::string this_boot();
std::string start_of(const std::string& process);

// Whether the save that wrote a record open as fd still runs: asked of the
// record's lock, which the save holds, else of its process (one of another
// system is taken to run; one whose start was not known, as
// runs_without_start says).
bool record_save_runs(int fd, const std::string& host, const std::string& boot, const std::string& process,
                      const std::string& start, bool runs_without_start);

}  // namespace pelorn::file_parts
