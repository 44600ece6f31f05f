// A file's identity and the chain of its records: which records are of one
// file, and which copy holds its last whole content (kept_chain.cpp).
#pragma once

#include <string>
#include <vector>

#include "identity.h"
#include "kept_records.h"

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// Whether two identities are of one file: the file system's own id (which
// stays where a disk is mounted again: another device number each time, a
// disk plugged again, a share, btrfs), the device only where the file
// system gives no id and the file a lasting inode; the inode and the time
// of birth. A file of no lasting inode (a share through FUSE, whose
// device number a mount may change) is known by its path besides: its
// disk's number is not compared.
bool same_identity(const FileIdentity& a, const FileIdentity& b);

// Whether two identities are of files on one disk: the file system's own
// id where both have one, else the device.
bool same_disk(const FileIdentity& a, const FileIdentity& b);

// Whether two records key one file: by its identity alone, whatever path
// reached it (a folder renamed, a share mounted elsewhere, a link), where
// it has a lasting inode and a time of birth; else by its identity and the
// real path (another file of that name and inode is not it); the first
// forms, which know no identity, by the path alone.
bool same_file(const Record& a, const Record& b);

// Whether record r is of the file that key keys: the records of the first
// forms of its path are taken in by the records of the present form.
bool of_file(const Record& r, const Record& key);

// The records of the file that key keys among all, in the order they were
// made.
std::vector<const Found*> records_of(const std::vector<Found>& all, const Record& key);

// The record that keys the file of f among all: f, or, for a record of the
// first forms, the newest record of the present form of its path, whose
// file takes it in.
const Record& key_of(const std::vector<Found>& all, const Found& f);

// Whether the save of r says it found its file cut: its record names the
// copy of the file's last whole content that an earlier save kept.
bool found_cut_alone(const Record& r);

// What the records of a file (in the order made) tell of its last save:
// the copy of the file's last whole content (each save's own old content,
// or, where it found the file cut by the save before it, that save's
// whole copy), and whether it found its file cut.
struct Chain {
  std::string whole;
  bool found_cut = false;
};

Chain chain_of(int folder, const std::vector<const Found*>& mine);

}  // namespace pelorn::file_parts
