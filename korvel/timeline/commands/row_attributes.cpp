// The attribute commands of the item menu (face blink and gaze, camera look-at,
// relative distance and axis locks, lip mouth size, dance mirror, reverse,
// grips and properties), the selection commands, the row's disabled switch
// and the blend defaults that new dance items take from the toolbar.
#include <array>
#include <cstdio>
#include <string>

#include "korvel/timeline/commands/dance_property_port.h"
#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/commands/item_menu_ids.h"

namespace korvel::timeline {

namespace {

using namespace item_flags;
namespace cmd = item_command;

// Indexed by the look-at part, which is also the offset within a character's six commands;
// reordering would misname the steps.
constexpr std::array<const char*, 6> kBodyParts = {"顔", "胸", "腰", "左手", "右手", "足元"};
// Indexed by the stored grip value, where 0 is normal, although the menu lists normal last.
constexpr std::array<const char*, 4> kGripNames = {"通常", "TYPE1", "TYPE2", "TYPE3"};

// The common course of the face, camera and lip commands: change every
// selected item that change accepts, then (when any changed) name and
// record the step. An empty caption names nothing.
template <typename Change>
void ChangeSelected(CCusCtrlTimeline& row, const std::string& caption, Change change) {
  RowEditHost& edit = row.EditHost();
  bool any = false;
  // An item goes on the change list after change has run on it, and items that change refuses are
  // left out.
  for (DragItem* item : row.SelectedItems()) {
    if (!change(*item)) continue;
    row.GetChangeListForEdit().PushLive(item);
    row.SetPendingOperation(op_code::kItemChange);
    any = true;
  }
  // Leaving here keeps a command that touched nothing from adding a step to the history.
  if (!any) return;
  if (!caption.empty()) edit.SetPendingOperationName(caption);
  row.CommitChangeList(edit.History());
  edit.RefreshCurrentPositionKeepFocus();
}

template <typename Change>
void ChangeSelectedFlags(CCusCtrlTimeline& row, const std::string& caption, Change change) {
  // Reporting true for each item means that setting a flag an item already has still records a
  // step, as long as something is selected.
  ChangeSelected(row, caption, [&](DragItem& item) {
    change(item);
    return true;
  });
}

// The dance commands change the selected dance items and record a step even
// when none changed.
template <typename Change>
void ChangeDanceItems(CCusCtrlTimeline& row, const std::string& caption, Change change) {
  RowEditHost& edit = row.EditHost();
  for (DragItem* item : row.SelectedItems()) {
    // The kind is tested per item here, so the mirror, reverse and grip commands do not test the
    // row's kind themselves.
    if (item->m_Kind != kKindDance) continue;
    change(*item);
    row.GetChangeListForEdit().PushLive(item);
  }
  row.SetPendingOperation(op_code::kItemChange);
  edit.SetPendingOperationName(caption);
  row.CommitChangeList(edit.History());
  edit.UpdateTimelineGui();
}

bool AnySelectedHas(const CCusCtrlTimeline& row, uint32_t bit) {
  for (const DragItem* item : row.SelectedItems()) {
    if (item->m_Flags & bit) return true;
  }
  return false;
}

void ToggleAxis(CCusCtrlTimeline& row, uint32_t bit, const char* axis) {
  // Decided once, before the first item changes, so the whole selection goes the same way. If one
  // of two items has the lock, the first use clears both and the next sets both; asking inside the
  // loop could split them.
  const bool release = AnySelectedHas(row, bit);
  const std::string caption = std::string("視点の") + axis + (release ? "軸固定解除" : "軸固定");
  ChangeSelectedFlags(row, caption, [&](DragItem& item) {
    if (release) {
      item.m_Flags &= ~bit;
    } else {
      item.m_Flags |= bit;
    }
  });
}

// A fixed mouth size of percent (or the voice's "Wave" for -1).
void SetMouth(CCusCtrlTimeline& row, int percent) {
  // The flags are written first, outside the recorded change, so that each item already has both
  // its flag and its size when ChangeSelected puts it on the change list.
  for (DragItem* item : row.SelectedItems()) {
    if (percent < 0) {
      item->m_Flags &= ~kFixedMouth;
    } else {
      item->m_Flags |= kFixedMouth;
    }
  }
  row.FreeChangeList();
  // The wave setting stores 0 as the size and is told apart from a fixed 0 % by the missing
  // kFixedMouth flag alone.
  const float size = percent < 0 ? 0.0f : static_cast<float>(percent) / 100.0f;
  ChangeSelectedFlags(row, "口の大きさ変更", [&](DragItem& item) { item.m_MouthSize = size; });
}

// The default branch counts down in tens: 32994 gives 80 - 40 = 40 and 32998 gives 0. It does no
// range check, so the caller must filter first: 32988 would come out as 100.
int MouthPercentOf(int command) {
  switch (command) {
    case cmd::kMouthWave: return -1;
    case cmd::kMouth100: return 100;
    case cmd::kMouth90: return 90;
    default: return 80 - 10 * (command - cmd::kMouth80);  // 32990 .. 32998
  }
}

// Expects character 1..3 and part 0..5, as RunAttributeCommand works them out; part indexes the
// name table unchecked.
void LookAt(CCusCtrlTimeline& row, int character, int part) {
  char caption[64];
  std::snprintf(caption, sizeof caption, "注視点:キャラ%d%s", character, kBodyParts[static_cast<std::size_t>(part)]);
  const uint32_t bit = kLookAtCharacter1 << (character - 1);
  // The content-missing mark stays: a camera that is not there does not come
  // back because the view changed.
  ChangeSelectedFlags(row, caption, [&](DragItem& item) {
    item.m_LookAtPart = part;
    // Clearing the whole mask before setting the bit keeps an item looking at one character at
    // most.
    item.m_Flags = (item.m_Flags & ~kLookAtMask) | bit;
  });
}

void EditDanceProperties(CCusCtrlTimeline& row, ItemMenuPort& port) {
  const std::vector<DragItem*> selected = row.SelectedItems();
  DancePropertyEditor* editor = port.DanceProperties();
  if (selected.empty() || editor == nullptr) return;
  // Edits the first selected item even when more are selected.
  DragItem& item = *selected.front();
  const int start = PlainStart(item);
  // Searching from one tick before and one tick after the start keeps the item from being found as
  // its own neighbour. Either neighbour may be null at the ends of the row.
  DragItem* previous = row.TimelineItemAt(row.FindLastItemAtOrBefore(start - 1, true));
  DragItem* next = row.TimelineItemAt(row.FindFirstItemFrom(start + 1, true));
  // A refused or cancelled dialog leaves before anything is put on the change list, so no step is
  // recorded.
  if (!editor->EditDanceItem(DanceItemSetupFor(item, previous, next, row.GetTimeBase()))) return;
  RowEditHost& edit = row.EditHost();
  // The neighbours are handed to the dialog along with the item, so they are recorded in the same
  // step.
  for (DragItem* changed : {&item, previous, next}) {
    if (changed) row.GetChangeListForEdit().PushLive(changed);
  }
  row.SetPendingOperation(op_code::kItemChange);
  edit.SetPendingOperationName("プロパティ");
  row.CommitChangeList(edit.History());
  edit.RefreshCurrentPositionKeepFocus();
}

}  // namespace

// The result says whether the number belongs to these commands, not whether something changed: a
// face command on a camera row does nothing and still returns true.
bool RunAttributeCommand(CCusCtrlTimeline& row, int command, ItemMenuPort& port) {
  const int kind = row.GetKind();
  if (command >= cmd::kLookAtCharacter1 && command <= cmd::kLookAtCharacter3 + 5) {
    // Characters lie 7 numbers apart with 6 parts each. 33118 has offset 10, so character 10 / 7 +
    // 1 = 2 and part 10 % 7 = 3, the left hand.
    const int offset = command - cmd::kLookAtCharacter1;
    const int character = offset / 7 + 1;
    const int part = offset % 7;
    if (part > 5) return false;  // 33114 and 33121 are no entries
    if (kind == kKindCamera) LookAt(row, character, part);
    return true;
  }
  // The two excluded numbers lie inside the mouth range but are not mouth sizes; they fall through
  // to the switch and return false.
  if (command >= cmd::kMouthWave && command <= cmd::kMouth0 && command != 32988 && command != 32989) {
    if (kind == kKindLip) SetMouth(row, MouthPercentOf(command));
    return true;
  }
  if (command >= cmd::kLeftHandType1 && command <= cmd::kRightHandType1 + 3) {
    const bool left = command < cmd::kRightHandType1;
    // Undoes the menu's order, with normal in fourth place: 33223 gives 1, 33225 gives 3, and
    // 33226 gives 4 % 4 = 0.
    const int grip = (command - (left ? cmd::kLeftHandType1 : cmd::kRightHandType1) + 1) % 4;  // TYPE1..3, normal 0
    const std::string caption = std::string(left ? "左手" : "右手") + kGripNames[static_cast<std::size_t>(grip)];
    ChangeDanceItems(row, caption, [&](DragItem& item) { (left ? item.m_LeftHand : item.m_RightHand) = grip; });
    return true;
  }
  switch (command) {
    case cmd::kBlinkOn:
    case cmd::kBlinkOff:
    case cmd::kGazeOn:
    case cmd::kGazeOff: {
      if (kind != kKindFace) return true;
      const bool on = command == cmd::kBlinkOn || command == cmd::kGazeOn;
      const bool blink = command == cmd::kBlinkOn || command == cmd::kBlinkOff;
      const uint32_t bit = blink ? kBlink : kLookIntoCamera;
      // The caption of gaze off matches its twin's "カメラ目線する".
      const std::string caption = std::string(blink ? "瞬き" : "カメラ目線") + (on ? "する" : "しない");
      ChangeSelectedFlags(row, caption, [&](DragItem& item) {
        if (on) {
          item.m_Flags |= bit;
        } else {
          item.m_Flags &= ~bit;
        }
      });
      return true;
    }
    case cmd::kLookAtNormal:
      // The empty caption leaves the pending operation name as it is.
      if (kind == kKindCamera) ChangeSelectedFlags(row, "", [](DragItem& item) { item.m_Flags &= ~kLookAtMask; });
      return true;
    case cmd::kViewNormal:
      if (kind == kKindCamera) {
        ChangeSelectedFlags(row, "キャラと相対距離をとらない", [](DragItem& item) { item.m_Flags &= ~kRelativeDistance; });
      }
      return true;
    case cmd::kViewRelative:
      if (kind == kKindCamera) {
        ChangeSelected(row, "キャラと相対距離をとる", [](DragItem& item) {
          // Relative distance needs a character to look at, so items without one are skipped; if
          // none has one, no step is recorded.
          if ((item.m_Flags & kLookAtMask) == 0) return false;
          item.m_Flags |= kRelativeDistance;
          return true;
        });
      }
      return true;
    case cmd::kAxisX:
    case cmd::kAxisY:
    case cmd::kAxisZ:
      if (kind == kKindCamera) {
        // The commands and the flag bits both run X, Y, Z without gaps, so one offset serves both:
        // kAxisY gives 1 and kFixAxisX << 1. Moving either set breaks this.
        const int axis = command - cmd::kAxisX;
        ToggleAxis(row, kFixAxisX << axis, axis == 0 ? "X" : axis == 1 ? "Y" : "Z");
      }
      return true;
    case cmd::kAxisNone:
      if (kind == kKindCamera) {
        ChangeSelectedFlags(row, "視点の軸固定しない",
                            [](DragItem& item) { item.m_Flags &= ~(kFixAxisX | kFixAxisY | kFixAxisZ); });
      }
      return true;
    case cmd::kMirrorOn:
    case cmd::kMirrorOff: {
      const int on = command == cmd::kMirrorOn ? 1 : 0;
      ChangeDanceItems(row, on ? "左右反転ON" : "左右反転OFF", [&](DragItem& item) { item.m_Mirror = on; });
      return true;
    }
    case cmd::kReverseOn:
    case cmd::kReverseOff: {
      const int on = command == cmd::kReverseOn ? 1 : 0;
      ChangeDanceItems(row, on ? "逆再生ON" : "逆再生OFF", [&](DragItem& item) { item.m_Reverse = on; });
      return true;
    }
    case cmd::kProperty:
      if (kind == kKindDance) EditDanceProperties(row, port);
      return true;
    default:
      return false;
  }
}

// Compares starts only, so an item that begins earlier and runs across the position is selected.
// One starting exactly there is taken by neither this nor SelectAfterCurrent. Items already
// selected are not cleared here.
void SelectBeforeCurrent(CCusCtrlTimeline& row, int position) {
  for (int i = 0; i < row.GetItemCount(); ++i) {
    if (row.TimelineItemAt(i)->m_Start < position) row.SelectItemAt(i);
  }
  row.SetScrollPos(row.GetScrollPos());
}

void SelectAfterCurrent(CCusCtrlTimeline& row, int position) {
  for (int i = 0; i < row.GetItemCount(); ++i) {
    if (row.TimelineItemAt(i)->m_Start > position) row.SelectItemAt(i);
  }
  row.SetScrollPos(row.GetScrollPos());
}

void ToggleRowDisabled(CCusCtrlTimeline& row) {
  RowEditHost& edit = row.EditHost();
  // The flag flips first, and the operation code below is read from the new state: a row that was
  // enabled records kRowDisable.
  row.SetDisabled(!row.IsDisabled());
  row.FreeChangeList();
  row.SetPendingOperation(row.IsDisabled() ? op_code::kRowDisable : op_code::kRowEnable);
  // The step lists every item of the row, selected or not, because the switch affects them all.
  for (int i = 0; i < row.GetItemCount(); ++i) row.GetChangeListForEdit().PushLive(row.TimelineItemAt(i));
  row.CommitChangeList(edit.History());
  edit.UpdateTimelineGui();
}

}  // namespace korvel::timeline
