// A file's identity and the chain of its records.
#include "kept_chain.h"

#include <string>
#include <vector>

#include "content.h"
#include "descriptors.h"

namespace pelorn::file_parts {
namespace {

// Whether a record's identity alone knows its file: a lasting inode and a
// time of birth. A file system that gives no lasting inode (a share
// through FUSE numbers its files anew as it likes) is recorded with inode
// 0; one that keeps no time of birth gives a removed file's inode to the
// next file made: either file is known by its disk and path besides.
bool known_by_identity(const Record& r) {
  return has_identity(r) && r.identity.inode != 0 && r.identity.birth_seconds >= 0;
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

}  // namespace

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
  const bool by_id = a.fsid != 0 && b.fsid != 0, lasting = a.inode != 0 && b.inode != 0;
  return (by_id ? a.fsid == b.fsid : !lasting || a.device == b.device) && a.inode == b.inode &&
         a.birth_seconds == b.birth_seconds && a.birth_nanoseconds == b.birth_nanoseconds;
}

bool same_disk(const FileIdentity& a, const FileIdentity& b) {
  return a.fsid != 0 && b.fsid != 0 ? a.fsid == b.fsid : a.device == b.device;
}

bool same_file(const Record& a, const Record& b) {
  if (has_identity(a) != has_identity(b)) return false;
  if (!has_identity(a)) return a.file == b.file;
  if (!known_by_identity(a) || !known_by_identity(b)) return same_identity(a.identity, b.identity) && a.file == b.file;
  return same_identity(a.identity, b.identity);
}

bool of_file(const Record& r, const Record& key) {
  if (!has_identity(r)) return r.file == key.file;
  return same_file(r, key);
}

std::vector<const Found*> records_of(const std::vector<Found>& all, const Record& key) {
  std::vector<const Found*> mine;
  for (const Found& f : all)
    if (of_file(f.record, key)) mine.push_back(&f);
  return mine;
}

const Record& key_of(const std::vector<Found>& all, const Found& f) {
  if (has_identity(f.record)) return f.record;
  for (auto other = all.rbegin(); other != all.rend(); ++other)
    if (has_identity(other->record) && other->record.file == f.record.file) return other->record;
  return f.record;
}

bool found_cut_alone(const Record& r) { return !r.previous_copy.empty(); }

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

}  // namespace pelorn::file_parts
