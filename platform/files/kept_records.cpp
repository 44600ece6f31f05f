// The records of the kept copies, of every form, read and written.
//
// A record is read as untrusted input: bounded, every field checked. Its
// names are written percent-encoded, so that a name of any bytes (a line
// break among them) keeps its record whole.
#include "kept_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "plain_io.h"
#include "save_owners.h"
#include "temporary_names.h"
#include "platform/files.h"

namespace pelorn::file_parts {
namespace {

// The earlier records: the fifth and the fourth, as the present (the
// fifth is read by versions that remove a copy without reading it); the
// third with the digests of the new content's pieces in place of the new
// content kept; the second with the step and names percent-encoded, but
// no contents and no identity; the first with no step, names as they were.
constexpr std::string_view kFifthRecordHeading = "pelorn-conteudo-anterior 5";
constexpr std::string_view kFourthRecordHeading = "pelorn-conteudo-anterior 4";
constexpr std::string_view kThirdRecordHeading = "pelorn-conteudo-anterior 3";
constexpr std::string_view kSecondRecordHeading = "pelorn-conteudo-anterior 2";
constexpr std::string_view kFirstRecordHeading = "pelorn-conteudo-anterior 1";

// The file's own name in its kept copy's, at most: the copy's name stays
// within the system's limit whatever the file's.
constexpr std::size_t kMostNameInCopy = 150;

// The steps of a save in place, as its record tells them: the words have
// one length, so that a step is written over the last in place.
struct StepWord {
  Step step;
  std::string_view word;
};
constexpr std::array<StepWord, 9> kStepWords = {{
    {Step::Copying, "copiando"},
    {Step::Kept, "guardado"},
    {Step::Cut, "cortado "},
    {Step::Written, "gravado "},
    {Step::PuttingBack, "repondo "},
    {Step::Emptied, "vazio   "},
    {Step::SavedLater, "salvo   "},
    {Step::SavedLaterFailed, "salvo-f "},
    {Step::OtherFile, "outro   "},
}};
constexpr std::size_t kStepSize = 8;

// The word of a step in a record.
std::string_view step_word(Step step) {
  const auto word = std::find_if(kStepWords.begin(), kStepWords.end(), [&](const StepWord& w) { return w.step == step; });
  static_assert(std::all_of(kStepWords.begin(), kStepWords.end(),
                            [](const StepWord& w) { return w.word.size() == kStepSize; }));
  return word->word;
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
// The fields of a record (forms 3 to 5) that are written over in place,
// each at an offset that the variable fields after them do not move: the
// step, and the contents (size and digest) kept, new, and seen cut.
constexpr std::size_t kSizeDigits = 20;
constexpr std::size_t kContentSize = kSizeDigits + 1 + kDigestDigits;
static_assert(kThirdRecordHeading.size() == kRecordHeading.size() &&
              kFourthRecordHeading.size() == kRecordHeading.size() &&
              kFifthRecordHeading.size() == kRecordHeading.size());
constexpr std::size_t kStepAt = kRecordHeading.size() + 1;
constexpr std::size_t kOldAt = kStepAt + kStepSize + 1;
constexpr std::size_t kNewAt = kOldAt + kContentSize + 1;
constexpr std::size_t kSeenAt = kNewAt + kContentSize + 1;

// The largest record a save writes, or an earlier version wrote: every
// field at its longest (a name percent-encoded takes three bytes for each
// of its own; a kept copy's name is its time, a random part and at most
// kMostNameInCopy bytes of the file's; a path, the system's longest; the
// third form's pieces, as many as a content was told by). A reader that
// refused less would leave a save's record unread, its copy for good.
constexpr std::size_t kMostCopyName = 19 + 1 + kTemporarySuffix + 1 + kMostNameInCopy;
constexpr std::size_t kMostIdentity = 3 * 20 + 18 + 1 + 9 + 3;
constexpr std::size_t kMostPiecesField = 18 + (static_cast<std::size_t>(kMostPieces) + 1) * (1 + kPieceDigits);
constexpr std::size_t kLargestRecord = kRecordHeading.size() + kStepSize + 3 * kContentSize + kMostIdentity + 19 +
                                       kMostPiecesField + kMostHostName + kMostBootId + 10 + 20 +
                                       3 * (2 * kMostCopyName + PATH_MAX) + 15;
static_assert(kLargestRecord <= kMostRecordSize, "every record written is read back");

std::vector<std::string_view> words_of(std::string_view field) { return split(field, ' '); }

std::string content_field(const Content& c) {
  if (!c.known()) return std::string(kSizeDigits, '-') + " " + std::string(kDigestDigits, '-');
  std::string size = std::to_string(c.size);
  return std::string(kSizeDigits - size.size(), '0') + size + " " + c.digest;
}

std::optional<Content> read_content_field(std::string_view field) {
  if (field.size() != kContentSize || field[kSizeDigits] != ' ') return std::nullopt;
  const std::string_view size = field.substr(0, kSizeDigits), digest = field.substr(kSizeDigits + 1);
  if (size == std::string(kSizeDigits, '-') && digest == std::string(kDigestDigits, '-')) return Content{};
  if (!is_digits(size, kSizeDigits) || size.front() != '0' || !is_hex(digest)) return std::nullopt;
  const long long value = std::strtoll(std::string(size).c_str(), nullptr, 10);
  if (value < 0) return std::nullopt;
  Content c;
  c.size = value;
  c.digest = std::string(digest);
  return c;
}

std::string identity_field(const FileIdentity& id) {
  return std::to_string(id.fsid) + " " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
         (id.birth_seconds < 0 ? std::string("-") : std::to_string(id.birth_seconds) + "." +
                                                        std::to_string(id.birth_nanoseconds));
}

// The pieces of the new content in a record of the third form: their
// size, then each one's digest: pieces of whole pages, as many as a
// content is told by at most.
bool read_pieces_field(std::string_view field, Content& c) {
  const std::vector<std::string_view> words = words_of(field);
  if (!is_digits(words[0], 18) || words.size() > static_cast<std::size_t>(kMostPieces) + 1) return false;
  c.piece = std::strtoll(std::string(words[0]).c_str(), nullptr, 10);
  if (c.piece <= 0 || c.piece % kPage != 0) return false;
  c.pieces.clear();
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i].size() != kPieceDigits || !is_hex(words[i])) return false;
    c.pieces.emplace_back(words[i]);
  }
  return true;
}

