// A file's content as the kept copies compare it; two open files compared.
#include "content.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pelorn::file_parts {
namespace {

// Reads up to size bytes of fd from at into buffer: fewer only at its end;
// below zero where a read fails.
ssize_t read_at(int fd, char* buffer, std::size_t size, off_t at) {
  // pread may return fewer bytes than asked before the end, so it loops; an interrupted read is
  // retried, and only a return of zero ends it short.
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

}  // namespace

// Reads with pread from offset 0, leaving the descriptor's own offset alone; each byte feeds the
// whole digest and, where piece is above zero, the digest of its piece. A failed read gives
// Content{}, which is unknown.
Content content_of(int fd, long long piece) {
  Digest digest, of_piece;
  Content content;
  content.piece = piece;
  long long in_piece = 0;
  // No record compares more pieces than a content is told by.
  const auto piece_ends = [&] {
    if (content.pieces.size() <= static_cast<std::size_t>(kMostPieces))
      content.pieces.push_back(of_piece.hex().substr(0, kPieceDigits));
    of_piece = Digest();
    in_piece = 0;
  };
  std::vector<char> buffer(1 << 16);
  long long size = 0;
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Content{};
    if (got == 0) break;
    digest.add(buffer.data(), static_cast<std::size_t>(got));
    for (ssize_t done = 0; piece > 0 && done < got;) {
      // A piece may end inside a read: with piece 4096, one read of 65536 bytes ends sixteen
      // pieces here.
      const long long take = std::min<long long>(piece - in_piece, got - done);
      of_piece.add(buffer.data() + done, static_cast<std::size_t>(take));
      in_piece += take;
      done += static_cast<ssize_t>(take);
      if (in_piece == piece) piece_ends();
    }
    size += got;
    at += got;
  }
  // A 5000-byte file with piece 4096 leaves 904 bytes here, and they become the shorter last
  // piece.
  if (in_piece > 0) piece_ends();
  content.size = size;
  content.digest = digest.hex();
  return content;
}

bool begins_as(const Content& part, const Content& whole) {
  if (!part.known() || !whole.known() || part.size > whole.size) return false;
  // Checking whole.piece first keeps a zero piece from dividing. A part of 5000 bytes with piece
  // 4096 fails here, since its last digest covers a partial piece.
  if (part.piece != whole.piece || whole.piece <= 0 || part.size % part.piece != 0) return false;
  // A part of 8192 bytes compares its two digests with whole's first two; an empty part compares
  // none and is a beginning.
  const auto whole_pieces = static_cast<std::size_t>(part.size / part.piece);
  if (part.pieces.size() < whole_pieces || whole.pieces.size() < whole_pieces) return false;
  return std::equal(part.pieces.begin(), part.pieces.begin() + static_cast<std::ptrdiff_t>(whole_pieces),
                    whole.pieces.begin());
}

bool begins_as_in(int fd, int whole, Digest* digest) {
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

bool torn_from(int fd, int whole, Digest& digest, bool* zeros_alone) {
  std::vector<char> mine(1 << 16), theirs(1 << 16);
  bool differs = false, zeros = true;
  for (off_t at = 0;;) {
    const ssize_t got = read_at(fd, mine.data(), mine.size(), at);
    if (got < 0) return false;
    if (got == 0) {
      // The differing tail is already proven zero, so zeros need only cover the matching start.
      if (zeros_alone) *zeros_alone = differs && zeros;
      return differs;
    }
    const auto n = static_cast<std::size_t>(got);
    std::size_t from = 0;
    // Whole is read only until the first difference; from is where the chunk parts from it. A
    // whole shorter than fd parts at its end, because the comparison stops at there.
    if (!differs) {
      const ssize_t there = read_at(whole, theirs.data(), n, at);
      if (there < 0) return false;
      while (from < static_cast<std::size_t>(there) && mine[from] == theirs[from]) ++from;
      differs = from < n;
      zeros = zeros && std::all_of(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(from),
                                   [](char c) { return c == 0; });
    }
    // From the first difference on, every byte must be zero: fd "ab\0\0" against "abcd" is torn,
    // but "ab\0x" is not. Later chunks keep from at 0.
    if (std::any_of(mine.begin() + static_cast<std::ptrdiff_t>(from), mine.begin() + got,
                    [](char c) { return c != 0; }))
      return false;
    digest.add(mine.data(), n);
    at += got;
  }
}

long long size_of(int fd) {
  struct stat st{};
  return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace pelorn::file_parts
