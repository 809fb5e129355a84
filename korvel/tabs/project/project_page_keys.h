#pragma once
// The project page's controls by number and what its keys do: Enter acts on
// the focused control (a time field recalculates, a button runs and a button
// takes the focus), and while a number field has the focus the main frame's
// shortcuts stay away from the keys typed into it.
#include <optional>

#include "korvel/tabs/project/project_time_model.h"

namespace korvel::tabs::project_page {

// Buttons.
inline constexpr int kPrevCharacter = 1145;
inline constexpr int kNextCharacter = 1146;
inline constexpr int kLoadCharacter = 1239;
inline constexpr int kLoadCharacters = 1150;
inline constexpr int kDiscardCharacter = 1160;
inline constexpr int kSelectBgm = 1096;
inline constexpr int kDiscardBgm = 1115;
inline constexpr int kSelectVoice = 1097;
inline constexpr int kDiscardVoice = 1116;
inline constexpr int kCreateBpm = 1152;
// Number fields.
inline constexpr int kStartMinutes = 1105;
inline constexpr int kStartSeconds = 1103;
inline constexpr int kEndMinutes = 1106;
inline constexpr int kEndSeconds = 1104;
inline constexpr int kBpm = 1100;
inline constexpr int kBars = 1101;
inline constexpr int kBeatsPerBar = 1102;
inline constexpr int kFrameCount = 1077;
inline constexpr int kBgmStartFrame = 1076;
inline constexpr int kPositionX = 1107;
inline constexpr int kPositionZ = 1109;
inline constexpr int kDirection = 1110;
// Others.
inline constexpr int kFrameRate = 1075;
inline constexpr int kThumbnail = 1151;
inline constexpr int kCharacterGroup = 1210;
inline constexpr int kPlacementGroup = 1154;
inline constexpr int kBgmLabel = 1275;
inline constexpr int kVoiceLabel = 1276;

// The time field a control is, if any.
std::optional<TimeField> TimeFieldOfControl(int control);
// The control of a time field.
int ControlOfTimeField(TimeField field);

enum class EnterAction {
  kNothing,
  kTimeField,   // OnEnter of the control's time field
  kFrameRate,   // the shown frame rate applied
  kButton,      // the button's command, then the focus to focusAfter
};
struct EnterRoute {
  EnterAction action = EnterAction::kNothing;
  int focusAfter = 0;
};
// What Enter does with the control that has the focus.
EnterRoute RouteEnter(int focusedControl);
// True while the control keeps every key to itself (the number fields).
bool KeepsKeysFromShortcuts(int focusedControl);

}  // namespace korvel::tabs::project_page
