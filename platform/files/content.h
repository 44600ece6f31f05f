// A file's content as the kept copies compare it: its size, its SHA-256
// digest and those of its pieces; two open files compared byte for byte
// (digest.cpp, content.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// SHA-256 of what is added, for comparing contents by their digests.
class Digest {
 public:
  Digest();
  void add(const void* data, std::size_t size);
  // The digest of all that was added, in 64 lowercase hexadecimal digits.
  std::string hex();

 private:
  void block(const unsigned char* data);
  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> pending_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

// A file's content as the kept copies' records compare it: its size and
// digest (a size below zero where it is not known); and, where asked for,
// the digests of its pieces of piece bytes (the first 16 hexadecimal
// digits of each, the last piece shorter), which tell whether a file cut
// short as it was written from its start holds a beginning of it.
struct Content {
  long long size = -1;
  std::string digest;
  long long piece = 0;
  std::vector<std::string> pieces;
  bool known() const { return size >= 0; }
  bool operator==(const Content& other) const { return size == other.size && digest == other.digest; }
};

// The pieces of a content that the records of an earlier form tell by
// their digests: whole pages, at most kMostPieces of them.
constexpr long long kPage = 4096;
constexpr long long kMostPieces = 256;
// The hexadecimal digits of a piece's digest that tell it.
constexpr std::size_t kPieceDigits = 16;

// The content of the file open as fd, read from its start to its end,
// with the digests of its pieces where piece is given; unknown where a
// read fails.
Content content_of(int fd, long long piece = 0);

// Whether part is a beginning of whole as the digests of their pieces
// prove it: part is of whole pieces (or empty), each the same as whole's.
bool begins_as(const Content& part, const Content& whole);

// Whether every byte the file open as fd holds is the byte at its place
// in the file open as whole: the file holds a beginning of it (an empty
// file, of any). The first byte that differs ends the comparison. Where
// digest is given, every byte read of fd is added to it.
bool begins_as_in(int fd, int whole, Digest* digest = nullptr);

// Whether the file open as fd holds the bytes of the file open as whole
// up to a byte that differs, and from there zeros alone to its end: torn,
// as a power cut leaves a file whose size reached the disk before the
// rest of its bytes did (a file that never differs is a beginning, not
// torn). Every byte read of fd is added to digest. Where zeros_alone is
// given, it tells whether a torn file holds zeros alone, from its start.
bool torn_from(int fd, int whole, Digest& digest, bool* zeros_alone = nullptr);

// The size of the file open as fd; below zero where it cannot be known.
long long size_of(int fd);

}  // namespace pelorn::file_parts
