/*
 * Routes message boxes to one process-wide handler, guarded by a mutex, and answers for the user
 * when none is installed.
 */
#include "platform/os/message_box.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/os/cp932.h"

namespace os {
namespace {

std::mutex g_mutex;
std::shared_ptr<MessageBoxHandler> g_handler;

}  // namespace

int FirstButtonOf(unsigned flags) {
  // The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 4 and so IDYES.
  switch (flags & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

int ShowMessageBox(std::string_view textCp932, std::string_view titleCp932, unsigned flags) {
  std::shared_ptr<MessageBoxHandler> handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied under the lock but called after it, so a handler may open another box or replace
    // itself without deadlock.
    handler = g_handler;
  }
  if (handler && *handler) return (*handler)(textCp932, titleCp932, flags);
  std::string line = Cp932ToUtf8(titleCp932) + ": " + Cp932ToUtf8(textCp932) + "\n";
  std::fputs(line.c_str(), stderr);
  return FirstButtonOf(flags);
}

int ShowMessageBoxUtf8(std::string_view textUtf8, std::string_view titleUtf8, unsigned flags) {
  return ShowMessageBox(Utf8ToCp932Shown(textUtf8), Utf8ToCp932Shown(titleUtf8), flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  auto next = handler ? std::make_shared<MessageBoxHandler>(std::move(handler)) : nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<MessageBoxHandler> previous = std::move(g_handler);
  g_handler = std::move(next);
  // Copied, not moved, because another thread may still be running the old handler.
  return previous ? *previous : MessageBoxHandler();
}

}  // namespace os