std::optional<FileIdentity> read_identity_field(std::string_view field) {
  const std::vector<std::string_view> words = words_of(field);
  if (words.size() != 4) return std::nullopt;
  const std::vector<std::string> parts(words.begin(), words.end());
  for (int i = 0; i < 3; ++i)
    if (!is_digits(parts[i], 20)) return std::nullopt;
  FileIdentity id;
  id.fsid = std::strtoull(parts[0].c_str(), nullptr, 10);
  id.device = std::strtoull(parts[1].c_str(), nullptr, 10);
  id.inode = std::strtoull(parts[2].c_str(), nullptr, 10);
  if (parts[3] != "-") {
    const std::size_t dot = parts[3].find('.');
    if (dot == std::string::npos || !is_digits(std::string_view(parts[3]).substr(0, dot), 18) ||
        !is_digits(std::string_view(parts[3]).substr(dot + 1), 9))
      return std::nullopt;
    id.birth_seconds = std::strtoll(parts[3].substr(0, dot).c_str(), nullptr, 10);
    id.birth_nanoseconds = std::strtoll(parts[3].substr(dot + 1).c_str(), nullptr, 10);
  }
  return id;
}

// A name of a kept copy or record: one name in the folder, of no byte that
// the system would take for its end or that no copy's name holds.
bool is_plain_name(std::string_view name) {
  return !name.empty() && name.size() <= NAME_MAX && name.find('/') == std::string_view::npos && name != "." &&
         name != ".." && std::none_of(name.begin(), name.end(), [](char c) {
           return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
         });
}

