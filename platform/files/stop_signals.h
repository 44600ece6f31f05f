// What a stop signal does to the saves running as it comes (stop_signals.cpp):
// their named temporary files go, and a write in place ends first.
#pragma once

#include <string>
#include <utility>

namespace pelorn::file_parts {

// Lists the named temporary file name of a save, in the folder open as
// folder, for a stop signal to remove: its slot, -1 where none is free (the
// file is then left, and a later save removes it). unlist_running frees
// the slot once the file is renamed or removed.
int list_running(int folder, const std::string& name);
void unlist_running(int slot);

// While it lives, a stop signal waits for the write in place to end
// (write_in_place.cpp); then what was written, as outcome last said, is told on the
// standard error before the signal does what it does.
class WritingInPlace {
 public:
  WritingInPlace();
  ~WritingInPlace();
  void outcome(std::string text) { outcome_ = std::move(text); }
  WritingInPlace(const WritingInPlace&) = delete;
  WritingInPlace& operator=(const WritingInPlace&) = delete;

 private:
  std::string outcome_;
};

}  // namespace pelorn::file_parts
