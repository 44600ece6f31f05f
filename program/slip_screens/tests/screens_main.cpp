// The screen tests need a QApplication; the offscreen platform unless the
// environment names another. The boxes are read as the program reads them.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/desktop/line_edit_reading.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  pelorn::read_line_edits_whole();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
