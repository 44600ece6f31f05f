// The kept copies of the saves in place (platform/files.h): the old content
// of a file written in place, kept whole in a folder of the user's own
// with a record that names the file and the step its save reached, so
// that a save cut short is told at the next start and its copy goes once
// it is no longer the file's only whole content.
//
// A record is read as untrusted input: bounded, every field checked. Its
// names are written percent-encoded, so that a name of any bytes (a line
// break among them) keeps its record whole.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_parts.h"
#include "platform/files.h"

namespace pelorn {
namespace fs = std::filesystem;

namespace file_parts {
namespace {

constexpr const char* kKeptCopiesFolder = "Conteúdo anterior";
constexpr std::string_view kRecordSuffix = ".registro";
constexpr std::string_view kToldSuffix = ".registro-avisado";
constexpr std::string_view kRecordHeading = "pelorn-conteudo-anterior 2";
// The first records: no step, names as they were.
constexpr std::string_view kFirstRecordHeading = "pelorn-conteudo-anterior 1";
constexpr std::size_t kMostRecordSize = 8192;
// The file's own name in its kept copy's, at most: the copy's name stays
// within the system's limit whatever the file's.
constexpr std::size_t kMostNameInCopy = 150;

// The steps of a save in place, as its record tells them: the words have
// one length, so that a step is written over the last in place.
struct StepWord {
  Step step;
  std::string_view word;
};
constexpr std::array<StepWord, 3> kStepWords = {{
    {Step::Kept, "guardado"},
    {Step::Cut, "cortado "},
    {Step::Written, "gravado "},
}};
constexpr std::size_t kStepSize = 8;

std::mutex g_folder_mutex;
fs::path g_user_data_folder;

fs::path default_user_data_folder() {
  fs::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home)
      if (const passwd* user = ::getpwuid(::geteuid())) home = user->pw_dir;
    base = fs::path(home ? home : "/") / ".local" / "share";
  }
  return base / "Programas TZV" / "Pelorn Vesto Dabril";
}

// Creates folder and the folders above it that are missing, the new ones
// the user's alone. Where one cannot be made, false with errno, and
// made_in names the folder it was to be made in.
bool make_folders(const fs::path& folder, fs::path& made_in) {
  struct stat st{};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  const fs::path parent = folder.parent_path();
  if (folder.has_parent_path() && parent != folder && !make_folders(parent, made_in)) return false;
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (made_in.empty()) made_in = parent;
  return false;
}

std::string percent_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '%') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> percent_decoded(std::string_view text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = digit(text[i + 1]), low = digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Writes text at at in the file open as fd (by its position: a record is
// written where a file's own writes may fail).
bool write_all_at(int fd, std::string_view text, off_t at) {
  return ::lseek(fd, at, SEEK_SET) == at && write_all(fd, text);
}

// The file a save writes, as its records name it.
std::string file_key(const fs::path& file) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  return (ec ? file : absolute).lexically_normal().string();
}

// The name of the kept copy of the file name: when and by which save it
// was kept, then the file's own name (its end, where it is long, so that
// its extension stays), without the characters that no name should show.
std::string kept_copy_name(const std::string& name) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char when[32] = {};
  std::strftime(when, sizeof when, "%Y-%m-%d %H.%M.%S", &local);
  std::string own = name;
  if (own.size() > kMostNameInCopy) {
    std::size_t from = own.size() - kMostNameInCopy;
    while (from < own.size() && (static_cast<unsigned char>(own[from]) & 0xC0) == 0x80) ++from;
    own = own.substr(from);
  }
  for (char& c : own)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return std::string(when) + " " + random_temporary_name().substr(kTemporaryPrefix.size()) + " " + own;
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name.size() <= NAME_MAX && name.find('/') == std::string_view::npos && name != "." &&
         name != "..";
}

// A record, read as untrusted: bounded, its fields checked.
struct Record {
  Step step = Step::Cut;
  std::string host, boot, process, start;
  std::string copy_name;      // its own kept copy
  std::string previous_copy;  // the file's whole content, where this save found it cut
  std::string file;
};

