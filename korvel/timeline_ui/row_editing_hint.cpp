/*
 * Reads a row's drag state, trim edge and range into one hint, and maps that hint to its text; the
 * press test answers the question RowHintFor takes as its flag.
 */
#include "korvel/timeline_ui/row_editing_hint.h"

#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline_ui {

RowHint RowHintFor(const timeline::CCusCtrlTimeline& row, bool pressedUnselectedItem) {
  const int state = row.GetDragState();
  if (state == 0 && row.GetTrimEdge() != -1 && row.GetEdgeItem() != nullptr) return RowHint::kEdge;
  if (state == 1 && pressedUnselectedItem) return RowHint::kRangeSweep;
  // Equal ends, say 40 and 40, are a plain click with no length, so no hint shows.
  if (state == 0 && row.IsRangeActive() && row.GetClickTime() != row.GetRangeEnd()) return RowHint::kRangeMarked;
  return RowHint::kNone;
}

bool PressLandsOnUnselectedItem(const timeline::CCusCtrlTimeline& row, int x) {
  // The header's last pixel, x equal to its width, still counts as header; over a trim edge the
  // press resizes.
  if (x <= timeline::kRowHeaderWidth || row.GetTrimEdge() != -1) return false;
  const int hit = row.HitTestTicks(row.TimeAtX(x), 0);
  return hit != -1 && row.IsItemSelected(hit) == 0;
}

const char* RowHintText(RowHint hint) {
  switch (hint) {
    case RowHint::kEdge: return "ドラッグするとアイテムの長さが変わります（ダンス・エフェクト・カメラは速さも変わります）";
    case RowHint::kRangeSweep:
      return "選択していないアイテムの上のドラッグは範囲の指定です。アイテムを動かすには、クリックで選択してからドラッグします";
    case RowHint::kRangeMarked:
      return "範囲を指定しました。範囲にかかるアイテムを選択すると、右クリックの「トリミング」で範囲の外を切り落とせます";
    case RowHint::kNone: break;
  }
  return "";
}

}  // namespace korvel::timeline_ui
