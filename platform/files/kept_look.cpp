// The look at the file of a record and the state it tells.
#include "kept_look.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bounded_look.h"
#include "descriptors.h"
#include "kept_chain.h"
#include "platform/files.h"

namespace pelorn::file_parts {
namespace {

std::string look_text(const Look& look) {
  std::string flags;
  for (const bool flag : {look.reached, look.compared, look.holds_old, look.holds_new, look.holds_old_copy,
                          look.holds_new_copy, look.begins_new, look.begins_old, look.torn, look.zeros})
    flags += flag ? '1' : '0';
  return flags + "\n" + std::to_string(look.now.size) + "\n" + look.now.digest;
}

std::optional<Look> look_from(std::string_view text) {
  const std::vector<std::string_view> parts = split(text, '\n');
  constexpr std::size_t kFlags = 10;
  if (parts.size() != 3 || parts[0].size() != kFlags ||
      parts[0].find_first_not_of("01") != std::string_view::npos)
    return std::nullopt;
  Look look;
  bool* const flags[kFlags] = {&look.reached,        &look.compared,       &look.holds_old,  &look.holds_new,
                               &look.holds_old_copy, &look.holds_new_copy, &look.begins_new, &look.begins_old,
                               &look.torn,          &look.zeros};
  for (std::size_t i = 0; i < kFlags; ++i) *flags[i] = parts[0][i] == '1';
  if (parts[1] != "-1") {
    if (!is_digits(parts[1], 19)) return std::nullopt;
    look.now.size = std::strtoll(std::string(parts[1]).c_str(), nullptr, 10);
  }
  if (!parts[2].empty() && (parts[2].size() != kDigestDigits || !is_hex(parts[2]))) return std::nullopt;
  look.now.digest = std::string(parts[2]);
  return look;
}

// Whether the file open as fd, of look.now.size bytes, holds exactly
// content: byte for byte with its copy (open as copy) where the copy
// holds as many bytes (by_copy then tells so), else by its digest (then
// kept in look.now).
bool holds(int fd, const Fd& copy, const Content& content, Look& look, bool& by_copy) {
  if (!content.known() || look.now.size != content.size) return false;
  if (copy && size_of(copy.get()) == content.size) return by_copy = begins_as_in(fd, copy.get());
  if (look.now.digest.empty()) {
    const Content read = content_of(fd);
    if (!read.known()) return false;
    look.now.digest = read.digest;
  }
  return look.now.digest == content.digest;
}

// The look at the file of record r, whose kept copies are in the folder
// at folder_path (known before the look: a look takes no lock). It calls
// reached once the file answered, before it compares it. A file of
// another identity at the recorded path (the file deleted and put back,
// a copy over its place, another disk mounted there) is examined by its
// content alone: it holds one the record knows, or it is changed.
Look look_at(const Record& r, const fs::path& folder_path, const std::function<void()>& reached) {
  if (!has_identity(r)) return Look{};
  // Looked at before it is opened: whatever now lies under the name (a
  // device, a pipe) is opened for reading only where it is a regular file.
  const Fd at(::open(r.file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st{};
  FileIdentity id, opened;
  if (!at || ::fstat(at.get(), &st) != 0 || !S_ISREG(st.st_mode) || !identity_of(at.get(), id)) return Look{};
  const Fd fd(::open(proc_shows_open_files() ? path_of(at.get()).c_str() : r.file.c_str(),
                     O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd || !identity_of(fd.get(), opened) || !same_identity(opened, id)) return Look{};
  reached();
  const Fd folder = open_folder(folder_path);
  return look_in(r, fd.get(), folder.get());
}

// Whether what look found in a file is a content record r knows: its old
// content, its new one, a beginning of either that it proves, or what the
// file held when it was seen cut.
bool knows_content(const Record& r, const Look& look) {
  return look.holds_old || look.holds_new || look.begins_new || look.begins_old ||
         (r.seen.known() && look.now.size == r.seen.size && look.now.digest == r.seen.digest);
}

}  // namespace

Look look_in(const Record& r, int fd, int folder) {
  Look look;
  look.reached = look.compared = true;
  look.now.size = size_of(fd);
  if (!look.now.known()) return look;
  const long long size = look.now.size;
  const Fd old_copy = open_kept(folder, r.copy_name);
  const Fd new_copy = keeps_new(r) ? open_kept(folder, new_copy_of(r)) : Fd();
  look.holds_old = holds(fd, old_copy, r.old_content, look, look.holds_old_copy);
  look.holds_new = holds(fd, new_copy, r.new_content, look, look.holds_new_copy);
  if (r.step == Step::Cut && size < r.new_content.size) {
    if (r.form == 3) {
      const Content read = content_of(fd, r.new_content.piece);
      look.begins_new = begins_as(read, r.new_content);
      look.now.digest = read.digest;
    } else if (new_copy) {
      Digest digest;
      look.begins_new = begins_as_in(fd, new_copy.get(), &digest);
      if (look.begins_new) look.now.digest = digest.hex();
    }
  }
  if (r.step == Step::Cut && size > 0 && size <= r.new_content.size && !look.holds_new && !look.begins_new &&
      new_copy) {
    Digest digest;
    look.torn = torn_from(fd, new_copy.get(), digest, &look.zeros);
    if (look.torn) look.now.digest = digest.hex();
  }
  if (r.step == Step::PuttingBack && size < r.old_content.size && old_copy)
    look.begins_old = begins_as_in(fd, old_copy.get());
  // Compared with what it held when it was first seen cut.
  if (r.seen.known() && size == r.seen.size && look.now.digest.empty()) look.now.digest = content_of(fd).digest;
  return look;
}

std::vector<Look> looks_at(const std::vector<const Record*>& records) {
  const fs::path folder = kept_copies_folder();
  std::vector<BoundedLook> looks;
  for (const Record* r : records)
    looks.emplace_back(
        [r, folder](const std::function<void()>& reached) { return look_text(look_at(*r, folder, reached)); });
  const std::vector<LookAnswer> answers = look_bounded(looks);
  std::vector<Look> found;
  for (const LookAnswer& a : answers) {
    std::optional<Look> look = a.text ? look_from(*a.text) : std::nullopt;
    if (!look) {
      look = Look{};
      look->reached = a.reached;
    }
    found.push_back(*look);
  }
  return found;
}

InterruptedSave::State state_of(const Record& r, const Look& look, bool found_cut) {
  using State = InterruptedSave::State;
  if (!has_identity(r)) {
    // The first forms tell only the step.
    switch (r.step) {
      case Step::Written: return State::Whole;
      case Step::Kept: return r.previous_copy.empty() ? State::Untouched : State::Cut;
      default: return State::Cut;
    }
  }
  // Saved whole by the program since; written whole by its save, where
  // the file, looked at now, still holds what was written (else it is told
  // as what it holds: deleted, or changed since).
  if (r.step == Step::OtherFile) return State::Another;
  if (r.step == Step::SavedLater || r.step == Step::SavedLaterFailed) return State::Whole;
  if (r.step == Step::Written && look.holds_new) return State::Whole;
  if (look.reached && !look.compared) return State::Uncompared;
  const Content& now = look.now;
  if (!now.known()) return State::Unknown;
  // The new content whole, which the record does not say its save wrote:
  // its copy put back over the file, or the save stopped as it ended.
  if (look.holds_new) return State::HoldsNew;
  if (look.holds_old) {
    // Still the beginning an earlier save cut short left; else the old
    // content whole: untouched, or put back once the file was cut; or cut
    // where the old content is also a beginning of the new one (lines
    // added to it, cut at the old size), which nothing tells apart.
    if (found_cut) return State::Cut;
    if (r.step == Step::Kept) return State::Untouched;
    return r.step == Step::Cut && look.begins_new ? State::Cut : State::Restored;
  }
  switch (r.step) {
    case Step::Cut: break;
    case Step::PuttingBack: return look.begins_old ? State::PuttingBack : State::Changed;
    case Step::Emptied: return now.size == 0 ? State::Emptied : State::Changed;
    default: return State::Changed;
  }
  // Written from its start, a file cut short holds a beginning of the new
  // content, every byte of it; once seen cut, the same as then.
  // Torn, as a power cut leaves it: cut too.
  if (r.seen.known()) return now.size == r.seen.size && now.digest == r.seen.digest ? State::Cut : State::Changed;
  return look.begins_new || look.torn ? State::Cut : State::Changed;
}

bool known_by(const Record&, const Look& look) {
  return look.reached && look.compared && look.now.size > 0 && (look.holds_old || look.holds_new);
}

namespace {

// Whether the kept content of a record, as look found it in its copy,
// follows the save of r on one file: a content r knows, a beginning of
// its new content too (a file cut twice), but not an empty one, which any
// file begins with.
bool follows(const Record& r, const Look& look) {
  return look.now.size > 0 && knows_content(r, look);
}

}  // namespace

std::vector<const Found*> last_file_of(int folder, const std::vector<const Found*>& mine) {
  std::size_t from = 0;
  for (std::size_t i = 1; i < mine.size(); ++i) {
    const Record &r = mine[i]->record, &before = mine[i - 1]->record;
    if (!has_identity(r) || !has_identity(before) || r.identity.birth_seconds >= 0) continue;
    const Fd kept = open_kept(folder, r.copy_name);
    if (!kept || !follows(before, look_in(before, kept.get(), folder))) from = i;
  }
  return {mine.begin() + static_cast<std::ptrdiff_t>(from), mine.end()};
}

std::vector<FileIdentity> earlier_files_at(int folder, const std::vector<Found>& all, const Record& key, int fd) {
  std::vector<FileIdentity> earlier;
  if (!has_identity(key) || fd < 0) return earlier;
  for (const Found& f : all) {
    if (!has_identity(f.record) || f.record.file != key.file || same_file(f.record, key) ||
        std::any_of(earlier.begin(), earlier.end(),
                    [&](const FileIdentity& id) { return same_identity(id, f.record.identity); }))
      continue;
    const std::vector<const Found*> theirs = records_of(all, f.record);
    const Record& last = theirs.back()->record;
    if (&last != &f.record) continue;  // judged by its file's last record
    if (known_by(last, look_in(last, fd, folder))) earlier.push_back(last.identity);
  }
  return earlier;
}

std::vector<const Found*> records_with(const std::vector<Found>& all, const Record& key,
                                       const std::vector<FileIdentity>& ids) {
  std::vector<const Found*> mine;
  for (const Found& f : all)
    if (of_file(f.record, key) ||
        (has_identity(f.record) && f.record.file == key.file &&
         std::any_of(ids.begin(), ids.end(), [&](const FileIdentity& id) { return same_identity(id, f.record.identity); })))
      mine.push_back(&f);
  return mine;
}

}  // namespace pelorn::file_parts
