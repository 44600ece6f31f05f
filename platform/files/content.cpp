// A file's content as the kept copies compare it.
#include "content.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace pelorn::file_parts {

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
      const long long take = std::min<long long>(piece - in_piece, got - done);
      of_piece.add(buffer.data() + done, static_cast<std::size_t>(take));
      in_piece += take;
      done += static_cast<ssize_t>(take);
      if (in_piece == piece) piece_ends();
    }
    size += got;
    at += got;
  }
  if (in_piece > 0) piece_ends();
  content.size = size;
  content.digest = digest.hex();
  return content;
}

bool begins_as(const Content& part, const Content& whole) {
  if (!part.known() || !whole.known() || part.size > whole.size) return false;
  if (part.piece != whole.piece || whole.piece <= 0 || part.size % part.piece != 0) return false;
  const auto whole_pieces = static_cast<std::size_t>(part.size / part.piece);
  if (part.pieces.size() < whole_pieces || whole.pieces.size() < whole_pieces) return false;
  return std::equal(part.pieces.begin(), part.pieces.begin() + static_cast<std::ptrdiff_t>(whole_pieces),
                    whole.pieces.begin());
}

}  // namespace pelorn::file_parts
