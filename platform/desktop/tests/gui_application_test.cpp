#include "platform/desktop/gui_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

namespace pelorn {
namespace {

TEST(GuiApplicationGuard, MakesAnOffscreenApplicationOnlyWhenThereIsNone) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  {
    GuiApplicationGuard guard;
    EXPECT_TRUE(guard.ready());
    EXPECT_TRUE(guard.owns_application());
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
  }
  EXPECT_EQ(QCoreApplication::instance(), nullptr);  // gone with the guard
  {
    GuiApplicationGuard again;  // a second one in the same process
    EXPECT_TRUE(again.ready());
  }
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  {
    QGuiApplication app(argc, argv);
    GuiApplicationGuard guard;
    EXPECT_TRUE(guard.ready());
    EXPECT_FALSE(guard.owns_application());
  }
  {
    QCoreApplication core(argc, argv);
    GuiApplicationGuard guard;
    EXPECT_FALSE(guard.ready());  // a non-GUI application cannot paint
  }
}

}  // namespace
}  // namespace pelorn
