#include "descriptor_output.h"

#include <unistd.h>

#include <cerrno>

namespace pelorn::planilha {

SaidaPorDescritor::SaidaPorDescritor(int descritor) : descritor_(descritor) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

SaidaPorDescritor::~SaidaPorDescritor() { descarrega(); }

// Writes what the buffer holds; after a failure nothing more is written and
// `errno` holds the failed write's reason.
bool SaidaPorDescritor::descarrega() {
  if (falhou_) return false;
  const char* p = pbase();
  while (p < pptr()) {
    const ssize_t n = ::write(descritor_, p, static_cast<std::size_t>(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      falhou_ = true;
      return false;
    }
    p += n;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

SaidaPorDescritor::int_type SaidaPorDescritor::overflow(int_type c) {
  if (!descarrega()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int SaidaPorDescritor::sync() { return descarrega() ? 0 : -1; }

}  // namespace pelorn::planilha