std::optional<Record> read_record(int fd) {
  const std::optional<std::string> text = read_up_to(fd, kMostRecordSize);
  if (!text || text->size() > kMostRecordSize) return std::nullopt;
  const std::vector<std::string_view> lines = split(*text, '\n');
  const auto step_of = [](std::string_view text) {
    return std::find_if(kStepWords.begin(), kStepWords.end(), [&](const StepWord& w) { return w.word == text; });
  };
  Record r;
  // The third form's pieces, after the order: the later forms have none.
  const bool third = lines.size() == 15 && lines[0] == kThirdRecordHeading;
  const bool fourth = lines.size() == 14 && lines[0] == kFourthRecordHeading;
  const bool fifth = lines.size() == 14 && lines[0] == kFifthRecordHeading;
  if (third || fourth || fifth || (lines.size() == 14 && lines[0] == kRecordHeading)) {
    const std::size_t after = third ? 1 : 0;
    const auto word = step_of(lines[1]);
    const auto old_content = read_content_field(lines[2]), new_content = read_content_field(lines[3]),
               seen = read_content_field(lines[4]);
    const auto identity = read_identity_field(lines[5]);
    const auto copy = percent_decoded(lines[11 + after]), previous = percent_decoded(lines[12 + after]),
               file = percent_decoded(lines[13 + after]);
    if (word == kStepWords.end() || !old_content || !new_content || !seen || !identity || !is_digits(lines[6], 19) ||
        !copy || !previous || !file)
      return std::nullopt;
    r = Record{third ? 3 : fourth ? 4 : fifth ? 5 : 6,
               word->step,
               *old_content,
               *new_content,
               *seen,
               *identity,
               std::strtoull(std::string(lines[6]).c_str(), nullptr, 10),
               std::string(lines[7 + after]),
               std::string(lines[8 + after]),
               std::string(lines[9 + after]),
               std::string(lines[10 + after]),
               *copy,
               *previous,
               *file};
    if (third && !read_pieces_field(lines[7], r.new_content)) return std::nullopt;
  } else if (lines.size() == 9 && lines[0] == kSecondRecordHeading) {
    const auto word = step_of(lines[1]);
    const auto copy = percent_decoded(lines[6]), previous = percent_decoded(lines[7]),
               file = percent_decoded(lines[8]);
    if (word == kStepWords.end() || word->step == Step::Copying || !copy || !previous || !file) return std::nullopt;
    r.form = 2;
    r.step = word->step;
    r.host = lines[2], r.boot = lines[3], r.process = lines[4], r.start = lines[5];
    r.copy_name = *copy, r.previous_copy = *previous, r.file = *file;
  } else if (!lines.empty() && lines[0] == kFirstRecordHeading && lines.size() >= 7) {
    // heading, host, boot, process, start, copy, file (which may hold line breaks)
    std::string file(lines[6]);
    for (std::size_t i = 7; i < lines.size(); ++i) file += "\n" + std::string(lines[i]);
    r.form = 1;
    r.host = lines[1], r.boot = lines[2], r.process = lines[3], r.start = lines[4];
    r.copy_name = lines[5], r.file = file;
  } else {
    return std::nullopt;
  }
  if (!is_number(r.process, 10) || (!r.start.empty() && !is_number(r.start, 20)) || !is_plain_name(r.copy_name) ||
      (!r.previous_copy.empty() && !is_plain_name(r.previous_copy)) || r.file.empty() || r.file.front() != '/' ||
      r.file.find('\0') != std::string::npos)
    return std::nullopt;
  // The first forms wrote the path as it was given ("/./" in it, for one
  // given relative to the working folder).
  if (!has_identity(r)) r.file = fs::path(r.file).lexically_normal().string();
  return r;
}

bool still_runs(int fd, const Record& r) {
  return record_save_runs(fd, r.host, r.boot, r.process, r.start, /*runs_without_start=*/false);
}

}  // namespace

bool write_all_at(int fd, std::string_view text, off_t at) {
  return ::lseek(fd, at, SEEK_SET) == at && write_all(fd, text);
}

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
  if (std::any_of(kRecordSuffixes.begin(), kRecordSuffixes.end(), [&](std::string_view s) { return own.ends_with(s); }))
    own += '_';
  return std::string(when) + " " + random_temporary_name().substr(kTemporaryPrefix.size()) + " " + own;
}

bool is_digits(std::string_view text, std::size_t most) {
  return !text.empty() && text.size() <= most &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_hex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find(separator, from);
    parts.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) return parts;
    from = end + 1;
  }
}

