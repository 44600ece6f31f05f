// The kernel is loaded from the program folder. The test runner names it in
// PELORN_PROGRAM_DIR; a runner that leaves it out gets this build's folder.
#include <cstdlib>

namespace {
const bool pasta_definida = [] {
  setenv("PELORN_PROGRAM_DIR", PELORN_TEST_PROGRAM_DIR, /*overwrite=*/0);
  return true;
}();
}  // namespace
