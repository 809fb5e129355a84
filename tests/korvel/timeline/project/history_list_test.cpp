/*
 * Checks the list model behind the history window without any history attached. Row 0 stands for
 * the new project and later rows for records, added by index, with one row current. Adding inside
 * the list cuts the rows behind it, and a caption set beforehand replaces the operation of the
 * next row only.
 */
#include "korvel/timeline/project/history_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::timeline {
namespace {

std::vector<std::string> Operations(const HistoryListModel& m) {
  std::vector<std::string> ops;
  for (int r = 0; r < m.RowCount(); ++r) ops.push_back(m.Row(r).operation);
  return ops;
}

// The count includes the first row, so WithRows(6) adds op1 to op5.
HistoryListModel WithRows(int count) {
  HistoryListModel m;
  for (int i = 1; i < count; ++i) m.AddHistoryEntry("op" + std::to_string(i), "", i);
  return m;
}

TEST(HistoryList, starts_with_the_new_project_row_as_the_current_one) {
  const HistoryListModel m;
  ASSERT_EQ(m.RowCount(), 1);
  EXPECT_EQ(m.Row(0).operation, "新規作成");
  EXPECT_EQ(m.Row(0).content, "");
  EXPECT_EQ(m.CurrentRow(), 0);
}

TEST(HistoryList, a_record_inside_the_list_replaces_the_rows_from_its_index) {
  HistoryListModel m = WithRows(6);
  // Row 3 is replaced and rows 4 and 5 go with it, leaving four of six.
  EXPECT_EQ(m.AddHistoryEntry("アイテム追加", "ダンス", 3), 3);
  EXPECT_EQ(Operations(m), (std::vector<std::string>{"新規作成", "op1", "op2", "アイテム追加"}));
  EXPECT_EQ(m.Row(3).content, "ダンス");
  EXPECT_EQ(m.Row(3).record, 3);
  EXPECT_EQ(m.CurrentRow(), 3);
}

TEST(HistoryList, a_pending_caption_names_only_the_next_row) {
  HistoryListModel m;
  m.SetPendingOperationName("再生速度設定:25%");
  m.AddHistoryEntry("アイテム変更", "", 1);
  m.AddHistoryEntry("アイテム変更", "", 2);
  EXPECT_EQ(Operations(m), (std::vector<std::string>{"新規作成", "再生速度設定:25%", "アイテム変更"}));
  EXPECT_TRUE(m.PendingOperationName().empty());
}

TEST(HistoryList, selecting_a_row_outside_the_list_changes_nothing) {
  HistoryListModel m = WithRows(4);
  struct Case {
    int row;
    bool taken;
    int current;
  };
  // The cases share one model and run in order. Rows 0 to 3 exist, so 4 and -1 are refused and row
  // 1 stays current.
  for (const Case c : {Case{1, true, 1}, Case{4, false, 1}, Case{-1, false, 1}, Case{3, true, 3}}) {
    EXPECT_EQ(m.SelectHistoryRow(c.row), c.taken) << c.row;
    EXPECT_EQ(m.CurrentRow(), c.current) << c.row;
  }
}

TEST(HistoryList, truncation_cuts_the_tail_and_a_reset_brings_back_the_first_row) {
  HistoryListModel m = WithRows(5);
  m.TruncateHistory(2);
  EXPECT_EQ(m.RowCount(), 2);
  // A start beyond the end cuts nothing, while 0 below removes even the first row.
  m.TruncateHistory(7);
  EXPECT_EQ(m.RowCount(), 2);
  m.TruncateHistory(0);
  EXPECT_EQ(m.RowCount(), 0);
  m.SetPendingOperationName("切り取り");
  m.Reset();
  EXPECT_EQ(Operations(m), (std::vector<std::string>{"新規作成"}));
}

TEST(HistoryList, only_the_paging_and_vertical_keys_ask_for_a_jump) {
  // Running through all 256 codes also proves that 0x25 and 0x27, which lie between accepted ones,
  // are refused.
  for (int key = 0; key < 256; ++key) {
    const bool jump = key == 0x21 || key == 0x22 || key == 0x23 || key == 0x24 || key == 0x26 || key == 0x28;
    EXPECT_EQ(IsHistoryJumpKey(key), jump) << key;
  }
}

}  // namespace
}  // namespace korvel::timeline
