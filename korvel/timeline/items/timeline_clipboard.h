#pragma once
// TimelineClipboard: the timeline window's one item clipboard. Item copy
// fills it with copies of a row's selected items, row copy with every item
// of a row; the paste commands read it back into rows of the same kind. The
// entries own their text and event attachments; refilling or clearing the
// clipboard frees them. Kind, count and flags stay after a clear, as the
// menus only look at whether there are entries.
#include <vector>

#include "korvel/timeline/items/drag_item.h"

namespace korvel::timeline {

class TimelineClipboard {
 public:
  int Kind() const { return m_kind; }
  int Count() const { return m_count; }
  // The start of entry 0 (ticks), as item copy left it.
  int FirstStart() const { return m_firstStart; }
  // 0 when filled by item copy, 1 by row copy.
  int WholeRow() const { return m_wholeRow; }
  bool HasEntries() const { return !m_entries.empty(); }
  const std::vector<DragItemEntry>& Entries() const { return m_entries; }

  // Replaces the entries (each key 0); count follows them.
  void Fill(int kind, std::vector<DragItemEntry> entries, int wholeRow);
  void SetFirstStart(int start) { m_firstStart = start; }
  // Frees the entries; kind, count and flags are left as they are.
  void TimelineClearClipboard() { m_entries.clear(); }

  // Whether a paste into a row of this kind is refused: no entries, a row
  // copy, or items of another kind.
  bool IsPasteBlocked(int rowKind) const { return !HasEntries() || m_wholeRow != 0 || m_kind != rowKind; }

 private:
  int m_kind = 0;
  int m_count = 0;
  int m_firstStart = 0;
  int m_wholeRow = 0;
  std::vector<DragItemEntry> m_entries;
};

}  // namespace korvel::timeline
