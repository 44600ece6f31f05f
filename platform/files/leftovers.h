// The leftovers of saves cut short: the mark of a save's temporary file,
// the records of unmarked ones, and their clean-up (leftovers.cpp).
#pragma once

#include <filesystem>
#include <string>

#include "descriptors.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// The extended attribute that marks a save's temporary file.
constexpr const char* kMarkName = "user.pelorn.partial";

// Holds the temporary file open as fd for its save and marks it as a
// temporary file of a save of target. False where the file system has no
// extended attributes: it is left unmarked.
bool hold_and_mark(int fd, const std::string& target);

// A record of a named temporary file that carries no mark (a file system
// without extended attributes), in a folder of the user's own, so that
// the next save in its folder knows it for its own leftover if its save
// is killed: the folder, the name, the file's device and inode, and the
// save's process. Kept locked while the save runs; removed when it ends.
class SaveRecord {
 public:
  SaveRecord() = default;
  ~SaveRecord() { end(); }
  SaveRecord(const SaveRecord&) = delete;
  SaveRecord& operator=(const SaveRecord&) = delete;
  // Before the file of that name is made in folder. False where no record
  // can be written (the file then stays a leftover if its save is killed).
  bool begin(int folder, const std::string& name);
  // Once the file is made: the file open as fd.
  void file_is(int fd);
  void end();

 private:
  Fd records_, record_;
  std::string record_name_;
};

// Removes the leftovers of saves cut short in folder (see files.h).
int remove_leftovers(int folder);

}  // namespace pelorn::file_parts
