// The kept copies of the saves in place (platform/files.h): the old content
// of a file written in place, kept whole in a folder of the user's own
// with a record that names the file and the step its save reached, so
// that a save cut short is told at the next start; its copies go only
// where their content is proven kept elsewhere (remove_copy, the one place
// that removes one).
//
// A record is read as untrusted input: bounded, every field checked. Its
// names are written percent-encoded, so that a name of any bytes (a line
// break among them) keeps its record whole.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bounded_look.h"
#include "content.h"
#include "descriptors.h"
#include "identity.h"
#include "kept_copy.h"
#include "plain_io.h"
#include "save_failure.h"
#include "save_owners.h"
#include "temporary_names.h"
#include "user_folders.h"
#include "platform/files.h"

namespace pelorn {
namespace fs = std::filesystem;

namespace file_parts {
namespace {

constexpr std::string_view kRecordSuffix = ".registro";
constexpr std::string_view kToldSuffix = ".registro-avisado";
// A record whose file the user was told could not be examined: it is
// examined again at each start, and told once its state can be known.
constexpr std::string_view kUnexaminedSuffix = ".registro-nao-examinado";
// The present records are the fourth form's under a heading that the
// versions before read as no record: they act on the records they read
// alone (their copies go by their own rules, a .novo named to the user
// among them), and delete as unfinished only a record of no more bytes
// than a heading, which no record written whole is.
constexpr std::string_view kRecordHeading = "pelorn-conteudo-anterior 5";
// The earlier records: the fourth with the new content kept, as the
// present; the third with the digests of the new content's pieces in
// place of the new content kept; the second with the step and names
// percent-encoded, but no contents and no identity; the first with no
// step, names as they were.
constexpr std::string_view kFourthRecordHeading = "pelorn-conteudo-anterior 4";
constexpr std::string_view kThirdRecordHeading = "pelorn-conteudo-anterior 3";
constexpr std::string_view kSecondRecordHeading = "pelorn-conteudo-anterior 2";
constexpr std::string_view kFirstRecordHeading = "pelorn-conteudo-anterior 1";
// The new content a save writes, kept beside its copy of the old one
// until the save ends: the copy's name and this.
constexpr std::string_view kNewSuffix = ".novo";
// The endings of a record's name. No kept copy's name ends with one:
// every version reads a name of a record's ending as a record, and may
// take one of few bytes for a record left unfinished.
constexpr std::array<std::string_view, 3> kRecordSuffixes = {kRecordSuffix, kToldSuffix, kUnexaminedSuffix};
// The file's own name in its kept copy's, at most: the copy's name stays
// within the system's limit whatever the file's.
constexpr std::size_t kMostNameInCopy = 150;

// The steps of a save in place, as its record tells them: the words have
// one length, so that a step is written over the last in place.
struct StepWord {
  Step step;
  std::string_view word;
};
constexpr std::array<StepWord, 6> kStepWords = {{
    {Step::Copying, "copiando"},
    {Step::Kept, "guardado"},
    {Step::Cut, "cortado "},
    {Step::Written, "gravado "},
    {Step::PuttingBack, "repondo "},
    {Step::Emptied, "vazio   "},
}};
constexpr std::size_t kStepSize = 8;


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
  if (std::any_of(kRecordSuffixes.begin(), kRecordSuffixes.end(), [&](std::string_view s) { return own.ends_with(s); }))
    own += '_';
  return std::string(when) + " " + random_temporary_name().substr(kTemporaryPrefix.size()) + " " + own;
}

// The fields of a record (forms 3 to 5) that are written over in place,
// each at an offset that the variable fields after them do not move: the
// step, and the contents (size and digest) kept, new, and seen cut.
constexpr std::size_t kSizeDigits = 20, kDigestDigits = 64;
constexpr std::size_t kContentSize = kSizeDigits + 1 + kDigestDigits;
static_assert(kThirdRecordHeading.size() == kRecordHeading.size() &&
              kFourthRecordHeading.size() == kRecordHeading.size());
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
constexpr std::size_t kMostRecordSize = 32 * 1024;
static_assert(kLargestRecord <= kMostRecordSize, "every record written is read back");

// Whether text is a decimal number of one to most digits, leading zeros
// allowed (the fixed-width fields).
bool is_digits(std::string_view text, std::size_t most) {
  return !text.empty() && text.size() <= most &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_hex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The parts of text between single separators: its lines, a field's words.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find(separator, from);
    parts.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) return parts;
    from = end + 1;
  }
}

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

