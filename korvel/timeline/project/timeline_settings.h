#pragma once
// The values of the "その他の設定" dialog without the dialog: the editing
// options it shows and writes back through the project state, and the
// description of the option group under the mouse. No Qt.
#include <array>
#include <vector>

#include "korvel/timeline/project/edit_data.h"

namespace korvel::timeline {

struct TimelineSettingsValues {
  int beatGuideMode = 0;  // 1 beats only, 2 beats added, anything else none
  bool snap = false;
  std::array<bool, 3> snapKinds{};  // front, back, selection
  bool preview = true;
  bool backup = true;
  bool saveConfirm = true;
};

// The options as the dialog shows them.
TimelineSettingsValues ReadTimelineSettings(const CEditData& edit);
// Writes the values into the project state and the registry under keyPath
// ("DrawTempo", "StickTempo", ...); true when the live preview went from off
// to on, so that the caller rebuilds the runtime tracks.
bool ApplyTimelineSettings(CEditData& edit, const TimelineSettingsValues& values, const char* keyPath);

// The dialog's five option groups, top to bottom.
inline constexpr int kSettingsGroupCount = 5;
// The description of group g (0..4, UTF-8).
const char* SettingsGroupDescription(int group);
// The group whose box spans the y strictly inside its top and bottom, -1
// between the boxes (only the vertical position counts).
struct GroupSpan {
  int top = 0;
  int bottom = 0;
};
int SettingsGroupAt(const std::vector<GroupSpan>& groups, int y);

}  // namespace korvel::timeline
