// The calculation object loads the kernel from the program folder named by
// PELORN_PROGRAM_DIR; a runner that leaves it out gets this build's folder.
#include <cstdlib>

namespace {

const bool kPastaPrograma = [] {
  ::setenv("PELORN_PROGRAM_DIR", PELORN_TEST_PROGRAM_DIR, /*overwrite=*/0);
  return true;
}();

}  // namespace