// A record, read as untrusted: bounded, its fields checked. The first two
// forms (no contents, no identity) name the file by the text of its path;
// the third keeps the digests of the new content's pieces, the fourth
// and the fifth the new content itself, in its copy's name and kNewSuffix.
struct Record {
  int form = 5;
  Step step = Step::Cut;
  Content old_content, new_content, seen;
  FileIdentity identity;
  unsigned long long order = 0;  // among the records of its file: one more than the last before it
  std::string host, boot, process, start;
  std::string copy_name;      // its own kept copy
  std::string previous_copy;  // the file's last whole content, where this save found the file cut
  std::string file;           // the file's real path (the first forms: its path as given)
};

// Whether a record names its file by its identity as well as its path.
bool has_identity(const Record& r) { return r.form >= 3; }

// Whether a record's save kept the new content beside the old one.
bool keeps_new(const Record& r) { return r.form >= 4; }

// Whether two identities are of one file: the file system's own id (which
// stays where a disk is mounted again: another device number each time, a
// disk plugged again, a share, btrfs), the device only where the file
// system gives no id and the file a lasting inode; the inode and the time
// of birth. A file of no lasting inode (a share through FUSE, whose
// device number a mount may change) is known by its path besides: its
// disk's number is not compared.
bool same_identity(const FileIdentity& a, const FileIdentity& b) {
  const bool by_id = a.fsid != 0 && b.fsid != 0, lasting = a.inode != 0 && b.inode != 0;
  return (by_id ? a.fsid == b.fsid : !lasting || a.device == b.device) && a.inode == b.inode &&
         a.birth_seconds == b.birth_seconds && a.birth_nanoseconds == b.birth_nanoseconds;
}

// Whether a record's identity knows its file by a lasting inode: a file
// system that gives none (a share through FUSE numbers its files anew as
// it likes) is recorded with inode 0, its file known by its disk and path.
bool has_lasting_inode(const Record& r) { return has_identity(r) && r.identity.inode != 0; }

// Whether two records key one file: by its identity alone, whatever path
// reached it (a folder renamed, a share mounted elsewhere, a link); by the
// disk and the real path where the file system keeps no lasting inode;
// the first forms, which know no identity, by the path alone.
bool same_file(const Record& a, const Record& b) {
  if (has_identity(a) != has_identity(b)) return false;
  if (!has_identity(a)) return a.file == b.file;
  if (!has_lasting_inode(a) || !has_lasting_inode(b)) return same_identity(a.identity, b.identity) && a.file == b.file;
  return same_identity(a.identity, b.identity);
}

// Whether record r is of the file that key keys: the records of the first
// forms of its path are taken in by the records of the present form.
bool of_file(const Record& r, const Record& key) {
  if (!has_identity(r)) return r.file == key.file;
  return same_file(r, key);
}

