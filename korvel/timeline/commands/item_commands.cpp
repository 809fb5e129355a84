// Where a command of the row context menu goes: the row runs the blend,
// trimming, row speed, attribute, selection and disabled commands itself; the
// item speed commands name the step and go on to the panel the row stands
// in, which applies them to all its rows; delete, cut and the
// select-before/after commands are that panel's.
#include "korvel/timeline/commands/item_commands.h"

#include "engine/package/data_file.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline/commands/item_menu_state.h"
#include "korvel/timeline/commands/row_edits.h"

namespace korvel::timeline {

namespace {

namespace cmd = item_command;

// The screen-fade kinds of the camera popup and their types.
int FadeTypeOf(int command) {
  constexpr int kKinds[][2] = {{33273, 1}, {33259, 2},  {33260, 3},  {33263, 4},  {33264, 5}, {33265, 6},
                               {33267, 7}, {33268, 8}, {33269, 9}, {33270, 10}, {33272, 11}};
  for (const auto& kind : kKinds) {
    if (kind[0] == command) return kind[1];
  }
  return 0;
}

const char* ItemSpeedDetail(int command) {
  switch (command) {
    case cmd::kSpeed25: return "再生速度設定:25%";
    case cmd::kSpeed50: return "再生速度設定:50%";
    case cmd::kSpeed200: return "再生速度設定:200%";
    case cmd::kLengthInitial: return "再生速度設定:初期値";
    default: return nullptr;  // the panel names the ratio it asks for
  }
}

void RunItemSpeedCommand(CCusCtrlTimeline& row, int command, ItemMenuPort& port) {
  RowEditHost& edit = row.EditHost();
  row.FreeChangeList();
  row.SetPendingOperation(op_code::kItemChange);
  if (const char* detail = ItemSpeedDetail(command)) edit.SetPendingOperationName(detail);
  if (ItemMenuPanel* panel = port.ParentPanel(row)) {
    panel->RunPanelCommand(command, port);
  } else {
    // A row without a panel changes and records itself.
    switch (command) {
      case cmd::kSpeed25: ApplyItemSpeed25(row); break;
      case cmd::kSpeed50: ApplyItemSpeed50(row); break;
      case cmd::kSpeed200: ApplyItemSpeed200(row); break;
      case cmd::kLengthInitial: ApplyItemLengthInitial(row); break;
      default: {
        const int percent = port.AskSpeedPercent(1, kSpeedDialogInitial, kSpeedDialogMaximum, kSpeedDialogMinimum);
        if (percent == kSpeedDialogCancelled) break;
        ApplyItemSpeedFactor(row, percent / 100.0);
      }
    }
    if (!row.GetChangeListForEdit().Empty()) {
      row.SetPendingOperation(op_code::kItemChange);
      row.CommitChangeList(edit.History());
    } else {
      row.FreeChangeList();
      row.SetPendingOperation(op_code::kNone);
    }
  }
  row.NormalizeLine();
  edit.RefreshCurrentPositionKeepFocus();
}

void RunRowSpeedCommand(CCusCtrlTimeline& row, int command, ItemMenuPort& port) {
  double ratio = 1.0;
  switch (command) {
    case cmd::kRowSpeed25: ratio = 0.25; break;
    case cmd::kRowSpeed50: ratio = 0.5; break;
    case cmd::kRowSpeed200: ratio = 2.0; break;
    default: {
      const int percent = port.AskSpeedPercent(0, kSpeedDialogInitial, kSpeedDialogMaximum, kSpeedDialogMinimum);
      if (percent == kSpeedDialogCancelled) return;
      ratio = percent / 100.0;
    }
  }
  RunRowSpeedChange(row, ratio);
}

}  // namespace

ItemMenuPanel* ItemMenuPort::ParentPanel(const CCusCtrlTimeline& row) const { return Panel(row.GetCategory()); }

bool ItemMenuPort::DataFileReadable(const std::string& pathCp932) const {
  // One byte through the loader says it can read the file; nothing is kept.
  char byte = 0;
  return LoadDataFileInto(pathCp932.c_str(), &byte, 1, nullptr) == S_OK;
}

bool RunItemMenuCommand(CCusCtrlTimeline& row, int command, ItemMenuPort& port) {
  RowEditHost& edit = row.EditHost();
  int target = 0;
  int fixed = 0;
  int type = 0;
  if (BlendStyleOfCommand(command, &target, &fixed, &type)) {
    SetBlendStyle(row, target, fixed, type, port);
    return true;
  }
  if (const int fade = FadeTypeOf(command)) {
    if (row.GetKind() == kKindCamera) edit.FadeOn(row, fade);
    return true;
  }
  switch (command) {
    case cmd::kApplyBlends:
      if (row.GetKind() != kKindDance) return true;
      ApplyBlends(row, port);
      row.CommitChangeList(edit.History());
      edit.RefreshCurrentPositionKeepFocus();
      return true;
    case cmd::kRemoveBlends: RemoveBlends(row); return true;
    case cmd::kTrim: TrimItem(row); return true;
    case cmd::kTrimLeft: TrimLeftItem(row); return true;
    case cmd::kTrimRight: TrimRightItem(row); return true;
    case cmd::kTrimBoth: TrimBothItems(row); return true;
    case cmd::kSpeed25:
    case cmd::kSpeed50:
    case cmd::kSpeed200:
    case cmd::kSpeedInput:
    case cmd::kLengthInitial:
      RunItemSpeedCommand(row, command, port);
      return true;
    case cmd::kRowSpeed25:
    case cmd::kRowSpeed50:
    case cmd::kRowSpeed200:
    case cmd::kRowSpeedInput:
      RunRowSpeedCommand(row, command, port);
      return true;
    case cmd::kSelectAll: SelectAllRowItems(row); return true;
    case cmd::kDisable: ToggleRowDisabled(row); return true;
    case cmd::kDelete:
    case cmd::kCut:
    case cmd::kSelectBefore:
    case cmd::kSelectAfter:
      if (ItemMenuPanel* panel = port.ParentPanel(row)) panel->RunPanelCommand(command, port);
      return true;
    default:
      return RunAttributeCommand(row, command, port);
  }
}

}  // namespace korvel::timeline
