/*
 * Two constant tables tie control numbers to time fields and buttons to their focus after Enter,
 * and linear searches over them answer the page's key questions. RouteEnter tries the time fields
 * first, then the frame rate, then the buttons. It only describes the action and runs nothing
 * itself.
 */
#include "korvel/tabs/project/project_page_keys.h"

#include <array>
#include <utility>

namespace korvel::tabs::project_page {
namespace {

// Both lookups read this table, so a new field needs its row here; a missing row would be
// zero-filled and match control 0.
constexpr std::array<std::pair<int, TimeField>, kTimeFieldCount> kTimeControls = {{
    {kStartMinutes, TimeField::kStartMinutes},
    {kStartSeconds, TimeField::kStartSeconds},
    {kEndMinutes, TimeField::kEndMinutes},
    {kEndSeconds, TimeField::kEndSeconds},
    {kBpm, TimeField::kBpm},
    {kBars, TimeField::kBars},
    {kFrameCount, TimeField::kFrameCount},
    {kBeatsPerBar, TimeField::kBeatsPerBar},
    {kBgmStartFrame, TimeField::kBgmStartFrame},
}};

// Each button and the button that has the focus after Enter ran it: a
// discard leaves it on its choosing button.
constexpr std::array<std::pair<int, int>, 9> kButtonFocus = {{
    {kPrevCharacter, kPrevCharacter},
    {kNextCharacter, kNextCharacter},
    {kLoadCharacter, kLoadCharacter},
    {kDiscardCharacter, kLoadCharacter},
    {kSelectBgm, kSelectBgm},
    {kDiscardBgm, kSelectBgm},
    {kSelectVoice, kSelectVoice},
    {kDiscardVoice, kSelectVoice},
    {kCreateBpm, kCreateBpm},
}};

}  // namespace

std::optional<TimeField> TimeFieldOfControl(int control) {
  for (const auto& [id, field] : kTimeControls)
    if (id == control) return field;
  return std::nullopt;
}

int ControlOfTimeField(TimeField field) {
  for (const auto& [id, f] : kTimeControls)
    if (f == field) return id;
  return 0;
}

EnterRoute RouteEnter(int focusedControl) {
  // The optional is tested, not its value, so kStartMinutes counts although its enumerator is 0.
  if (TimeFieldOfControl(focusedControl)) {
    // Enter in the music start field does nothing.
    if (focusedControl == kBgmStartFrame) return {};
    return {EnterAction::kTimeField, 0};
  }
  if (focusedControl == kFrameRate) return {EnterAction::kFrameRate, 0};
  // Discarding a character (1160) returns focus 1239, the load button; a button without a row
  // falls through to kNothing.
  for (const auto& [button, focus] : kButtonFocus)
    if (button == focusedControl) return {EnterAction::kButton, focus};
  return {};
}

bool KeepsKeysFromShortcuts(int focusedControl) {
  return TimeFieldOfControl(focusedControl).has_value() || focusedControl == kPositionX ||
         focusedControl == kPositionZ || focusedControl == kDirection;
}

}  // namespace korvel::tabs::project_page