std::optional<Record> read_record(int fd) {
  const std::optional<std::string> text = read_up_to(fd, kMostRecordSize);
  if (!text || text->size() > kMostRecordSize) return std::nullopt;
  const std::vector<std::string_view> lines = split(*text, '\n');
  const auto step_of = [](std::string_view text) {
    return std::find_if(kStepWords.begin(), kStepWords.end(), [&](const StepWord& w) { return w.word == text; });
  };
  Record r;
  // The third form's pieces, after the order: the fourth and fifth have
  // none.
  const bool third = lines.size() == 15 && lines[0] == kThirdRecordHeading;
  const bool fourth = lines.size() == 14 && lines[0] == kFourthRecordHeading;
  if (third || fourth || (lines.size() == 14 && lines[0] == kRecordHeading)) {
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
    r = Record{third ? 3 : fourth ? 4 : 5,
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

// A record found in the kept copies' folder, of a save that no longer
// runs.
struct Found {
  std::string name;  // the record's own
  bool told = false;
  bool unexamined = false;  // told that its file could not be examined (told too)
  struct timespec when{};   // when the record was made: its time of birth, else its last write
  Record record;
};

// The names in the folder open as folder that end in one of suffixes.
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

// A record's name less its suffix: the name of the one copy it may name
// (and of that copy's new content, with kNewSuffix).
std::string_view base_of(std::string_view record) {
  for (const std::string_view s : {kRecordSuffix, kToldSuffix, kUnexaminedSuffix})
    if (record.ends_with(s)) {
      record.remove_suffix(s.size());
      break;
    }
  return record;
}

// The records of saves that no longer run in the folder open as folder:
// the user's own regular files only, in the order they were made. The time
// a record was made is kept in the same sense by every form and every
// version (its time of birth, which a rename keeps; else its last write,
// which only its own save makes), unlike the numbers each version gave
// the records it could read; records made within the clock's step come in
// the order their saves numbered them. A record that names a copy other
// than its own (of its name less its suffix) is no save's: it is not read.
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

// The records of the file that key keys among all, in the order they were
// made.
std::vector<const Found*> records_of(const std::vector<Found>& all, const Record& key) {
  std::vector<const Found*> mine;
  for (const Found& f : all)
    if (of_file(f.record, key)) mine.push_back(&f);
  return mine;
}

Fd open_folder(const fs::path& folder) { return Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

Fd open_kept_copies() { return open_folder(kept_copies_folder()); }

// The name of the copy of the new content a save keeps beside its copy of
// the old one (the fourth form and after).
std::string new_copy_of(const Record& r) { return r.copy_name + std::string(kNewSuffix); }

// Reads up to size bytes of fd from at into buffer: fewer only at its end;
// below zero where a read fails.
ssize_t read_at(int fd, char* buffer, std::size_t size, off_t at) {
  std::size_t have = 0;
  while (have < size) {
    const ssize_t n = ::pread(fd, buffer + have, size - have, at + static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(have);
}

// Whether every byte the file open as fd holds is the byte at its place
// in the file open as whole: the file holds a beginning of it (an empty
// file, of any). The first byte that differs ends the comparison. Where
// digest is given, every byte read of fd is added to it.
bool begins_as_in(int fd, int whole, Digest* digest = nullptr) {
  std::vector<char> mine(1 << 16), theirs(1 << 16);
  for (off_t at = 0;;) {
    const ssize_t got = read_at(fd, mine.data(), mine.size(), at);
    if (got < 0) return false;
    if (got == 0) return true;
    // The whole ends before the file does, or differs.
    if (read_at(whole, theirs.data(), static_cast<std::size_t>(got), at) != got ||
        std::memcmp(mine.data(), theirs.data(), static_cast<std::size_t>(got)) != 0)
      return false;
    if (digest) digest->add(mine.data(), static_cast<std::size_t>(got));
    at += got;
  }
}

// The size of the file open as fd; below zero where it cannot be known.
long long size_of(int fd) {
  struct stat st{};
  return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Opens a copy kept in the kept copies' folder for reading: a regular file
// of the user's, never through a link.
Fd open_kept(int folder, const std::string& name) {
  Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st{};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return Fd();
  return fd;
}

// The record that keys the file of f among all: f, or, for a record of the
// first forms, the newest record of the present form of its path, whose
// file takes it in.
const Record& key_of(const std::vector<Found>& all, const Found& f) {
  if (has_identity(f.record)) return f.record;
  for (auto other = all.rbegin(); other != all.rend(); ++other)
    if (has_identity(other->record) && other->record.file == f.record.file) return other->record;
  return f.record;
}

// What the file of a record holds now, as its record compares it: whether
// it answered (it was opened and is the file the record names) and was
// compared in time; its size, and its digest where it was read whole;
// whether it holds exactly the save's old content or its new one (byte
// for byte with the copy kept, by its digest where no copy is; whether
// with the copy itself, which only that proves kept elsewhere), a proper
// beginning of the new content, every byte of it (byte for byte with the
// new content kept; by the pieces' digests for a record of the third
// form, where only whole pieces prove it), or, for a save stopped as it
// put the old content back, of the old one. Each is compared only where
// the sizes allow it, and only as far as the first byte that differs.
// Found from the record and the file system alone: the only place that
// reads a record's file. Answered by a child process (look_bounded), as
// text: each field on a line of its own.
struct Look {
  bool reached = false, compared = false;
  Content now;
  bool holds_old = false, holds_new = false;
  bool holds_old_copy = false, holds_new_copy = false;
  bool begins_new = false, begins_old = false;
};

std::string look_text(const Look& look) {
  std::string flags;
  for (const bool flag : {look.reached, look.compared, look.holds_old, look.holds_new, look.holds_old_copy,
                          look.holds_new_copy, look.begins_new, look.begins_old})
    flags += flag ? '1' : '0';
  return flags + "\n" + std::to_string(look.now.size) + "\n" + look.now.digest;
}

std::optional<Look> look_from(std::string_view text) {
  const std::vector<std::string_view> parts = split(text, '\n');
  constexpr std::size_t kFlags = 8;
  if (parts.size() != 3 || parts[0].size() != kFlags ||
      parts[0].find_first_not_of("01") != std::string_view::npos)
    return std::nullopt;
  Look look;
  bool* const flags[kFlags] = {&look.reached,        &look.compared,       &look.holds_old,  &look.holds_new,
                               &look.holds_old_copy, &look.holds_new_copy, &look.begins_new, &look.begins_old};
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

// What the file open as fd, that of record r, holds as r compares it; its
// kept copies in the folder open as folder.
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
  if (r.step == Step::PuttingBack && size < r.old_content.size && old_copy)
    look.begins_old = begins_as_in(fd, old_copy.get());
  // Compared with what it held when it was first seen cut.
  if (r.seen.known() && size == r.seen.size && look.now.digest.empty()) look.now.digest = content_of(fd).digest;
  return look;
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

// The looks at the files of records, bounded in time: a file that does not
// answer within the limit could not be examined now; one that answered but
// was not compared within it could not be compared.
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

// What a file that holds what look found tells of the save of record r,
// which found_cut tells found the file as an earlier save cut it.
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
  if (r.step == Step::Written) return State::Whole;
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
  if (r.seen.known()) return now.size == r.seen.size && now.digest == r.seen.digest ? State::Cut : State::Changed;
  return look.begins_new ? State::Cut : State::Changed;
}

bool found_cut_alone(const Record& r) { return !r.previous_copy.empty(); }

// Whether a name is taken in the folder, by anything.
bool taken(int folder, const std::string& name) {
  struct stat st{};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

bool exists_in(int folder, const std::string& name) {
  struct stat st{};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Whether the copy name in the folder open as folder holds a proper
// beginning of the copy whole there, byte for byte (an empty one too).
bool begins_copy(int folder, const std::string& name, const std::string& whole) {
  const Fd part = open_kept(folder, name), of = open_kept(folder, whole);
  return part && of && size_of(part.get()) >= 0 && size_of(part.get()) < size_of(of.get()) &&
         begins_as_in(part.get(), of.get());
}

// Whether the save of r found its file as the save of before had cut it:
// it says so, or what it kept is what the file held when before's cut was
// seen, or a proper beginning, byte for byte, of before's new content (of
// its old one, for a save stopped as it put that back), an empty one too.
// A save of another version may have kept a beginning without a word.
bool found_cut_by(int folder, const Record& r, const Record& before) {
  if (found_cut_alone(r)) return true;
  if (r.old_content.known() && before.seen.known() && r.old_content == before.seen) return true;
  if (keeps_new(before) && begins_copy(folder, r.copy_name, new_copy_of(before))) return true;
  if (before.form == 3) {
    const Fd kept = open_kept(folder, r.copy_name);
    const Content c = kept ? content_of(kept.get(), before.new_content.piece) : Content{};
    if (c.known() && c.size < before.new_content.size && begins_as(c, before.new_content)) return true;
  }
  return before.step == Step::PuttingBack && begins_copy(folder, r.copy_name, before.copy_name);
}

// What the records of a file (in the order made) tell of its last save:
// the copy of the file's last whole content (each save's own old content,
// or, where it found the file cut by the save before it, that save's
// whole copy), and whether it found its file cut.
struct Chain {
  std::string whole;
  bool found_cut = false;
};

Chain chain_of(int folder, const std::vector<const Found*>& mine) {
  Chain chain;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    const Record& r = mine[i]->record;
    chain.found_cut = i == 0 ? found_cut_alone(r) : found_cut_by(folder, r, mine[i - 1]->record);
    if (!chain.found_cut) chain.whole = r.copy_name;
    else if (i == 0) chain.whole = r.previous_copy;
  }
  return chain;
}

// What the notice tells of a file whose records (in the order made) are
// mine, in state: every copy still kept of it, the newest first, and which
// of them holds its last whole content, which the last save's new content.
InterruptedSave notice_of(int folder, const fs::path& folder_path, const std::vector<const Found*>& mine,
                          InterruptedSave::State state, const Chain& chain) {
  const Record& last = mine.back()->record;
  InterruptedSave save;
  save.file = last.file;
  save.state = state;
  for (const Found* f : mine) save.records.push_back(f->name);
  if (!chain.whole.empty() && exists_in(folder, chain.whole)) save.whole_copy = folder_path / chain.whole;
  if (keeps_new(last) && exists_in(folder, new_copy_of(last))) save.new_copy = folder_path / new_copy_of(last);
  // Each save's copies, the newest save's first: its old content's, then
  // its new content's.
  for (auto f = mine.rbegin(); f != mine.rend(); ++f) {
    if (exists_in(folder, (*f)->record.copy_name)) save.kept_copies.push_back(folder_path / (*f)->record.copy_name);
    if (keeps_new((*f)->record) && exists_in(folder, new_copy_of((*f)->record)))
      save.kept_copies.push_back(folder_path / new_copy_of((*f)->record));
  }
  // The whole content an earlier save kept whose record is gone.
  if (!save.whole_copy.empty() &&
      std::find(save.kept_copies.begin(), save.kept_copies.end(), save.whole_copy) == save.kept_copies.end())
    save.kept_copies.push_back(save.whole_copy);
  return save;
}

// The copies named to the user by this process: no whole save of this
// process removes them (a save run again once its notice was shown would
// remove the copies the notice just named). Each is known by its name and
// by the file under it (its inode and its time of birth, else of its last
// change), so that another copy made under the name later is not.
std::mutex g_told_mutex;
std::set<std::string> g_told_copies;

std::string told_key(int folder, const std::string& name) {
  struct statx sx{};
  if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_CTIME | STATX_BTIME, &sx) != 0) return {};
  const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_ctime;
  return name + "/" + std::to_string(sx.stx_ino) + "/" + std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
}

void remember_told(int folder, const std::vector<fs::path>& copies) {
  const std::lock_guard lock(g_told_mutex);
  for (const fs::path& copy : copies)
    if (const std::string key = copy.empty() ? std::string() : told_key(folder, copy.filename().string()); !key.empty())
      g_told_copies.insert(key);
}

bool told_here(int folder, const std::string& copy) {
  const std::string key = told_key(folder, copy);
  const std::lock_guard lock(g_told_mutex);
  return !key.empty() && g_told_copies.contains(key);
}

// Why a kept copy may go.
enum class Because {
  FileHoldsIt,   // the file, looked at, holds exactly its content
  SavedWhole,    // the program saved that same file whole again (or its save was stopped once it was flushed whole)
  NeverWritten,  // its save was stopped while it kept its copies: the file was not touched, no notice tells it
};
enum class Which { Old, New };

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

// The name a record takes once the user was told of it: told, or told
// that its file could not be examined.
std::string told_name_of(const std::string& record, std::string_view suffix = kToldSuffix) {
  return std::string(base_of(record)) + std::string(suffix);
}

// Marks a record told. Where the user was told its file could not be
// examined, an untold record is marked so, and examined again at the next
// start; one told already stays told.
void mark_told(int folder, const Found& f, bool examined) {
  if (examined ? f.told && !f.unexamined : f.told) return;
  ::renameat(folder, f.name.c_str(), folder,
             told_name_of(f.name, examined ? kToldSuffix : kUnexaminedSuffix).c_str());
}

// Writes what the file held when it was first seen cut into the record,
// which keeps its time of writing: the records are ordered by it where
// the disk keeps no time of birth.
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

// The records of saves that no longer run, once those that a save
// stopped while it kept its copies left (the file untouched) are gone, and
// those whose copies the user removed: nothing of them is left to keep.
std::vector<Found> settled_records_in(int folder) {
  std::vector<Found> kept;
  for (Found& f : records_in(folder)) {
    if (f.record.step == Step::Copying) remove_copies(folder, f, Because::NeverWritten);
    remove_if_bare(folder, f);
    if (exists_in(folder, f.name)) kept.push_back(std::move(f));
  }
  return kept;
}

// Whether a file that holds what look found is one that record r knows
// the file by: the file is then the one it records.
bool known_by(const Record& r, const Look& look) {
  using State = InterruptedSave::State;
  const State state = state_of(r, look, found_cut_alone(r));
  return state != State::Changed && state != State::Unknown && state != State::Uncompared;
}

// The records of mine (in the order made) that are certainly of the file
// as it is now. Where the disk keeps no time of birth, a file deleted and
// made anew may take the inode of the one removed: a record whose kept
// content (its copy in the folder open as folder) is none that the record
// before it knows begins another file's records.
std::vector<const Found*> last_file_of(int folder, const std::vector<const Found*>& mine) {
  std::size_t from = 0;
  for (std::size_t i = 1; i < mine.size(); ++i) {
    const Record &r = mine[i]->record, &before = mine[i - 1]->record;
    if (!has_identity(r) || !has_identity(before) || r.identity.birth_seconds >= 0) continue;
    const Fd kept = open_kept(folder, r.copy_name);
    if (!kept || !known_by(before, look_in(before, kept.get(), folder))) from = i;
  }
  return {mine.begin() + static_cast<std::ptrdiff_t>(from), mine.end()};
}

// Whether the last save of a file, of record r, wrote it whole: its record
// says so (the save was stopped once it had flushed the new content).
bool written_whole(const Record& r) { return r.step == Step::Written; }

// The copies of a file of records mine (in the order made) that go where
// it is in state, as look found it: each only where look proves its
// content kept elsewhere. All of them (but those named to the user in
// this process) where the last save wrote the file whole; the last save's
// new content alone where the file holds it byte for byte but that save
// did not record it written (the old content then stays until the program
// saves the file whole); the last save's old content where the file holds
// it byte for byte and is not as an earlier save cut it. The decision of
// a notice, made once from the look that told it (going_by for its gate).
std::vector<InterruptedSave::Going> going_of(int folder, const fs::path& folder_path,
                                             const std::vector<const Found*>& mine, const Look& look,
                                             InterruptedSave::State state) {
  using State = InterruptedSave::State;
  std::vector<InterruptedSave::Going> going;
  const Found& last = *mine.back();
  const auto add = [&](const Found& f, Which which, bool file_holds_it) {
    if (which == Which::New && !keeps_new(f.record)) return;
    const std::string name = which == Which::New ? new_copy_of(f.record) : f.record.copy_name;
    if (exists_in(folder, name) && (file_holds_it || !told_here(folder, name)))
      going.push_back({folder_path / name, file_holds_it});
  };
  switch (state) {
    case State::Whole:
      if (!written_whole(last.record)) break;
      for (const Found* f : last_file_of(folder, mine)) {
        add(*f, Which::Old, false);
        add(*f, Which::New, false);
      }
      break;
    case State::HoldsNew:
      if (look.holds_new_copy) add(last, Which::New, true);
      break;
    case State::Untouched:
    case State::Restored:
      if (look.holds_old_copy) add(last, Which::Old, true);
      break;
    default:
      break;
  }
  return going;
}

// The gate of a notice's decision: of the copies of a file of records mine
// (in the order made), those going names go, each only where its reason
// still holds: the file, as look found it now, holds exactly that copy's
// content (the last save's copies alone are compared with it); or the last
// save wrote the file whole. No other copy goes.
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

// Whether what look found in a file is a content record r knows: its old
// content, its new one, a beginning of either that it proves, or what the
// file held when it was seen cut.
bool knows_content(const Record& r, const Look& look) {
  return look.holds_old || look.holds_new || look.begins_new || look.begins_old ||
         (r.seen.known() && look.now.size == r.seen.size && look.now.digest == r.seen.digest);
}

// The identities of the files that stood at the real path of key before
// the one open as fd (the file deleted and put back, a copy made over its
// place: another inode) whose last record knows what fd holds: their
// records are of this file now. Those of a file at that path that holds
// none of their contents (another file of that name; theirs moved
// elsewhere, a renamed folder) are not.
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
    if (knows_content(last, look_in(last, fd, folder))) earlier.push_back(last.identity);
  }
  return earlier;
}

// The records of the file that key keys among all, in the order they were
// made, with those of the files that stood at its path before it (ids).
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

// Removes the copies of the file that key keys (of saves that no longer
// run), with their records: the program saved that file whole. A key of
// no form (no file was there) removes those of the first forms of its path.
void remove_records_of(int folder, const Record& key) {
  const std::vector<Found> all = records_in(folder);
  for (const Found* f : last_file_of(folder, records_of(all, key))) remove_copies(folder, *f, Because::SavedWhole);
}

// Removes what saves that no longer run left in the folder while they
// began: records of saves stopped while they kept the old content (the
// file untouched, the copies not whole), with their copies; and records
// stopped before their first line was written whole (no copy is made
// before its record is on disk), once no save holds them and they are
// older than a save takes to write them. A name that a record names as
// its copy is a copy (of a file named as a record, kept by an earlier
// version), whatever it holds.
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

}  // namespace



namespace {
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
  earlier_files_ = earlier_files_at(folder_.get(), all, me, from);
  const std::vector<const Found*> mine = records_with(all, me, earlier_files_);
  const Content old_content = content_of(from);
  if (!old_content.known()) return false;
  if (!mine.empty()) {
    for (const Found* f : mine) order = std::max(order, f->record.order + 1);
    const Chain chain = chain_of(folder_.get(), mine);
    const Look look = look_in(mine.back()->record, from, folder_.get());
    // Where the disk keeps no time of birth, the records are of this file
    // only where they know what it holds.
    replaces_recorded_ = identity_.birth_seconds >= 0 || known_by(mine.back()->record, look);
    const InterruptedSave::State state = settle(folder_.get(), mine, look, chain.found_cut);
    // An empty file, or a beginning, is not the whole content.
    if ((state == InterruptedSave::State::Cut || state == InterruptedSave::State::Emptied ||
         state == InterruptedSave::State::PuttingBack) &&
        !chain.whole.empty() && exists_in(folder_.get(), chain.whole))
      previous_ = chain.whole;
  }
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
  const std::string self = std::to_string(::getpid());
  const std::string text = std::string(kRecordHeading) + "\n" + std::string(kStepWords[0].word) + "\n" +
                           content_field(old_content) + "\n" + content_field(new_content) + "\n" +
                           content_field(Content{}) + "\n" + identity_field(identity_) + "\n" + std::to_string(order) +
                           "\n" + this_host() + "\n" + this_boot() + "\n" + self + "\n" + start_of(self) + "\n" +
                           percent_encoded(name_) + "\n" + percent_encoded(previous_) + "\n" +
                           percent_encoded(file_.string());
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

bool KeptCopy::reached(Step step) {
  const auto word = std::find_if(kStepWords.begin(), kStepWords.end(), [&](const StepWord& w) { return w.step == step; });
  static_assert(std::all_of(kStepWords.begin(), kStepWords.end(),
                            [](const StepWord& w) { return w.word.size() == kStepSize; }));
  return write_all_at(record_.get(), word->word, static_cast<off_t>(kStepAt)) && ::fsync(record_.get()) == 0;
}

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

bool KeptCopy::put_back(int into, off_t size) const {
  return ::ftruncate(into, 0) == 0 && copy_content(copy_.get(), into, size) && ::ftruncate(into, size) == 0 &&
         ::fsync(into) == 0;
}

void KeptCopy::leave() { named_ = new_named_ = recorded_ = false; }

void KeptCopy::file_is_whole() {
  const KeepErrno keep;
  forget();
  // Every record of this file is of a save it has outlived now.
  Record me;
  me.identity = identity_;
  me.file = file_.string();
  if (folder_ && replaces_recorded_) remove_records_of(folder_.get(), me);
  // And those of the files that stood at its path before, whose contents
  // it held.
  for (const FileIdentity& id : earlier_files_) {
    me.identity = id;
    if (folder_) remove_records_of(folder_.get(), me);
  }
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

}  // namespace file_parts


std::vector<InterruptedSave> untold_interrupted_saves() {
  using namespace file_parts;
  const KeepErrno keep;
  std::vector<InterruptedSave> untold;
  const Fd folder = open_kept_copies();
  if (!folder) return untold;
  // A save stopped while it kept its copies left the file untouched:
  // nothing to tell, nothing to keep.
  remove_unfinished_records(folder.get());
  const std::vector<Found> all = records_in(folder.get());
  // Each file once, in the order its first untold record was made; also a
  // file the user was told could not be examined, where it can be now.
  std::vector<const Record*> keys;
  for (const Found& f : all)
    if ((!f.told || f.unexamined) &&
        std::none_of(keys.begin(), keys.end(), [&](const Record* key) { return same_file(*key, key_of(all, f)); }))
      keys.push_back(&key_of(all, f));
  std::vector<std::vector<const Found*>> files;
  std::vector<const Record*> last;
  for (const Record* key : keys) {
    files.push_back(records_of(all, *key));
    last.push_back(&files.back().back()->record);
  }
  // Their files examined all at once, none waited on longer than the limit.
  const std::vector<Look> looks = looks_at(last);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Chain chain = chain_of(folder.get(), files[i]);
    const InterruptedSave::State state = state_of(*last[i], looks[i], chain.found_cut);
    InterruptedSave save = notice_of(folder.get(), kept_copies_folder(), files[i], state, chain);
    save.going = going_of(folder.get(), kept_copies_folder(), files[i], looks[i], state);
    const bool untold_before = std::any_of(files[i].begin(), files[i].end(), [](const Found* f) { return !f->told; });
    if (untold_before || save.state != InterruptedSave::State::Unknown) untold.push_back(std::move(save));
  }
  return untold;
}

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

std::optional<InterruptedSave> interrupted_save_of_cut_file(const fs::path& file) {
  using namespace file_parts;
  using State = InterruptedSave::State;
  const KeepErrno keep;
  const fs::path folder_path = folder_of(file);
  const Fd in(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string name = file.filename().string();
  struct stat st{};
  Record key;
  if (!in || ::fstatat(in.get(), name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Its real path and identity, as a save of it records them.
  const fs::path real = final_target(file);
  if (real.empty()) return std::nullopt;
  const Fd real_in(::open(folder_of(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!real_in || !identity_at(real_in.get(), real.filename().string(), key.identity)) return std::nullopt;
  key.file = real_path_at(real_in.get(), folder_of(real), real.filename().string()).string();
  const Fd folder = open_kept_copies();
  if (!folder) return std::nullopt;
  const std::vector<Found> all = records_in(folder.get());
  const std::vector<const Found*> mine = records_of(all, key);
  if (mine.empty()) return std::nullopt;
  // A save that cut the file, or failed and could not put its old content
  // back; not one that had not touched it, nor one that wrote it whole.
  const Record& last = mine.back()->record;
  if (last.step != Step::Cut && last.step != Step::PuttingBack && last.step != Step::Emptied) return std::nullopt;
  const Chain chain = chain_of(folder.get(), mine);
  State state = State::Emptied;
  if (st.st_size != 0) {
    // Not where the file holds the save's old content or its new one
    // whole, nor where that cannot be known: the record of an earlier form
    // keeps neither, and a file not compared in time may hold either.
    if (!has_identity(last)) return std::nullopt;
    const Look look = looks_at({&last})[0];
    if (!look.reached || !look.compared || !look.now.known() || look.holds_old || look.holds_new) return std::nullopt;
    state = state_of(last, look, chain.found_cut);
  }
  InterruptedSave save = notice_of(folder.get(), kept_copies_folder(), mine, state, chain);
  if (save.whole_copy.empty() && save.new_copy.empty()) return std::nullopt;
  // Named to the user as the file is opened: no whole save of this process
  // removes them before he could take what he needs of them.
  remember_told(folder.get(), save.kept_copies);
  return save;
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
