// The old content of a file written in place, kept meanwhile, and the new
// one beside it, with the record that names them (kept_copy.cpp).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "descriptors.h"
#include "identity.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// The steps of a save in place that its record tells.
enum class Step {
  Copying,  // the old content is being kept: the file is untouched, the copy not whole yet
  Kept,     // the old content is kept whole; the file is untouched
  Cut,      // the file is being written: it may hold a beginning only
  Written,  // the new content is flushed whole
  PuttingBack,  // the write failed and the old content is being put back: the file may hold a beginning of it
  Emptied,  // the write failed and the old content could not be put back: the file was left empty
  // Not a save's own: the program saved the file whole since, and what is
  // left of its copies stays for a reason of its own (changed since they
  // were kept, or named to the user by the process that saved); after a
  // save that had failed (emptied, or stopped as it put the old content
  // back), the other word, so that it is still told as failed
  SavedLater,
  SavedLaterFailed,
  // Not a save's own: the program saved a file of the recorded path whole,
  // and that file was provably another (the recorded one moved, deleted or
  // replaced): its copies are no save's to remove, and stay until the user
  // deletes them
  OtherFile,
};

// The records of saves that no longer run that a whole save of a file
// settles, by their names; those of a file it wrote over; and those of a
// file that stood at its path before, provably not the file it wrote
// (records_settled_by, kept_gate.h).
struct Settled {
  std::vector<std::string> settles, saved_over, other_file;
};

// The old content of a file, kept whole in the kept copies' folder while
// the file is written in place, and the new content beside it, with the
// record that names the file (its real path and identity), the step
// reached and the contents it compares: the kept one, the new one, and
// what the file held when it was first seen cut. The record is locked
// while its save runs; the copies and their record go with it, unless
// left for the user.
class KeptCopy {
 public:
  KeptCopy() = default;
  ~KeptCopy() { forget(); }
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;

  // Keeps the first size bytes of the file open as from, whose real path
  // is file, before the content of the file open as next (whole) is
  // written over it, and that content beside it. False, with errno, when
  // either copy cannot be made whole: nothing of them stays (made_in()
  // names the folder a missing one could not be made in).
  bool keep(int from, off_t size, const fs::path& file, int next);
  // Records the step reached, flushed. False, with errno, where it cannot.
  bool reached(Step step);
  // Puts the kept content back in the file open as into, whole.
  bool put_back(int into, off_t size) const;
  // Leaves the copy and its record for the user: the file could not be
  // given its old content back.
  void leave();
  // The file was written whole: this copy and those of its earlier saves
  // cut short go, each as the gate proves it (saved_whole).
  void file_is_whole();
  // The copy that holds the file's last whole content: this one, or, where
  // this save found the file cut already by an earlier one, that save's.
  fs::path whole_copy() const;
  fs::path record_path() const;
  // The room the copies take on the disk of the file open as fd: none where
  // they lie on another.
  unsigned long long room_on_disk_of(int fd) const;
  const fs::path& made_in() const { return made_in_; }

 private:
  bool forget();

  fs::path folder_path_, made_in_;
  Fd folder_, copy_, new_copy_, record_;
  std::string name_, previous_;
  FileIdentity identity_;
  fs::path file_;
  bool named_ = false, new_named_ = false, recorded_ = false;
  // The records of saves that no longer run that a whole write of the
  // file settles, as the file was before it was written (records_settled_by).
  Settled settles_;
};

// The room on the disk of the kept copies' folder (folder, or the folder
// above it where it does not exist yet) for a save's copies of an old
// content of old_size bytes and a new one of new_size: what the copies
// take there (each in whole blocks of that disk, and their record's
// block); what the new content waiting to be written (open as waiting)
// takes there, where it lies on that same disk (none elsewhere); and the
// room free there once the waiting content is gone, as a failed save
// leaves the disk. Not known (known false) where the disk cannot be asked.
struct CopiesRoom {
  bool known = false;
  unsigned long long copies = 0, waiting = 0, free = 0;
};
CopiesRoom room_for_copies(const fs::path& folder, off_t old_size, off_t new_size, int waiting);

// Whether a refusal for want of room (reason: ENOSPC or EDQUOT) is told
// with the figures of room: a quota's always; a full disk's where what
// the copies need is no less than what is free (at exactly that room the
// disk still refuses, for room of its own), else the figures would not
// show the refusal.
bool tells_room(const CopiesRoom& room, int reason);

// A save by rename wrote file (its real path) whole over the file of
// identity replaced (null where there was none), still open as replaced_fd
// where it could be opened: the kept copies of that file's earlier saves
// are no longer needed (but for copies this process named to the user),
// as far as the gate proves it (records_settled_by, saved_whole): by its
// path and what the file held where the disk keeps no time of birth.
void forget_kept_copies_of(const fs::path& file, const FileIdentity* replaced, int replaced_fd = -1);

}  // namespace pelorn::file_parts
