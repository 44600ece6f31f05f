// The screen tests need a QApplication; the offscreen platform unless the
// environment names another (also when the tests are listed: no display is
// needed). The boxes and lists are read as the program reads them.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/desktop/line_edit_reading.h"
#include "platform/desktop/list_reading.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  pelorn::read_line_edits_whole();
  pelorn::read_lists_with_choice();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