std::optional<Record> read_record(int fd) {
  const std::optional<std::string> text = read_up_to(fd, kMostRecordSize);
  if (!text || text->size() > kMostRecordSize) return std::nullopt;
  std::vector<std::string_view> lines;
  std::string_view rest = *text;
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  lines.push_back(rest);
  Record r;
  if (!lines.empty() && lines[0] == kFirstRecordHeading && lines.size() >= 7) {
    // heading, host, boot, process, start, copy, file (which may hold line breaks)
    std::string file(lines[6]);
    for (std::size_t i = 7; i < lines.size(); ++i) file += "\n" + std::string(lines[i]);
    r = Record{Step::Cut, std::string(lines[1]), std::string(lines[2]), std::string(lines[3]),
               std::string(lines[4]), std::string(lines[5]), std::string(), file};
  } else if (lines.size() == 9 && lines[0] == kRecordHeading) {
    const auto word = std::find_if(kStepWords.begin(), kStepWords.end(),
                                   [&](const StepWord& w) { return w.word == lines[1]; });
    const auto copy = percent_decoded(lines[6]), previous = percent_decoded(lines[7]),
               file = percent_decoded(lines[8]);
    if (word == kStepWords.end() || !copy || !previous || !file) return std::nullopt;
    r = Record{word->step, std::string(lines[2]), std::string(lines[3]), std::string(lines[4]),
               std::string(lines[5]), *copy, *previous, *file};
  } else {
    return std::nullopt;
  }
  if (!is_number(r.process, 10) || (!r.start.empty() && !is_number(r.start, 20)) || !is_plain_name(r.copy_name) ||
      (!r.previous_copy.empty() && !is_plain_name(r.previous_copy)) || r.file.empty() || r.file.front() != '/')
    return std::nullopt;
  return r;
}

bool still_runs(int fd, const Record& r) {
  return record_save_runs(fd, r.host, r.boot, r.process, r.start, /*runs_without_start=*/false);
}

// A record found in the kept copies' folder, of a save that no longer
// runs.
struct Found {
  std::string name;  // the record's own
  bool told = false;
  struct timespec when{};
  Record record;
};

// The records of saves that no longer run in the folder open as folder:
// the user's own regular files only, oldest first.
std::vector<Found> records_in(int folder) {
  std::vector<Found> found;
  const Fd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return found;
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_of(listing.get()), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(kRecordSuffix) || name.ends_with(kToldSuffix)) names.push_back(name);
  }
  for (const std::string& name : names) {
    struct stat st{};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_size > static_cast<off_t>(kMostRecordSize))
      continue;
    const Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) continue;
    std::optional<Record> r = read_record(fd.get());
    const bool told = name.ends_with(kToldSuffix);
    if (!r || (!told && still_runs(fd.get(), *r))) continue;
    found.push_back(Found{name, told, st.st_mtim, std::move(*r)});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec < b.when.tv_sec;
    if (a.when.tv_nsec != b.when.tv_nsec) return a.when.tv_nsec < b.when.tv_nsec;
    return a.name < b.name;
  });
  return found;
}

// What the last of a file's records (oldest first) tells of it.
InterruptedSave state_of(const std::vector<const Found*>& records, const fs::path& folder_path) {
  const Record& last = records.back()->record;
  InterruptedSave save;
  save.file = last.file;
  switch (last.step) {
    case Step::Written:
      save.state = InterruptedSave::State::Whole;
      break;
    case Step::Kept:
      // Untouched: it holds what it had, which an earlier save may have cut.
      save.state = last.previous_copy.empty() ? InterruptedSave::State::Untouched : InterruptedSave::State::Cut;
      break;
    case Step::Cut:
      save.state = InterruptedSave::State::Cut;
      break;
  }
  if (save.state == InterruptedSave::State::Cut)
    save.kept_copy = folder_path / (last.previous_copy.empty() ? last.copy_name : last.previous_copy);
  return save;
}