bool has_identity(const Record& r) { return r.form >= 3; }

bool keeps_new(const Record& r) { return r.form >= 4; }

std::vector<std::string> names_in(int folder, std::initializer_list<std::string_view> suffixes) {
  std::vector<std::string> names;
  const Fd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_of(listing.get()), ec)) {
    const std::string name = entry.path().filename().string();
    if (std::any_of(suffixes.begin(), suffixes.end(), [&](std::string_view s) { return name.ends_with(s); }))
      names.push_back(name);
  }
  return names;
}

std::string_view base_of(std::string_view record) {
  for (const std::string_view s : {kRecordSuffix, kToldSuffix, kUnexaminedSuffix})
    if (record.ends_with(s)) {
      record.remove_suffix(s.size());
      break;
    }
  return record;
}

std::vector<Found> records_in(int folder) {
  std::vector<Found> found;
  for (const std::string& name : names_in(folder, {kRecordSuffix, kToldSuffix, kUnexaminedSuffix})) {
    struct statx sx{};
    if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0 ||
        !S_ISREG(sx.stx_mode) || sx.stx_uid != ::geteuid() || sx.stx_size > kMostRecordSize)
      continue;
    const Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) continue;
    std::optional<Record> r = read_record(fd.get());
    const bool unexamined = name.ends_with(kUnexaminedSuffix), told = unexamined || name.ends_with(kToldSuffix);
    if (!r || r->copy_name != base_of(name) || (!told && still_runs(fd.get(), *r))) continue;
    const bool born = (sx.stx_mask & STATX_BTIME) != 0 && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0);
    const struct statx_timestamp& t = born ? sx.stx_btime : sx.stx_mtime;
    found.push_back(Found{name, told, unexamined, {static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)},
                          std::move(*r)});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec < b.when.tv_sec;
    if (a.when.tv_nsec != b.when.tv_nsec) return a.when.tv_nsec < b.when.tv_nsec;
    if (a.record.order != b.record.order) return a.record.order < b.record.order;
    return a.name < b.name;
  });
  return found;
}

Fd open_folder(const fs::path& folder) { return Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

Fd open_kept_copies() { return open_folder(kept_copies_folder()); }

std::string new_copy_of(const Record& r) { return r.copy_name + std::string(kNewSuffix); }

Fd open_kept(int folder, const std::string& name) {
  Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st{};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return Fd();
  return fd;
}

bool taken(int folder, const std::string& name) {
  struct stat st{};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

bool exists_in(int folder, const std::string& name) {
  struct stat st{};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

std::string told_name_of(const std::string& record, std::string_view suffix) {
  return std::string(base_of(record)) + std::string(suffix);
}

void record_seen(int folder, const Found& f, const Content& now) {
  if (!has_identity(f.record) || f.record.seen.known() || !now.known() || now.digest.empty()) return;
  const Fd fd(::openat(folder, f.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st{};
  if (!fd || ::fstat(fd.get(), &st) != 0) return;
  if (::pwrite(fd.get(), content_field(now).data(), kContentSize, static_cast<off_t>(kSeenAt)) !=
      static_cast<ssize_t>(kContentSize))
    return;
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ::futimens(fd.get(), times);
  ::fsync(fd.get());
}

bool written_whole(const Record& r) { return r.step == Step::Written; }

std::string record_text(const Record& r) {
  return std::string(kRecordHeading) + "\n" + std::string(step_word(r.step)) + "\n" + content_field(r.old_content) +
         "\n" + content_field(r.new_content) + "\n" + content_field(r.seen) + "\n" + identity_field(r.identity) + "\n" +
         std::to_string(r.order) + "\n" + r.host + "\n" + r.boot + "\n" + r.process + "\n" + r.start + "\n" +
         percent_encoded(r.copy_name) + "\n" + percent_encoded(r.previous_copy) + "\n" + percent_encoded(r.file);
}

bool write_step(int record, Step step) {
  return write_all_at(record, step_word(step), static_cast<off_t>(kStepAt)) && ::fsync(record) == 0;
}

}  // namespace pelorn::file_parts
