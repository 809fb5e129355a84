/*
 * Keeps the list's rows in step with the history by index. A new entry cuts the rows from its
 * index on, takes any waiting caption and becomes current; removing a row renumbers those behind
 * it. Row position and record number are separate values.
 */
#include "korvel/timeline/project/history_list.h"

#include <algorithm>

namespace korvel::timeline {

void HistoryListModel::Reset() {
  m_rows.clear();
  m_pending.clear();
  m_current = 0;
  AddHistoryEntry(kFirstOperation, "", 0);
}

int HistoryListModel::AddHistoryEntry(const std::string& operation, const std::string& content, int index) {
  index = std::max(index, 0);
  if (index < RowCount()) TruncateHistory(index);
  // A record past the end takes the next free row.
  const int at = std::min(index, RowCount());
  // The row keeps the index it was given even when it lands lower: with 3 rows, index 9 goes to
  // row 3 with record 9.
  m_rows.insert(m_rows.begin() + at, HistoryListRow{m_pending.empty() ? operation : m_pending, content, index});
  m_current = at;
  m_pending.clear();
  return at;
}

void HistoryListModel::TruncateHistory(int start) {
  if (start < 0) start = 0;
  if (start < RowCount()) m_rows.erase(m_rows.begin() + start, m_rows.end());
}

void HistoryListModel::RemoveRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  m_rows.erase(m_rows.begin() + row);
  for (std::size_t r = static_cast<std::size_t>(row); r < m_rows.size(); ++r) --m_rows[r].record;
  // With row 0 removed and row 3 current, 2 keeps the same entry selected.
  if (m_current >= row && m_current > 0) --m_current;
}

bool HistoryListModel::SelectHistoryRow(int row) {
  if (row < 0 || row >= RowCount()) return false;
  m_current = row;
  return true;
}

bool IsHistoryJumpKey(int virtualKey) {
  switch (virtualKey) {
    case 0x21:  // Page Up
    case 0x22:  // Page Down
    case 0x23:  // End
    case 0x24:  // Home
    case 0x26:  // Up
    case 0x28:  // Down
      return true;
    default:
      return false;
  }
}

}  // namespace korvel::timeline
