// The records of the kept copies, of every form, read and written: their
// names, their fields and the checks a record read passes, the copies
// they name (kept_records.cpp).
#pragma once

#include <sys/types.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "content.h"
#include "descriptors.h"
#include "identity.h"
#include "kept_copy.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

constexpr std::string_view kRecordSuffix = ".registro";
constexpr std::string_view kToldSuffix = ".registro-avisado";
// A record whose file the user was told could not be examined: it is
// examined again at each start, and told once its state can be known.
constexpr std::string_view kUnexaminedSuffix = ".registro-nao-examinado";
// The present records are the fourth form's under a heading that no
// version before reads: they act on the records they read alone (their
// copies go by their own rules, which the present ones do not keep to: a
// copy the user changed, a file saved through a second name, a new file
// saved under a moved file's name), and delete as unfinished only a record
// of no more bytes than a heading, which no record written whole is. The
// heading changes again with any change of what a record's fields make
// the program remove. A record of an earlier form that this version marks
// with a step of its own (a failed save saved whole since, a file no
// longer at its path) is no record to those versions either: they leave
// its copies.
constexpr std::string_view kRecordHeading = "pelorn-conteudo-anterior 6";
// The new content a save writes, kept beside its copy of the old one
// until the save ends: the copy's name and this.
constexpr std::string_view kNewSuffix = ".novo";
// The endings of a record's name. No kept copy's name ends with one:
// every version reads a name of a record's ending as a record, and may
// take one of few bytes for a record left unfinished.
constexpr std::array<std::string_view, 3> kRecordSuffixes = {kRecordSuffix, kToldSuffix, kUnexaminedSuffix};

// Writes text at at in the file open as fd (by its position: a record is
// written where a file's own writes may fail).
bool write_all_at(int fd, std::string_view text, off_t at);

// The name of the kept copy of the file name: when and by which save it
// was kept, then the file's own name (its end, where it is long, so that
// its extension stays), without the characters that no name should show.
std::string kept_copy_name(const std::string& name);

// The hexadecimal digits of a content's digest, as a record writes it.
constexpr std::size_t kDigestDigits = 64;

// The most a record is read up to: every record written is read back.
constexpr std::size_t kMostRecordSize = 32 * 1024;

// Whether text is a decimal number of one to most digits, leading zeros
// allowed (the fixed-width fields).
bool is_digits(std::string_view text, std::size_t most);

bool is_hex(std::string_view text);

// The parts of text between single separators: its lines, a field's words.
std::vector<std::string_view> split(std::string_view text, char separator);

// A record, read as untrusted: bounded, its fields checked. The first two
// forms (no contents, no identity) name the file by the text of its path;
// the third keeps the digests of the new content's pieces, the fourth
// and after the new content itself, in its copy's name and kNewSuffix.
struct Record {
  int form = 6;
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
bool has_identity(const Record& r);

// Whether a record's save kept the new content beside the old one.
bool keeps_new(const Record& r);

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
std::vector<std::string> names_in(int folder, std::initializer_list<std::string_view> suffixes);

// A record's name less its suffix: the name of the one copy it may name
// (and of that copy's new content, with kNewSuffix).
std::string_view base_of(std::string_view record);

// The records of saves that no longer run in the folder open as folder:
// the user's own regular files only, in the order they were made. The time
// a record was made is kept in the same sense by every form and every
// version (its time of birth, which a rename keeps; else its last write,
// which only its own save makes), unlike the numbers each version gave
// the records it could read; records made within the clock's step come in
// the order their saves numbered them. A record that names a copy other
// than its own (of its name less its suffix) is no save's: it is not read.
std::vector<Found> records_in(int folder);

Fd open_folder(const fs::path& folder);

Fd open_kept_copies();

// The name of the copy of the new content a save keeps beside its copy of
// the old one (the fourth form and after).
std::string new_copy_of(const Record& r);

// Opens a copy kept in the kept copies' folder for reading: a regular file
// of the user's, never through a link.
Fd open_kept(int folder, const std::string& name);

// Whether a name is taken in the folder, by anything.
bool taken(int folder, const std::string& name);

// Whether a regular file of that name is in the folder.
bool exists_in(int folder, const std::string& name);

// The two copies a record names: of its save's old content, of its new one.
enum class Which { Old, New };

// The name a record takes once the user was told of it: told, or told
// that its file could not be examined.
std::string told_name_of(const std::string& record, std::string_view suffix = kToldSuffix);

// Writes what the file held when it was first seen cut into the record,
// which keeps its time of writing: the records are ordered by it where
// the disk keeps no time of birth.
void record_seen(int folder, const Found& f, const Content& now);

// Whether the last save of a file, of record r, wrote it whole: its record
// says so (the save was stopped once it had flushed the new content).
bool written_whole(const Record& r);

// The text of a record of the present form that says r (its form aside).
std::string record_text(const Record& r);

// Writes the step reached into the record open as record, flushed. False,
// with errno, where it cannot.
bool write_step(int record, Step step);

}  // namespace pelorn::file_parts