// Removes a record found and its copy.
void remove(int folder, const Found& f) {
  ::unlinkat(folder, f.record.copy_name.c_str(), 0);
  ::unlinkat(folder, f.name.c_str(), 0);
}

// Brings the records of file down to what the user may still need: the
// record of the copy that holds its last whole content, where it was cut
// (marked told where told), and nothing else. Answers that copy's name
// (empty where the file is not cut).
std::string keep_only_needed(int folder, const fs::path& folder_path, const std::string& file, bool told) {
  const std::vector<Found> all = records_in(folder);
  std::vector<const Found*> mine;
  for (const Found& f : all)
    if (f.record.file == file) mine.push_back(&f);
  if (mine.empty()) return {};
  const InterruptedSave state = state_of(mine, folder_path);
  const std::string needed =
      state.state == InterruptedSave::State::Cut ? state.kept_copy.filename().string() : std::string();
  for (const Found* f : mine) {
    if (needed.empty() || f->record.copy_name != needed) {
      remove(folder, *f);
    } else if (told && !f->told) {
      const std::string told_name = f->name.substr(0, f->name.size() - kRecordSuffix.size()) + std::string(kToldSuffix);
      ::renameat(folder, f->name.c_str(), folder, told_name.c_str());
    }
  }
  return needed;
}

// Removes the records of the file key, of saves that no longer run, with
// their copies.
void remove_records_of(int folder, const std::string& key) {
  for (const Found& f : records_in(folder))
    if (f.record.file == key) remove(folder, f);
}

