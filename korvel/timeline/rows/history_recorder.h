#pragma once
// What the rows hand their edits to: the timeline window's history recorder,
// which turns a row's change list into one undo step (snapshots with a
// caption, the automatic backup, the runtime tracks). The rows only call it;
// the edit history implements it. The recorder reads the entries during the
// call and keeps none of the pointers.
#include <vector>

#include "korvel/timeline/items/change_list.h"

namespace korvel::timeline {

// Pending operation codes of a row's change list, and the history's captions.
namespace op_code {
inline constexpr int kNone = -1;
inline constexpr int kItemDelete = 0;    // "アイテム削除"
inline constexpr int kItemAdd = 1;       // "アイテム追加"
inline constexpr int kItemInsert = 2;    // "アイテム挿入"
inline constexpr int kItemMove = 3;      // "アイテム移動"
inline constexpr int kItemChange = 4;    // "アイテム変更"
inline constexpr int kRowDelete = 5;     // "タイムライン削除"
inline constexpr int kRowAdd = 6;        // "タイムライン追加"
inline constexpr int kRowEnable = 7;     // "タイムライン有効"
inline constexpr int kRowDisable = 8;    // "タイムライン無効"
inline constexpr int kWholeRowUpdate = 9;  // "タイムライン全更新"
}  // namespace op_code

// The history's operation word of a code (0..29, UTF-8): the row codes above,
// then the project page's; empty for the codes without one.
const char* HistoryOperationWord(int code);

class TimelineHistoryRecorder {
 public:
  virtual ~TimelineHistoryRecorder() = default;

  // One undo step for one row: its key (panel index x 10 + row index), its
  // change list, the operation code and the value (the rows pass 1).
  virtual void RecordTimelineHistoryForItem(int key, const ChangeList& list, int opCode, int value) = 0;
  // One undo step over several rows: one change list per key.
  virtual void RecordTimelineHistory(const std::vector<int>& keys, const std::vector<ChangeList>& lists,
                                     int opCode, int value) = 0;
  // One undo step for a row without an item list (a row added or removed).
  virtual void RecordTimelineHistoryForLine(int key, int opCode, int value) = 0;
};

}  // namespace korvel::timeline
