#pragma once
// What the status bar tells a user editing a row, where the row's own mouse
// rules are easy to miss: over an item's edge a drag changes its length; a
// drag that starts on an item not selected marks a range instead of moving
// the item; a marked range is what trimming cuts to. The hint follows the
// row's state after each mouse message; the row's behaviour is unchanged.
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline_ui {

enum class RowHint { kNone, kEdge, kRangeSweep, kRangeMarked };

// The hint for the row's state: kEdge while the pointer rests on an item's
// edge, kRangeSweep during a drag whose press fell on an unselected item,
// kRangeMarked while a range of some length stays marked after the release.
RowHint RowHintFor(const timeline::CCusCtrlTimeline& row, bool pressedUnselectedItem);
// Whether a left press at row x lands on an item that is not selected (the
// press that will mark a range rather than move the item).
bool PressLandsOnUnselectedItem(const timeline::CCusCtrlTimeline& row, int x);

// The status bar's text of a hint (UTF-8); "" for none.
const char* RowHintText(RowHint hint);
// The tool tip of a grayed "トリミング" entry: how to make it available.
inline constexpr const char* kTrimUnavailableTipUtf8 =
    "アイテムを選択し、そのアイテムにかかる範囲をドラッグで指定すると使えます";

}  // namespace korvel::timeline_ui
