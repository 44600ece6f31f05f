#include "platform/messages.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/texts.h"

namespace pelorn {
namespace {

std::atomic<MessageHandler> g_handler{nullptr};
std::mutex g_log_mutex;
std::size_t g_answers_used = 0;  // guarded by g_log_mutex
std::mutex g_caption_mutex;
std::string g_default_caption;  // guarded by g_caption_mutex

std::vector<MsgAnswer> buttons_of(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
  }
  return {MsgAnswer::Ok};
}

bool parse_answer(std::string_view word, MsgAnswer& out) {
  static constexpr struct { std::string_view word; MsgAnswer answer; } kWords[] = {
      {"OK", MsgAnswer::Ok},       {"CANCEL", MsgAnswer::Cancel}, {"YES", MsgAnswer::Yes},
      {"NO", MsgAnswer::No},       {"RETRY", MsgAnswer::Retry},   {"ABORT", MsgAnswer::Abort},
      {"IGNORE", MsgAnswer::Ignore},
  };
  for (const auto& w : kWords)
    if (equals_no_case(trim_blanks(word), w.word)) { out = w.answer; return true; }
  return false;
}

// The n-th answer of PELORN_MSGBOX_ANSWER, if there is one.
bool scripted_answer(std::size_t n, MsgAnswer& out) {
  const char* list = std::getenv("PELORN_MSGBOX_ANSWER");
  if (!list) return false;
  std::string_view rest(list);
  for (std::size_t i = 0;; ++i) {
    const auto comma = rest.find(',');
    const std::string_view word = rest.substr(0, comma);
    if (i == n) return parse_answer(word, out);
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

MessageHandler set_message_handler(MessageHandler handler) noexcept { return g_handler.exchange(handler); }

bool set_message_handler_if_none(MessageHandler handler) noexcept {
  MessageHandler none = nullptr;
  return g_handler.compare_exchange_strong(none, handler);
}

void set_default_caption(std::string_view caption) {
  std::lock_guard lock(g_caption_mutex);
  g_default_caption = caption;
}

MsgAnswer default_answer(MsgButtons buttons, int default_button) noexcept {
  const auto set = buttons_of(buttons);
  if (default_button < 0 || static_cast<std::size_t>(default_button) >= set.size()) return set.front();
  return set[static_cast<std::size_t>(default_button)];
}

MsgAnswer message_box(const MessageRequest& request) {
  MessageRequest r = request;
  if (r.title.empty()) {
    std::lock_guard lock(g_caption_mutex);
    r.title = g_default_caption;
  }
  const MsgAnswer fallback = default_answer(r.buttons, r.default_button);
  if (const char* log = std::getenv("PELORN_MSGBOX_LOG"); log && *log) {
    std::lock_guard lock(g_log_mutex);
    std::ofstream(log, std::ios::app) << r.title << '|' << r.text << '\n';
    MsgAnswer a;
    const auto set = buttons_of(r.buttons);
    if (scripted_answer(g_answers_used++, a))
      for (MsgAnswer b : set)
        if (a == b) return a;
    return fallback;
  }
  if (MessageHandler h = g_handler.load()) return h(r);
  std::fprintf(stderr, "%s: %s\n", r.title.c_str(), r.text.c_str());
  return fallback;
}

MsgAnswer message_box(std::string_view title, std::string_view text, MsgIcon icon, MsgButtons buttons,
                      int default_button) {
  return message_box(MessageRequest{std::string(title), std::string(text), icon, buttons, default_button});
}

}  // namespace pelorn
