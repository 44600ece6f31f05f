// What of a file a save keeps (its access), read from the file replaced
// and given to the new one (platform/files.h).
#pragma once

#include <sys/acl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace pelorn::file_parts {

struct AclFree {
  void operator()(void* p) const { ::acl_free(p); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

// What of a file a save keeps: its permissions, owner and group, its
// access list (ACL) and its extended attributes.
struct Access {
  struct stat st{};
  Acl acl;  // an access list beyond the permissions, when the file has one
  std::vector<std::pair<std::string, std::string>> attributes;
  bool attributes_unread = false;  // some may not be read: only a write in place keeps them
};

// The access of the file name in folder. False, with errno, when its
// access list or its attributes cannot be read: the new file would lose them.
bool access_of(int folder, const std::filesystem::path& folder_path, const std::string& name, Access& access);

enum class Given { Yes, OnlyInPlace, No };

// Gives the new file open as fd the access of the file it replaces:
// OnlyInPlace where only the file itself can keep it (see file_access.cpp).
Given give_access(int fd, const Access& access);

}  // namespace pelorn::file_parts
