#include "korvel/timeline/rows/row_slide.h"

#include <algorithm>
#include <vector>

#include "korvel/timeline/rows/row_snap.h"

namespace korvel::timeline {

namespace {

// The plain starts and ends of a row's items in list order, and which of
// them move in a push from a range.
struct SlideTable {
  std::vector<TargetItem> items;
};

SlideTable PlainTable(const CCusCtrlTimeline& row, bool skipSelected) {
  SlideTable table;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const DragItem* item = row.TimelineItemAt(i);
    if (skipSelected && item->m_Selected) continue;
    const int start = PlainStart(*item);
    table.items.push_back({i, start, start + row.ItemLength(item), 0});
  }
  return table;
}

// The push of a range: every entry from the first that starts at or after
// start is marked; each marked entry that begins before the running end
// moves right to it, and its end becomes the running end.
void PushFromRange(SlideTable& table, int start, int end) {
  bool marking = false;
  for (TargetItem& entry : table.items) {
    if (entry.start >= start) marking = true;
    entry.mark = marking ? 1 : 0;
  }
  int running = end;
  for (TargetItem& entry : table.items) {
    if (!entry.mark) continue;
    if (entry.start < running) {
      const int by = running - entry.start;
      entry.start += by;
      entry.end += by;
    }
    running = entry.end;
  }
}

}  // namespace

void TimelineItemSlide(CCusCtrlTimeline& row) {
  const int n = row.GetItemCount();
  if (n == 0) return;
  std::vector<TargetItem> table;
  for (int i = 0; i < n; ++i) {
    const DragItem* item = row.TimelineItemAt(i);
    table.push_back({i, item->m_Start, item->m_Start + row.ItemLength(item), 0});
  }
  bool overlaps = false;
  for (int i = 0; i < n && !overlaps; ++i) {
    for (int j = i + 1; j < n && !overlaps; ++j) {
      overlaps = table[i].start < table[j].end && table[j].start < table[i].end;
    }
  }
  if (overlaps) {
    const TargetItem last = table.back();
    for (int i = 0; i + 1 < n; ++i) {
      if (table[i].start <= last.end && table[i].end > last.start) table[i].mark = 1;
    }
    // The new item goes before the first item that starts at or after it.
    table.pop_back();
    const auto at = std::find_if(table.begin(), table.end(), [&](const TargetItem& e) { return e.start >= last.start; });
    table.insert(at, last);
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (!table[i].mark) continue;
      int running = table[i].end;
      for (std::size_t j = i + 1; j < table.size(); ++j) {
        if (table[j].start < running) {
          const int by = running - table[j].start;
          table[j].start += by;
          table[j].end += by;
        }
        running = table[j].end;
      }
    }
    TimelineChangeList& list = row.GetChangeListForEdit();
    for (const TargetItem& entry : table) {
      DragItem* item = row.TimelineItemAt(entry.index);
      item->m_Start = entry.start;
      item->m_ListIndex = entry.index;
      list.PushLive(item);
    }
  }
  row.NormalizeLine();
}

void TimelineItemSlide(CCusCtrlTimeline& row, int start, int end) {
  if (row.GetItemCount() == 0) return;
  SlideTable table = PlainTable(row, false);
  PushFromRange(table, start, end);
  const int f = row.GetTimeBase().TicksPerFrame();
  TimelineChangeList& list = row.GetChangeListForEdit();
  RowEditHost& edit = row.EditHost();
  for (const TargetItem& entry : table.items) {
    DragItem* item = row.TimelineItemAt(entry.index);
    const int before = item->m_Start;
    item->m_Start = static_cast<int32_t>(entry.start - item->m_Speed * item->m_TrimIn);
    const int plain = PlainStart(*item);
    item->m_Start += CeilTo(plain, f) - plain;
    if (item->m_Start == before) continue;
    if (row.GetKind() == kKindCamera) edit.RelinkItemFades(row, *item);
    item->m_ListIndex = entry.index;
    list.PushLive(item);
  }
}

int TimelineItemOverEnd(const CCusCtrlTimeline& row, int start, int length, bool skipSelected) {
  // The answer is what the push from the range would do, so that the
  // question matches the room that is then made.
  SlideTable table = PlainTable(row, skipSelected);
  PushFromRange(table, start, start + length);
  const int projectLength = row.GetHost().ProjectLength();
  return std::any_of(table.items.begin(), table.items.end(),
                     [&](const TargetItem& e) { return e.mark && e.end > projectLength; })
             ? 1
             : 0;
}

int TimelineAskShift(RowEditHost& host, int mode, bool plain) {
  if (mode < 0 || mode > 4) return 2;
  return host.AskInsertQuestion(mode, plain);
}

}  // namespace korvel::timeline
