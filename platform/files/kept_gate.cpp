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

// The one place a kept copy goes (a save's own copies as it ends aside):
// the copy of f's old content or of its new one, only for the reason why
// and only where it holds: the file, as look found it, holds exactly that
// copy's content; or the program saved the file whole, and did not name
// the copy to the user in this process. A record acts only on its own
// copies (records_in reads no other), and goes with the last of them.
void remove_copy(int folder, const Found& f, Which which, Because why, const Look& look = {}) {
  const Record& r = f.record;
  if (r.copy_name != base_of(f.name) || (which == Which::New && !keeps_new(r))) return;
  const std::string name = which == Which::New ? new_copy_of(r) : r.copy_name;
  switch (why) {
    case Because::FileHoldsIt:
      if (!(which == Which::New ? look.holds_new_copy : look.holds_old_copy)) return;
      break;
    case Because::SavedWhole:
      if (told_here(folder, name)) return;
      break;
    case Because::NeverWritten:
      if (r.step != Step::Copying) return;
      break;
  }
  ::unlinkat(folder, name.c_str(), 0);
  remove_if_bare(folder, f);
}

void remove_copies(int folder, const Found& f, Because why) {
  remove_copy(folder, f, Which::New, why);
  remove_copy(folder, f, Which::Old, why);
}

// Marks a record told. Where the user was told its file could not be
// examined, an untold record is marked so, and examined again at the next
// start; one told already stays told.
void mark_told(int folder, const Found& f, bool examined) {
  if (examined ? f.told && !f.unexamined : f.told) return;
  ::renameat(folder, f.name.c_str(), folder,
             told_name_of(f.name, examined ? kToldSuffix : kUnexaminedSuffix).c_str());
}

}  // namespace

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
      if (g->file_holds_it ? f == &last : written_whole(last.record))
        remove_copy(folder, *f, which, g->file_holds_it ? Because::FileHoldsIt : Because::SavedWhole, look);
    }
}

void remove_records_of(int folder, const Record& key) {
  const std::vector<Found> all = records_in(folder);
  for (const Found* f : last_file_of(folder, records_of(all, key))) remove_copies(folder, *f, Because::SavedWhole);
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
  Record key;
  key.file = file.string();
  if (replaced) {
    key.identity = *replaced;
  } else {
    key.form = 0;  // no file was there: only the records of the first forms, by the path
  }
  // The records of the files that stood at its path before it, whose
  // contents the file replaced held (the file deleted and put back).
  if (replaced && replaced_fd >= 0) {
    FileIdentity held;
    if (identity_of(replaced_fd, held) && same_identity(held, *replaced)) {
      const std::vector<Found> all = records_in(folder.get());
      for (const FileIdentity& id : earlier_files_at(folder.get(), all, key, replaced_fd)) {
        Record earlier = key;
        earlier.identity = id;
        remove_records_of(folder.get(), earlier);
      }
    }
  }
  // Where the disk keeps no time of birth, the file replaced is the one
  // recorded only where what it held is one its last record knows.
  if (replaced && replaced->birth_seconds < 0) {
    const std::vector<Found> all = records_in(folder.get());
    const std::vector<const Found*> mine = records_of(all, key);
    if (mine.empty()) return;
    FileIdentity held;
    if (replaced_fd < 0 || !identity_of(replaced_fd, held) || !same_identity(held, *replaced) ||
        !known_by(mine.back()->record, look_in(mine.back()->record, replaced_fd, folder.get())))
      return;
  }
  remove_records_of(folder.get(), key);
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
  const std::vector<Found> left = records_in(folder.get());
  for (const Found* f : records_of(left, key)) mark_told(folder.get(), *f, save.state != State::Unknown);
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
