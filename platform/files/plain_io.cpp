// Reading and writing whole.
#include "plain_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace pelorn::file_parts {

// Reads into a buffer one byte longer than limit, so that a file longer than limit comes back as
// exactly limit+1 bytes: with limit 4096, a 10000-byte file gives 4097.
std::optional<std::string> read_up_to(int fd, std::size_t limit) {
  std::string text(limit + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A failure other than an interrupt drops whatever was already read.
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // End of file breaks early; the buffer is cut to the bytes actually read.
  text.resize(got);
  return text;
}

bool write_all(int fd, std::string_view text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write of zero bytes would otherwise return false with no errno set.
      if (put == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool is_number(std::string_view text, std::size_t most_digits) {
  // A leading zero is refused, so "007", and "0" itself, are not numbers.
  return !text.empty() && text.size() <= most_digits && text.front() != '0' &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool copy_content(int from, int into, off_t size, bool new_file) {
  std::vector<char> buffer(1 << 16);
  // Reads with pread at an offset, so the position of from never moves.
  for (off_t at = 0; at < size;) {
    const ssize_t got =
        ::pread(from, buffer.data(), std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(size - at)), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // the file shrank meanwhile
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const std::size_t left = static_cast<std::size_t>(got - done);
      const ssize_t put =
          new_file ? ::write(into, buffer.data() + done, left) : ::pwrite(into, buffer.data() + done, left, at + done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        if (put == 0) errno = EIO;
        return false;
      }
      done += put;
    }
    at += got;
  }
  return true;
}

}  // namespace pelorn::file_parts
