/*
 * Takes over a set of copied entries, zeroes their keys and leaves the remembered first start as
 * it was.
 */
#include "korvel/timeline/items/timeline_clipboard.h"

#include <utility>

namespace korvel::timeline {

void TimelineClipboard::Fill(int kind, std::vector<DragItemEntry> entries, int wholeRow) {
  m_entries = std::move(entries);
  for (DragItemEntry& entry : m_entries) entry.key = 0;
  m_kind = kind;
  m_count = static_cast<int>(m_entries.size());
  m_wholeRow = wholeRow;
}

}  // namespace korvel::timeline
