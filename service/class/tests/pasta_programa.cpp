// The kernel library is found in the program folder, which the test runner
// names in PELORN_PROGRAM_DIR; when a runner leaves it out, the program
// folder of this build.
#include <cstdlib>

namespace {
const bool pasta_definida = [] {
  setenv("PELORN_PROGRAM_DIR", PELORN_TEST_PROGRAM_DIR, /*overwrite=*/0);
  return true;
}();
}  // namespace
