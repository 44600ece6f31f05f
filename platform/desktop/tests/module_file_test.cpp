#include "platform/desktop/module_file.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pelorn {
namespace {

int local_function() { return 1; }

TEST(ModuleFileName, NamesTheFileThatHoldsAnAddress) {
  EXPECT_EQ(module_file_name(reinterpret_cast<const void*>(&local_function)), "desktop_tests");
  EXPECT_EQ(module_file_name(reinterpret_cast<const void*>(&std::fopen)).rfind("libc.so", 0), 0u);
  EXPECT_EQ(module_file_name(nullptr), "");
  int on_the_stack = 0;
  EXPECT_EQ(module_file_name(&on_the_stack), "");
}

}  // namespace
}  // namespace pelorn
