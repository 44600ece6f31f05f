// The calculation object loads the kernel from the program folder named by
// PELORN_PROGRAM_DIR; a runner that leaves it out gets this build's folder.
#include <cstdlib>

#include "program/test_support/work_folder.h"

namespace {

const bool kPastaPrograma = [] {
  ::setenv("PELORN_PROGRAM_DIR", pelorn::test_support::kPastaDoPrograma, /*overwrite=*/0);
  return true;
}();

}  // namespace
