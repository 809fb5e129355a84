#pragma once
// Korvel's menu resources as tables: each popup is a list of entries (a
// command number 0 is a separator).

namespace korvel::res {

struct MenuEntry {
  int command;
  const char* textUtf8;
};

// Menu 602 "TAB_MENU": the first popup, offered by the timeline window's tabs.
constexpr int kTabMenuId = 602;
constexpr int kCmdDisableAllTimelines = 33040;
constexpr int kCmdEnableAllTimelines = 33041;
constexpr MenuEntry kTabMenuPopup[] = {
    {kCmdDisableAllTimelines, "全てのタイムラインを無効化"},
    {kCmdEnableAllTimelines, "全てのタイムラインを有効化"},
};

}  // namespace korvel::res