Fd open_kept_copies() {
  return Fd(::open(kept_copies_folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

Fd open_own_folder(const fs::path& folder, fs::path* made_in) {
  fs::path where;
  if (!make_folders(folder, where)) {
    if (made_in) *made_in = where;
    return Fd();
  }
  // A link the user made to a folder of his elsewhere is followed; one of
  // another user's is not.
  struct stat link{};
  if (::lstat(folder.c_str(), &link) != 0) return Fd();
  if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
    errno = EPERM;
    return Fd();
  }
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st{};
  if (!fd || ::fstat(fd.get(), &st) != 0) return Fd();
  if (st.st_uid != ::geteuid()) {
    errno = EPERM;
    return Fd();
  }
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) return Fd();
  return fd;
}

fs::path user_data_folder() {
  const std::lock_guard lock(g_folder_mutex);
  return g_user_data_folder.empty() ? default_user_data_folder() : g_user_data_folder;
}

bool KeptCopy::keep(int from, off_t size, const fs::path& path) {
  folder_path_ = kept_copies_folder();
  folder_ = open_own_folder(folder_path_, &made_in_);
  if (!folder_) return false;
  file_ = file_key(path);
  // Where an earlier save cut this file, what it holds now is a beginning
  // only: the whole content stays the one that save kept, and copies of
  // later beginnings are no longer needed.
  previous_ = keep_only_needed(folder_.get(), folder_path_, file_, false);
  // Unnamed while it is filled where the system has unnamed files: a
  // process killed meanwhile leaves nothing.
  Fd copy(proc_shows_open_files() ? ::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1);
  const bool unnamed = static_cast<bool>(copy);
  // A name that another save took meanwhile: another one.
  constexpr int kNamesTried = 100;
  for (int attempt = 0; !unnamed && !named_ && attempt < kNamesTried; ++attempt) {
    name_ = kept_copy_name(path.filename().string());
    copy = Fd(::openat(folder_.get(), name_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (copy) named_ = true;
    else if (errno != EEXIST) return false;
  }
  if (!copy) return false;
  if (!copy_content(from, copy.get(), size, true) || ::fsync(copy.get()) != 0) return forget();
  for (int attempt = 0; unnamed && !named_ && attempt < kNamesTried; ++attempt) {
    name_ = kept_copy_name(path.filename().string());
    if (::linkat(AT_FDCWD, path_of(copy.get()).c_str(), folder_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
      named_ = true;
    else if (errno != EEXIST) return forget();
  }
  if (!named_) return forget();
  copy_ = Fd(copy.release());
  const std::string record_name = name_ + std::string(kRecordSuffix);
  record_ =
      Fd(::openat(folder_.get(), record_name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!record_) return forget();
  recorded_ = true;
  ::flock(record_.get(), LOCK_SH | LOCK_NB);
  const std::string self = std::to_string(::getpid());
  const std::string text = std::string(kRecordHeading) + "\n" + std::string(kStepWords[0].word) + "\n" +
                           this_host() + "\n" + this_boot() + "\n" + self + "\n" + start_of(self) + "\n" +
                           percent_encoded(name_) + "\n" + percent_encoded(previous_) + "\n" +
                           percent_encoded(file_);
  if (!write_all_at(record_.get(), text, 0) || ::fsync(record_.get()) != 0) return forget();
  flush_folder(folder_.get());
  return true;
}

bool KeptCopy::reached(Step step) {
  const auto word = std::find_if(kStepWords.begin(), kStepWords.end(), [&](const StepWord& w) { return w.step == step; });
  static_assert(kStepWords[0].word.size() == kStepSize && kStepWords[1].word.size() == kStepSize &&
                kStepWords[2].word.size() == kStepSize);
  return write_all_at(record_.get(), word->word, static_cast<off_t>(kRecordHeading.size() + 1)) &&
         ::fsync(record_.get()) == 0;
}

fs::path KeptCopy::path() const { return folder_path_ / name_; }

bool KeptCopy::put_back(int into, off_t size) const {
  return ::ftruncate(into, 0) == 0 && copy_content(copy_.get(), into, size) && ::ftruncate(into, size) == 0 &&
         ::fsync(into) == 0;
}

void KeptCopy::leave_told() {
  const KeepErrno keep;
  ::renameat(folder_.get(), (name_ + std::string(kRecordSuffix)).c_str(), folder_.get(),
             (name_ + std::string(kToldSuffix)).c_str());
  named_ = recorded_ = false;
}

void KeptCopy::file_is_whole() {
  const KeepErrno keep;
  forget();
  // Every record of this file is of a save it has outlived now.
  if (folder_) remove_records_of(folder_.get(), file_);
}

bool KeptCopy::forget() {
  const KeepErrno keep;
  if (recorded_) ::unlinkat(folder_.get(), (name_ + std::string(kRecordSuffix)).c_str(), 0);
  if (named_) ::unlinkat(folder_.get(), name_.c_str(), 0);
  recorded_ = named_ = false;
  return false;
}

void forget_kept_copies_of(const fs::path& file) {
  const KeepErrno keep;
  if (const Fd folder = open_kept_copies()) remove_records_of(folder.get(), file_key(file));
}

}  // namespace file_parts

void set_user_data_folder(const fs::path& folder) {
  const std::lock_guard lock(file_parts::g_folder_mutex);
  file_parts::g_user_data_folder = folder;
}

fs::path kept_copies_folder() { return file_parts::user_data_folder() / file_parts::kKeptCopiesFolder; }

std::vector<InterruptedSave> untold_interrupted_saves() {
  using namespace file_parts;
  const KeepErrno keep;
  std::vector<InterruptedSave> untold;
  const Fd folder = open_kept_copies();
  if (!folder) return untold;
  const std::vector<Found> all = records_in(folder.get());
  // Each file once, in the order its first untold record was made.
  std::vector<std::string> files;
  for (const Found& f : all)
    if (!f.told && std::find(files.begin(), files.end(), f.record.file) == files.end())
      files.push_back(f.record.file);
  for (const std::string& file : files) {
    std::vector<const Found*> mine;
    for (const Found& f : all)
      if (f.record.file == file) mine.push_back(&f);
    untold.push_back(state_of(mine, kept_copies_folder()));
  }
  return untold;
}

void interrupted_save_told(const InterruptedSave& save) {
  using namespace file_parts;
  const KeepErrno keep;
  const Fd folder = open_kept_copies();
  if (!folder) return;
  keep_only_needed(folder.get(), kept_copies_folder(), save.file.string(), true);
}

}  // namespace pelorn
