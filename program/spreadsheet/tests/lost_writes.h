// Writes lost on their way to a file, for the tests of the workbook: this
// fwrite stands in for the C library's for every caller in the program
// that includes this header (once, in one of its files). While armed, it
// drops some of the large block writes, into the library's own temporary
// files or into the workbook itself.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace pelorn::testing_lost_writes {

struct Perda {
  bool armada = false;
  bool sem_nome = true;          // the library's temporary files, else the workbook
  int vista = 0;                 // block writes seen while armed
  int primeira = 0, ultima = 0;  // those lost, counted from 1
};
inline Perda perda;

// The library reads its own temporary files back into the workbook: they
// are open for reading and writing, the workbook for writing only.
inline bool temporario_sem_nome(FILE* f) { return (::fcntl(::fileno(f), F_GETFL) & O_ACCMODE) == O_RDWR; }

}  // namespace pelorn::testing_lost_writes

extern "C" std::size_t fwrite(const void* dados, std::size_t tamanho, std::size_t n, FILE* f) {
  using pelorn::testing_lost_writes::perda;
  using pelorn::testing_lost_writes::temporario_sem_nome;
  using Fwrite = std::size_t (*)(const void*, std::size_t, std::size_t, FILE*);
  static const auto original = reinterpret_cast<Fwrite>(::dlsym(RTLD_NEXT, "fwrite"));
  if (perda.armada && tamanho * n >= 1024 && f != stdout && f != stderr && temporario_sem_nome(f) == perda.sem_nome) {
    ++perda.vista;
    if (perda.vista >= perda.primeira && perda.vista <= perda.ultima) {
      errno = ENOSPC;
      return 0;
    }
  }
  return original(dados, tamanho, n, f);
}

