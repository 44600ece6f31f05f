// Reading and writing whole: a file read up to a limit, a text written
// whole, a content copied, a plain decimal number recognised (plain_io.cpp).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// Reads the file open as fd from where it stands, at most limit bytes and
// one more: what it read, which is longer than limit where the file is;
// nothing where a read fails.
std::optional<std::string> read_up_to(int fd, std::size_t limit);

// Writes the whole of text to fd from where it stands. False, with errno,
// where it cannot.
bool write_all(int fd, std::string_view text);

// Whether text is a plain decimal number, of at most most_digits digits.
bool is_number(std::string_view text, std::size_t most_digits);

// Copies size bytes of from, from its start, to the start of into; to a
// new file by its own position.
bool copy_content(int from, int into, off_t size, bool new_file = false);

}  // namespace pelorn::file_parts
