// The one gate a kept copy goes through (a save's own copies as it ends
// aside): each goes only for a reason that still holds.
#include "kept_gate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content.h"
#include "descriptors.h"
#include "identity.h"
#include "kept_chain.h"
#include "kept_copy.h"
#include "plain_io.h"
#include "save_failure.h"
#include "told_copies.h"
#include "platform/files.h"

namespace pelorn::file_parts {
namespace {

// Why a kept copy may go.
enum class Because {
  FileHoldsIt,   // the file, looked at, holds exactly its content
  SavedWhole,    // the program saved that same file whole again (or its save was stopped once it was flushed whole)
  NeverWritten,  // its save was stopped while it kept its copies: the file was not touched, no notice tells it
};

// A record goes with the last copy it names: nothing of it is left to
// keep.
void remove_if_bare(int folder, const Found& f) {
  if (taken(folder, f.record.copy_name) || (keeps_new(f.record) && taken(folder, new_copy_of(f.record)))) return;
  ::unlinkat(folder, f.name.c_str(), 0);
}

// What became of a copy at the gate.
enum class Removed {
  Gone,     // it was removed
  Missing,  // none is under its name
  Changed,  // it holds another content than the one kept in it: the user's now, it stays
  Stays,    // its reason does not hold, or it could not be removed
};

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The first proof, about the copy itself: the copy name in the folder open
// as folder holds exactly content, its size and digest read now through
// the descriptor opened; and the name still leads to that same file,
// unchanged since it was read, as it is removed. A copy that holds
// anything else (saved over by the user, through a rename or in place)
// stays.
Removed remove_holding(int folder, const std::string& name, const Content& content) {
  const Fd fd = open_kept(folder, name);
  if (!fd) return taken(folder, name) ? Removed::Changed : Removed::Missing;
  struct stat before{}, after{}, named{};
  if (::fstat(fd.get(), &before) != 0) return Removed::Stays;
  if (!holds_kept(fd.get(), content)) return Removed::Changed;
  if (::fstat(fd.get(), &after) != 0 || ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      named.st_dev != before.st_dev || named.st_ino != before.st_ino || after.st_size != before.st_size ||
      !same_time(after.st_mtim, before.st_mtim) || !same_time(after.st_ctim, before.st_ctim))
    return Removed::Stays;
  return ::unlinkat(folder, name.c_str(), 0) == 0 ? Removed::Gone : Removed::Stays;
}

// The content a record kept in its copy of which.
const Content& kept_in(const Record& r, Which which) { return which == Which::New ? r.new_content : r.old_content; }

// Removes the copy name whatever it holds: only where nothing can be
// compared.
Removed unlink_copy(int folder, const std::string& name) {
  return ::unlinkat(folder, name.c_str(), 0) == 0 ? Removed::Gone : Removed::Missing;
}

// The one place a kept copy goes (a save's own copies as it ends aside):
// the copy of f's old content or of its new one, only for the reason why
// and only where it holds: the file, as look found it, holds exactly that
// copy's content; or the program saved the file whole (the second proof,
// that the file is the recorded one and holds what was written, made by
// the caller: records_settled_by, going_by), and did not name the copy to
// the user in this process; and, whatever the reason, the copy still holds
// what its record kept in it (the first proof). A record acts only on its
// own copies (records_in reads no other), and goes with the last of them.
Removed remove_copy(int folder, const Found& f, Which which, Because why, const Look& look = {}) {
  const Record& r = f.record;
  if (r.copy_name != base_of(f.name) || (which == Which::New && !keeps_new(r))) return Removed::Stays;
  // The copies of a file that was no longer at its path when it was saved
  // are the user's to delete.
  if (r.step == Step::OtherFile) return Removed::Stays;
  const std::string name = which == Which::New ? new_copy_of(r) : r.copy_name;
  switch (why) {
    case Because::FileHoldsIt:
      if (!(which == Which::New ? look.holds_new_copy : look.holds_old_copy)) return Removed::Stays;
      break;
    case Because::SavedWhole:
      if (told_here(folder, name)) {
        // Named to the user in this process: it stays, changed or not.
        const Fd copy = open_kept(folder, name);
        return !has_identity(r) || (copy && holds_kept(copy.get(), kept_in(r, which))) ? Removed::Stays
                                                                                        : Removed::Changed;
      }
      break;
    case Because::NeverWritten:
      if (r.step != Step::Copying) return Removed::Stays;
      break;
  }
  // A save stopped while it made its copies left them not whole; the first
  // forms kept no content: neither can be compared, and goes by its reason.
  const Removed removed = why == Because::NeverWritten || !has_identity(r)
                              ? unlink_copy(folder, name)
                              : remove_holding(folder, name, kept_in(r, which));
  remove_if_bare(folder, f);
  return removed;
}

void remove_copies(int folder, const Found& f, Because why) {
  remove_copy(folder, f, Which::New, why);
  remove_copy(folder, f, Which::Old, why);
}

// Whether the record named name is one of names (as they were read: a
// record told since has another suffix).
bool among(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return base_of(n) == base_of(name); });
}

