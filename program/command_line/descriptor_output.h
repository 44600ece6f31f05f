// The command's standard output as a stream that fails with the system's
// reason. The C library's stream keeps a failed write's error to itself and
// may only report it later, when the reason is gone; this one writes to the
// descriptor itself, so a failed write fails the stream with `errno` set.
#pragma once

#include <array>
#include <streambuf>

namespace pelorn::planilha {

class SaidaPorDescritor : public std::streambuf {
 public:
  explicit SaidaPorDescritor(int descritor);
  ~SaidaPorDescritor() override;
  SaidaPorDescritor(const SaidaPorDescritor&) = delete;
  SaidaPorDescritor& operator=(const SaidaPorDescritor&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool descarrega();

  int descritor_;
  bool falhou_ = false;
  std::array<char, 64 * 1024> buffer_{};
};

}  // namespace pelorn::planilha
