// Test helper for the program as the start-up wires it: the offscreen
// platform unless the runner names another, the kernel from this build's
// program folder unless the runner names one, and one QApplication for the
// whole test program.
#pragma once

#include <cstdlib>

#include <QApplication>

#include "program/test_support/work_folder.h"
#include "qt_test_env.h"

namespace pelorn::shell::test_support {

inline const bool kProgramaInteiro = [] {
  ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  ::setenv("PELORN_PROGRAM_DIR", pelorn::test_support::kPastaDoPrograma, /*overwrite=*/0);
  ::testing::AddGlobalTestEnvironment(new AmbienteQt);
  return true;
}();

// Lets the posted checks and queued calls run.
inline void assenta() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace pelorn::shell::test_support