// Marks a record told. Where the user was told its file could not be
// examined, an untold record is marked so, and examined again at the next
// start; one told already stays told.
void mark_told(int folder, const Found& f, bool examined) {
  if (examined ? f.told && !f.unexamined : f.told) return;
  ::renameat(folder, f.name.c_str(), folder,
             told_name_of(f.name, examined ? kToldSuffix : kUnexaminedSuffix).c_str());
}

// Whether the record's path leads to the file of identity id now: not
// where nothing is there; where it cannot be told, it may.
bool leads_to(const std::string& path, const FileIdentity& id) {
  const Fd at(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  FileIdentity now;
  if (!at) return errno != ENOENT && errno != ENOTDIR;
  return !identity_of(at.get(), now) || same_identity(now, id);
}

// Whether a file known by identity alone (a lasting inode and a time of
// birth) is provably not the file of record r: another birth, or none
// there at all (was null). A record of a file the program saved whole
// since follows that file, whatever it is now.
bool provably_another(const Record& r, const FileIdentity* was) {
  if (r.step == Step::SavedLater || r.step == Step::SavedLaterFailed) return false;
  if (!was) return true;
  return was->inode != 0 && was->birth_seconds >= 0 && r.identity.inode != 0 && r.identity.birth_seconds >= 0 &&
         !same_identity(*was, r.identity);
}

// The time of the last change of the name in the folder open as folder
// (its content, its mode, or its own name): none where it cannot be read.
struct timespec changed_at(int folder, const std::string& name) {
  struct stat st{};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  return st.st_ctim;
}

bool later(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

namespace {

// What the copy open as fd holds against content: exactly it; another
// content; or what could not be read through.
enum class Against { Holds, Differs, Unread };

Against against(int fd, const Content& content) {
  struct stat st{};
  if (!content.known() || ::fstat(fd, &st) != 0 || st.st_size != content.size) return Against::Differs;
  if (::lseek(fd, 0, SEEK_SET) != 0) return Against::Unread;
  // Read in the program's own process (a copy lies in the user's data
  // folder, never on a share that may not answer), from its start.
  Digest digest;
  std::vector<char> buffer(1 << 16);
  long long read = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Against::Unread;
    if (got == 0) break;
    digest.add(buffer.data(), static_cast<std::size_t>(got));
    read += got;
  }
  return read == content.size && digest.hex() == content.digest ? Against::Holds : Against::Differs;
}

}  // namespace

bool holds_kept(int fd, const Content& content) { return against(fd, content) == Against::Holds; }

std::vector<fs::path> changed_copies(int folder, const fs::path& folder_path, const std::vector<const Found*>& mine,
                                     std::vector<fs::path>* unreadable) {
  std::vector<fs::path> changed;
  for (const Found* f : mine) {
    if (!has_identity(f->record) || f->record.copy_name != base_of(f->name)) continue;
    for (const Which which : {Which::Old, Which::New}) {
      if (which == Which::New && !keeps_new(f->record)) continue;
      const std::string name = which == Which::New ? new_copy_of(f->record) : f->record.copy_name;
      if (!taken(folder, name)) continue;
      const Fd fd = open_kept(folder, name);
      const int why = errno;
      const Against now = fd ? against(fd.get(), kept_in(f->record, which)) : Against::Differs;
      if (now == Against::Holds) continue;
      // A copy of the user's that he may not read (its mode taken away), or
      // that cannot be read through, may hold what was kept: not known.
      const bool unread = fd ? now == Against::Unread : why == EACCES && exists_in(folder, name);
      (unread && unreadable ? *unreadable : changed).push_back(folder_path / name);
    }
  }
  return changed;
}

std::vector<Found> settled_records_in(int folder) {
  std::vector<Found> kept;
  for (Found& f : records_in(folder)) {
    if (f.record.step == Step::Copying) remove_copies(folder, f, Because::NeverWritten);
    remove_if_bare(folder, f);
    if (exists_in(folder, f.name)) kept.push_back(std::move(f));
  }
  return kept;
}

void going_by(int folder, const std::vector<const Found*>& mine, const std::vector<InterruptedSave::Going>& going,
              const Look& look) {
  if (mine.empty()) return;
  const Found& last = *mine.back();
  for (const Found* f : mine)
    for (const Which which : {Which::New, Which::Old}) {
      if (which == Which::New && !keeps_new(f->record)) continue;
      const std::string name = which == Which::New ? new_copy_of(f->record) : f->record.copy_name;
      const auto g = std::find_if(going.begin(), going.end(),
                                  [&](const InterruptedSave::Going& g) { return g.copy.filename() == name; });
      if (g == going.end()) continue;
      // Written whole by the last save: the second proof is that the file,
      // looked at now, still holds what it wrote (not deleted, replaced or
      // changed meanwhile).
      if (g->file_holds_it ? f == &last : written_whole(last.record) && look.holds_new)
        remove_copy(folder, *f, which, g->file_holds_it ? Because::FileHoldsIt : Because::SavedWhole, look);
    }
}

Settled records_settled_by(int folder, const std::string& path, const FileIdentity* was, int fd,
                           const FileIdentity* disk, bool renamed) {
  const std::vector<Found> all = records_in(folder);
  Settled settled;
  std::vector<std::string>& names = settled.settles;
  const auto add = [&](const Found& f) {
    if (!among(names, f.name)) names.push_back(f.name);
  };
  // The first forms, which know their file by its path alone.
  for (const Found& f : all)
    if (!has_identity(f.record) && f.record.file == path) add(f);
  if (was) {
    Record key;
    key.file = path;
    key.identity = *was;
    // The file replaced, where its identity proves it the recorded one (a
    // time of birth: wherever the path led to it); else by its recorded
    // path and a whole content, not empty, that its last record knows.
    const std::vector<const Found*> mine = records_of(all, key);
    if (!mine.empty()) {
      if (was->inode != 0 && was->birth_seconds >= 0) {
        // Written in place, it is that file, whatever its names. Renamed
        // over, it is gone only where no name is left to it (its links,
        // counted after the rename), else for the records whose path no
        // longer leads to it: a second name of it saved by rename leaves
        // the file at the first as it was.
        struct stat held{};
        const bool no_name_left = fd >= 0 && ::fstat(fd, &held) == 0 && held.st_nlink == 0;
        for (const Found* f : mine)
          if (!renamed || no_name_left || !leads_to(f->record.file, *was)) add(*f);
      } else if (fd >= 0 && known_by(mine.back()->record, look_in(mine.back()->record, fd, folder))) {
        for (const Found* f : last_file_of(folder, mine)) add(*f);
      }
    }
    // The files that stood at its path before it (deleted and put back:
    // other identities) whose last record knows the whole content it held.
    if (fd >= 0)
      for (const FileIdentity& id : earlier_files_at(folder, all, key, fd)) {
        Record earlier = key;
        earlier.identity = id;
        for (const Found* f : records_of(all, earlier)) add(*f);
      }
  }
  // The other records of its path (on that disk: not another disk mounted
  // there). Where the file the save replaced is provably not theirs (the
  // disk keeps times of birth, and its own is another; or none stood
  // there), theirs was moved, deleted or replaced: no save of another file
  // is proof of anything about it, and they are named again as of a file
  // that was there, their copies the user's. Else those the user was told
  // of settle: a whole save of that path is his answer to the notice;
  // those he was not told of are named again, the file saved whole since.
  for (const Found& f : all)
    if (disk && has_identity(f.record) && f.record.file == path && same_disk(f.record.identity, *disk) &&
        !among(names, f.name) && f.record.step != Step::OtherFile) {
      if (provably_another(f.record, was)) settled.other_file.push_back(f.name);
      else if (f.told) add(f);
      else settled.saved_over.push_back(f.name);
    }
  return settled;
}

void saved_whole(int folder, const Settled& settled) {
  const std::vector<std::string>& records = settled.settles;
  for (const Found& f : records_in(folder)) {
    const Step step = f.record.step;
    if (step == Step::OtherFile || !has_identity(f.record)) {
      if (among(records, f.name)) remove_copies(folder, f, Because::SavedWhole);
      continue;
    }
    if (among(settled.other_file, f.name)) {
      // Its file was no longer at its path: told so once, at the next
      // start; its copies stay.
      const Fd record(::openat(folder, f.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (record && write_step(record.get(), Step::OtherFile) && f.told)
        ::renameat(folder, f.name.c_str(), folder, told_name_of(f.name, kRecordSuffix).c_str());
      continue;
    }
    const bool saved_over = among(settled.saved_over, f.name);
    if (!among(records, f.name) && !saved_over) continue;
    // When the user was told of it: a copy changed before is named so by
    // that notice already.
    const struct timespec told_at = changed_at(folder, f.name);
    bool stays = saved_over, changed_since_told = false;
    for (const Which which : {Which::New, Which::Old}) {
      if (saved_over) break;
      const Removed removed = remove_copy(folder, f, which, Because::SavedWhole);
      stays = stays || removed == Removed::Stays || removed == Removed::Changed;
      // Changed within the clock's step of the telling: taken as since.
      if (removed == Removed::Changed)
        changed_since_told = changed_since_told ||
                             !later(told_at, changed_at(folder, which == Which::New ? new_copy_of(f.record)
                                                                                    : f.record.copy_name));
    }
    if (!stays || step == Step::SavedLater || step == Step::SavedLaterFailed || !exists_in(folder, f.name)) continue;
    // What is left of it stays for a reason of its own, the file whole:
    // told so (a failed save still as failed); and, where a copy changed
    // since the user was told of it, named again at the next start.
    const bool failed = step == Step::Emptied || step == Step::PuttingBack;
    const Fd record(::openat(folder, f.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!record || !write_step(record.get(), failed ? Step::SavedLaterFailed : Step::SavedLater)) continue;
    if (changed_since_told && f.told)
      ::renameat(folder, f.name.c_str(), folder, told_name_of(f.name, kRecordSuffix).c_str());
  }
}

void remove_unfinished_records(int folder) {
  for (const Found& f : records_in(folder))
    if (f.record.step == Step::Copying) remove_copies(folder, f, Because::NeverWritten);
  constexpr time_t kWritingMargin = 60;
  for (const std::string& name : names_in(folder, {kRecordSuffix})) {
    if (taken(folder, name + std::string(kNewSuffix)) ||
        std::any_of(kRecordSuffixes.begin(), kRecordSuffixes.end(),
                    [&](std::string_view s) { return taken(folder, name + std::string(s)); }))
      continue;
    const Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st{};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size > static_cast<off_t>(kRecordHeading.size()) || std::time(nullptr) - st.st_mtime < kWritingMargin)
      continue;
    const std::optional<std::string> text = read_up_to(fd.get(), kRecordHeading.size());
    if (!text) continue;
    // A beginning of a heading's line, or nothing the system wrote yet.
    const std::string_view heading = std::string_view(kRecordHeading).substr(0, kRecordHeading.size() - 1);
    const bool unfinished =
        (heading.starts_with(std::string_view(*text).substr(0, heading.size())) &&
         (text->size() <= heading.size() ||
          std::all_of(text->begin() + static_cast<std::ptrdiff_t>(heading.size()), text->end(),
                      [](char c) { return c >= '0' && c <= '9'; }))) ||
        std::all_of(text->begin(), text->end(), [](char c) { return c == '\0'; });
    if (!unfinished) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;  // its save runs
    ::unlinkat(folder, name.c_str(), 0);
  }
}

void forget_kept_copies_of(const fs::path& file, const FileIdentity* replaced, int replaced_fd) {
  const KeepErrno keep;
  const Fd folder = open_kept_copies();
  if (!folder) return;
  // What the file replaced held is looked at only where it is still open
  // as that same file.
  FileIdentity held, now;
  const bool holds = replaced && replaced_fd >= 0 && identity_of(replaced_fd, held) && same_identity(held, *replaced);
  // The disk of its path: that of the file written there.
  const Fd written(::open(file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  const bool on_disk = written && identity_of(written.get(), now);
  saved_whole(folder.get(), records_settled_by(folder.get(), file.string(), replaced, holds ? replaced_fd : -1,
                                               on_disk ? &now : nullptr, /*renamed=*/true));
}

}  // namespace pelorn::file_parts

namespace pelorn {
namespace fs = std::filesystem;

void interrupted_save_told(const InterruptedSave& save) {
  using namespace file_parts;
  using State = InterruptedSave::State;
  const KeepErrno keep;
  const Fd folder = open_kept_copies();
  if (!folder) return;
  const std::vector<Found> all = settled_records_in(folder.get());
  // The file told of, keyed by a record of the present form where it has one.
  const Found* told = nullptr;
  for (const Found& f : all)
    if (std::find(save.records.begin(), save.records.end(), f.name) != save.records.end() &&
        (!told || (!has_identity(told->record) && has_identity(f.record))))
      told = &f;
  if (!told) return;
  const Record key = told->record;
  const std::vector<const Found*> mine = records_of(all, key);
  // The copies go as the notice said, each only where a look now still
  // proves its reason: a file changed while the notice was read keeps
  // more, never less. A file that could not be examined, or compared in
  // time, is not waited on again now; nothing of it was said to go.
  if (save.state != State::Unknown && save.state != State::Uncompared) {
    const Look now = looks_at({&mine.back()->record})[0];
    going_by(folder.get(), mine, save.going, now);
    if (save.state == State::Cut &&
        state_of(mine.back()->record, now, chain_of(folder.get(), mine).found_cut) == State::Cut &&
        now.now.size < mine.back()->record.new_content.size)
      record_seen(folder.get(), *mine.back(), now.now);
  }
  std::vector<fs::path> named = save.kept_copies;
  named.push_back(save.whole_copy);
  named.push_back(save.new_copy);
  remember_told(folder.get(), named);
  // The records the notice named alone: a save cut short while it was
  // read is told at the next start. A record whose copy the notice said
  // goes, kept by the look now, is named again then too.
  for (const Found& f : records_in(folder.get())) {
    if (!among(save.records, f.name)) continue;
    const bool kept_going = std::any_of(save.going.begin(), save.going.end(), [&](const InterruptedSave::Going& g) {
      const std::string name = g.copy.filename().string();
      return (name == f.record.copy_name || (keeps_new(f.record) && name == new_copy_of(f.record))) &&
             exists_in(folder.get(), name);
    });
    if (!kept_going) mark_told(folder.get(), f, save.state != State::Unknown);
  }
}

void save_failure_told() {
  using namespace file_parts;
  const KeepErrno keep;
  const fs::path record = save_failure().kept_record;
  if (record.empty()) return;
  const std::string name = record.filename().string();
  if (!name.ends_with(kRecordSuffix)) return;
  if (const Fd folder = Fd(::open(record.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)))
    ::renameat(folder.get(), name.c_str(), folder.get(), told_name_of(name).c_str());
  save_failure().kept_record.clear();
}

}  // namespace pelorn
