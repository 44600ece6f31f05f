// One message-box function for every screen and library.
//
// Order of handling:
//  1. PELORN_MSGBOX_LOG=<file> set: the box appends one line "title|text"
//     to that file and is answered from PELORN_MSGBOX_ANSWER=yes,no,...
//     (one answer per box, in order; when the list runs out, the box's
//     default button).
//  2. A handler installed by the program (the Qt message box).
//  3. Otherwise the box is written to standard error and gets its default.
#pragma once

#include <string>
#include <string_view>

namespace pelorn {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
  std::string title;
  std::string text;  // UTF-8
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  int default_button = 0;  // 0 = first button of the set
};

using MessageHandler = MsgAnswer (*)(const MessageRequest&);

// The caption of a box that brings no title of its own (the desktop's
// default caption): the program sets its own title here at start.
void set_default_caption(std::string_view caption);

// Installs the handler for the process (the program and every library it
// loads share it); returns the one it replaces.
MessageHandler set_message_handler(MessageHandler handler) noexcept;
// Installs handler only where the process has none yet; answers whether it
// did. A library the program loads keeps the program's own so.
bool set_message_handler_if_none(MessageHandler handler) noexcept;

MsgAnswer message_box(const MessageRequest& request);
MsgAnswer message_box(std::string_view title, std::string_view text, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, int default_button = 0);

// The answer a button set gives by default (its default_button-th button).
MsgAnswer default_answer(MsgButtons buttons, int default_button) noexcept;

}  // namespace pelorn
