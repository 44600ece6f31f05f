// Entry point of every GoogleTest program: sets the environment the tests
// expect when the runner did not (the program folder, the offscreen Qt
// platform), then runs the tests.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("PELORN_PROGRAM_DIR", PELORN_TEST_PROGRAM_DIR, /*overwrite=*/0);
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
