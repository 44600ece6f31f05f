// The kept copies of the saves in place (platform/files.h): the old content
// of a file written in place, kept whole in a folder of the user's own
// with a record that names the file and the step its save reached, so
// that a save cut short is told at the next start; its copies go only
// where their content is proven kept elsewhere (kept_gate.cpp, the one
// place that removes one).
#include "kept_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "content.h"
#include "descriptors.h"
#include "kept_chain.h"
#include "kept_gate.h"
#include "kept_look.h"
#include "kept_records.h"
#include "kept_telling.h"
#include "plain_io.h"
#include "save_owners.h"
#include "user_folders.h"
#include "platform/files.h"

namespace pelorn::file_parts {
namespace {

// Where a file of records mine (in the order made) holds what look found,
// its copies go as far as that proves their content kept elsewhere
// (going_of); a cut is written down as it was seen. Answers the file's
// state.
InterruptedSave::State settle(int folder, const std::vector<const Found*>& mine, const Look& look, bool found_cut) {
  const Found& last = *mine.back();
  const InterruptedSave::State state = state_of(last.record, look, found_cut);
  going_by(folder, mine, going_of(folder, fs::path(), mine, look, state), look);
  if (state == InterruptedSave::State::Cut && look.now.size < last.record.new_content.size)
    record_seen(folder, last, look.now);
  return state;
}

// Fills a new file in the folder open as folder, named name, with the first
// size bytes of from, flushed: unnamed while it is filled where the system
// has unnamed files. named tells whether the name was given, also where
// filling it failed after.
bool copy_whole(int from, off_t size, int folder, const std::string& name, bool& named, Fd* kept = nullptr) {
  Fd copy(proc_shows_open_files() ? ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1);
  const bool unnamed = static_cast<bool>(copy);
  if (!unnamed) {
    copy = Fd(::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy) return false;
    named = true;
  }
  if (!copy_content(from, copy.get(), size, true) || ::fsync(copy.get()) != 0) return false;
  if (unnamed) {
    if (::linkat(AT_FDCWD, path_of(copy.get()).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    named = true;
  }
  if (kept) *kept = std::move(copy);
  return true;
}

}  // namespace

bool KeptCopy::keep(int from, off_t size, const fs::path& file, int next) {
  folder_path_ = kept_copies_folder();
  folder_ = open_own_folder(folder_path_, &made_in_);
  if (!folder_) return false;
  file_ = file;
  if (!identity_of(from, identity_)) return false;
  struct stat next_st{};
  if (::fstat(next, &next_st) != 0) return false;
  const Content new_content = content_of(next);
  if (!new_content.known()) return false;
  Record me;
  me.identity = identity_;
  me.file = file_.string();
  unsigned long long order = 1;
  // The earlier saves of this file cut short, as what it holds now tells:
  // where it is still as one of them cut it, what it holds is a beginning
  // only, and the last whole content stays the one that save names.
  const std::vector<Found> all = settled_records_in(folder_.get());
  const std::vector<const Found*> mine = records_with(all, me, earlier_files_at(folder_.get(), all, me, from));
  const Content old_content = content_of(from);
  if (!old_content.known()) return false;
  if (!mine.empty()) {
    for (const Found* f : mine) order = std::max(order, f->record.order + 1);
    const Chain chain = chain_of(folder_.get(), mine);
    const Look look = look_in(mine.back()->record, from, folder_.get());
    const InterruptedSave::State state = settle(folder_.get(), mine, look, chain.found_cut);
    // An empty file, or a beginning, is not the whole content.
    if ((state == InterruptedSave::State::Cut || state == InterruptedSave::State::Emptied ||
         state == InterruptedSave::State::PuttingBack) &&
        !chain.whole.empty() && exists_in(folder_.get(), chain.whole))
      previous_ = chain.whole;
  }
  // The records a whole write settles, as the file is before it is written.
  settles_ = records_settled_by(folder_.get(), file_.string(), &identity_, from, &identity_, /*renamed=*/false);
  // The record comes first, so that a save stopped while its copies are
  // made leaves nothing unknown: a name that another save took meanwhile,
  // another one.
  constexpr int kNamesTried = 100;
  for (int attempt = 0; !recorded_ && attempt < kNamesTried; ++attempt) {
    name_ = kept_copy_name(file.filename().string());
    // A copy kept under that name, its new content or its told record, is
    // another save's.
    if (taken(folder_.get(), name_) || taken(folder_.get(), name_ + std::string(kNewSuffix)) ||
        taken(folder_.get(), name_ + std::string(kToldSuffix)) ||
        taken(folder_.get(), name_ + std::string(kUnexaminedSuffix)))
      continue;
    record_ = Fd(::openat(folder_.get(), (name_ + std::string(kRecordSuffix)).c_str(),
                          O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (record_) recorded_ = true;
    else if (errno != EEXIST) return false;
  }
  if (!recorded_) errno = EEXIST;
  if (!recorded_) return false;
  ::flock(record_.get(), LOCK_SH | LOCK_NB);
  Record record;
  record.step = Step::Copying;
  record.old_content = old_content;
  record.new_content = new_content;
  record.identity = identity_;
  record.order = order;
  record.host = this_host();
  record.boot = this_boot();
  record.process = std::to_string(::getpid());
  record.start = start_of(record.process);
  record.copy_name = name_;
  record.previous_copy = previous_;
  record.file = file_.string();
  const std::string text = record_text(record);
  // A record is never longer than it is read: a real path past the
  // system's limit (through links) is refused as a name too long.
  if (text.size() > kMostRecordSize) {
    errno = ENAMETOOLONG;
    return forget();
  }
  if (!write_all_at(record_.get(), text, 0) || ::fsync(record_.get()) != 0) return forget();
  flush_folder(folder_.get());
  if (!copy_whole(from, size, folder_.get(), name_, named_, &copy_) ||
      !copy_whole(next, next_st.st_size, folder_.get(), name_ + std::string(kNewSuffix), new_named_, &new_copy_))
    return forget();
  flush_folder(folder_.get());
  return reached(Step::Kept) || forget();
}

bool KeptCopy::reached(Step step) { return write_step(record_.get(), step); }

fs::path KeptCopy::whole_copy() const { return folder_path_ / (previous_.empty() ? name_ : previous_); }

fs::path KeptCopy::record_path() const { return folder_path_ / (name_ + std::string(kRecordSuffix)); }

unsigned long long KeptCopy::room_on_disk_of(int fd) const {
  struct statfs copy_disk{}, file_disk{};
  struct stat old_st{}, new_st{};
  if (!copy_ || !new_copy_ || ::fstatfs(copy_.get(), &copy_disk) != 0 || ::fstatfs(fd, &file_disk) != 0 ||
      std::memcmp(&copy_disk.f_fsid, &file_disk.f_fsid, sizeof copy_disk.f_fsid) != 0 ||
      ::fstat(copy_.get(), &old_st) != 0 || ::fstat(new_copy_.get(), &new_st) != 0)
    return 0;
  return static_cast<unsigned long long>(old_st.st_blocks + new_st.st_blocks) * 512ULL;
}

CopiesRoom room_for_copies(const fs::path& folder, off_t old_size, off_t new_size, int waiting) {
  CopiesRoom room;
  struct statvfs disk{};
  struct statfs disk_id{}, waiting_disk{};
  fs::path at = folder;
  while (::statvfs(at.c_str(), &disk) != 0 || ::statfs(at.c_str(), &disk_id) != 0) {
    if (at == at.parent_path() || at.empty()) return room;
    at = at.parent_path();
  }
  const unsigned long long block = std::max<unsigned long long>(disk.f_bsize, 1);
  const auto blocks = [block](off_t size) {
    return (static_cast<unsigned long long>(std::max<off_t>(size, 0)) + block - 1) / block * block;
  };
  room.known = true;
  // The record takes a block of its own.
  room.copies = blocks(old_size) + blocks(new_size) + block;
  struct stat waiting_st{};
  if (waiting >= 0 && ::fstatfs(waiting, &waiting_disk) == 0 && ::fstat(waiting, &waiting_st) == 0 &&
      std::memcmp(&waiting_disk.f_fsid, &disk_id.f_fsid, sizeof disk_id.f_fsid) == 0)
    room.waiting = static_cast<unsigned long long>(waiting_st.st_blocks) * 512ULL;
  room.free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize + room.waiting;
  return room;
}

bool tells_room(const CopiesRoom& room, int reason) {
  return room.known && (reason == EDQUOT || room.copies + room.waiting >= room.free);
}

bool KeptCopy::put_back(int into, off_t size) const {
  return ::ftruncate(into, 0) == 0 && copy_content(copy_.get(), into, size) && ::ftruncate(into, size) == 0 &&
         ::fsync(into) == 0;
}

void KeptCopy::leave() { named_ = new_named_ = recorded_ = false; }

void KeptCopy::file_is_whole() {
  const KeepErrno keep;
  forget();
  // Every record it settles is of a save it has outlived now.
  if (folder_) saved_whole(folder_.get(), settles_);
}

bool KeptCopy::forget() {
  const KeepErrno keep;
  // The copies before their record: a save stopped between leaves no copy
  // that no record names.
  if (new_named_) ::unlinkat(folder_.get(), (name_ + std::string(kNewSuffix)).c_str(), 0);
  if (named_) ::unlinkat(folder_.get(), name_.c_str(), 0);
  if (recorded_) ::unlinkat(folder_.get(), (name_ + std::string(kRecordSuffix)).c_str(), 0);
  recorded_ = named_ = new_named_ = false;
  // Closed too, so that the room they took is free at once: the room a
  // failure tells free is read next.
  copy_ = Fd();
  new_copy_ = Fd();
  record_ = Fd();
  return false;
}

}  // namespace pelorn::file_parts
