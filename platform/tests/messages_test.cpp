#include "platform/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pelorn {
namespace {

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Messages, LoggedAndAnsweredInOrder) {
  const auto log =
      std::filesystem::temp_directory_path() / ("pelorn-msgbox-test." + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(log);
  setenv("PELORN_MSGBOX_LOG", log.c_str(), 1);
  setenv("PELORN_MSGBOX_ANSWER", "no,yes,retry", 1);
  EXPECT_EQ(message_box("Cálculo", "21004 - erro", MsgIcon::Exclamation, MsgButtons::YesNo), MsgAnswer::No);
  EXPECT_EQ(message_box("T", "second", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
  // "retry" is not a button of an OK box: the default answers.
  EXPECT_EQ(message_box("T", "third", MsgIcon::None, MsgButtons::Ok), MsgAnswer::Ok);
  // The list ran out: the default button (the second, No) answers.
  EXPECT_EQ(message_box("T", "fourth", MsgIcon::None, MsgButtons::YesNo, 1), MsgAnswer::No);
  EXPECT_EQ(read_all(log), "Cálculo|21004 - erro\nT|second\nT|third\nT|fourth\n");
  unsetenv("PELORN_MSGBOX_LOG");
  unsetenv("PELORN_MSGBOX_ANSWER");
  std::filesystem::remove(log);
}

TEST(Messages, InstalledHandlerAnswersWithoutLog) {
  unsetenv("PELORN_MSGBOX_LOG");
  static std::string seen;
  auto previous = set_message_handler([](const MessageRequest& r) {
    seen = r.title + "|" + r.text;
    return MsgAnswer::Cancel;
  });
  EXPECT_EQ(message_box("A", "b", MsgIcon::None, MsgButtons::OkCancel), MsgAnswer::Cancel);
  EXPECT_EQ(seen, "A|b");
  set_message_handler(previous);
  EXPECT_EQ(message_box("A", "b", MsgIcon::None, MsgButtons::OkCancel), MsgAnswer::Ok);
}

// A box without a title of its own carries the program's default caption,
// in the log as on the screen.
TEST(Messages, UntitledBoxCarriesTheDefaultCaption) {
  unsetenv("PELORN_MSGBOX_LOG");
  static std::string seen;
  auto previous = set_message_handler([](const MessageRequest& r) {
    seen = r.title;
    return MsgAnswer::Ok;
  });
  set_default_caption("Programa");
  message_box("", "sem título");
  EXPECT_EQ(seen, "Programa");
  message_box("Cálculo", "com título");
  EXPECT_EQ(seen, "Cálculo");
  set_default_caption("");
  set_message_handler(previous);
}

}  // namespace
}  // namespace pelorn
