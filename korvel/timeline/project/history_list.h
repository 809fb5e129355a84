#pragma once
// The history list's rows without the window: one row per history record
// (operation and content, UTF-8), the row of the current record, and the
// caption that replaces the operation of the next row added. The list only
// mirrors the history; the steps are the main frame's. No Qt.
#include <string>
#include <vector>

namespace korvel::timeline {

struct HistoryListRow {
  std::string operation;
  std::string content;
  int record = 0;  // the history record the row stands for
};

class HistoryListModel {
 public:
  // The first row, the new project's record.
  static constexpr const char* kFirstOperation = "新規作成";

  HistoryListModel() { Reset(); }

  // One row ("新規作成", "", 0), current row 0, no pending caption.
  void Reset();
  // The row for record index: the rows from index on go first (the redo
  // rows the new record replaces), then the row is added with the pending
  // caption in place of operation when one is set; it becomes the current
  // row and the caption is used up. Returns the new row's position.
  int AddHistoryEntry(const std::string& operation, const std::string& content, int index);
  // Removes the rows from start to the end.
  void TruncateHistory(int start);
  // Removes one row; the rows after it stand for one record less.
  void RemoveRow(int row);
  // Makes row current; false (nothing changes) when there is no such row.
  bool SelectHistoryRow(int row);
  void SetPendingOperationName(std::string name) { m_pending = std::move(name); }

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  const HistoryListRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
  int CurrentRow() const { return m_current; }
  const std::string& PendingOperationName() const { return m_pending; }

 private:
  std::vector<HistoryListRow> m_rows;
  int m_current = 0;
  std::string m_pending;
};

// The keys that move the list's selection and so ask for the history jump
// (Page Up, Page Down, End, Home, Up, Down as virtual-key codes).
bool IsHistoryJumpKey(int virtualKey);

}  // namespace korvel::timeline
