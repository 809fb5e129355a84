// Change lists: entries tagged as owned copies or live items, the hand-off to
// the history recorder under the row's key, and the main path of an edit on
// rows of every kind at each frame rate.
#include "korvel/timeline/items/change_list.h"

#include <gtest/gtest.h>

#include "korvel/timeline/rows/timeline_row.h"
#include "tests/korvel/timeline/rows/recording_history.h"

namespace korvel::timeline {
namespace {

using testing::RecordingHistory;

class ChangeListTest : public ::testing::Test {
 protected:
  DragItem* Place(int start, int length) {
    DragItem* item = m_row.InsertNewItemAt(m_row.GetItemCount());
    item->m_Kind = m_row.GetKind();
    item->m_ContentId = -1;
    item->m_Start = start;
    item->m_Speed = 1.0f;
    item->m_LengthAdjust = length;
    return item;
  }

  TimeBase m_time;
  RowHost m_host;
  CCusCtrlTimeline m_row{m_time, m_host};
  RecordingHistory m_history;
};

TEST_F(ChangeListTest, FreeingFreesTheOwnedCopiesWhereverTheyStandAndNoLiveItem) {
  m_row.SetIdentity(kKindEffect, 3, 0);
  DragItem* c = Place(0, 40);
  c->m_Name = "live";
  TimelineChangeList& list = m_row.GetChangeListForEdit();
  list.PushCopy(std::make_unique<DragItem>());
  list.PushCopy(std::make_unique<DragItem>());
  list.PushMarker();
  list.PushLive(c);
  list.PushCopy(std::make_unique<DragItem>());  // a copy behind the marker is the list's too
  ASSERT_EQ(list.Size(), 5u);
  EXPECT_EQ(list.OwnedCopyCount(), 3u);
  const ChangeList entries = m_row.GetChangeList();
  EXPECT_TRUE(entries[0].owned);
  EXPECT_TRUE(entries[2].IsMarker());
  EXPECT_EQ(entries[3], (ChangeEntry{c, false}));

  m_row.FreeChangeList();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.OwnedCopyCount(), 0u);
  EXPECT_EQ(m_row.TimelineItemAt(0), c);
  EXPECT_EQ(c->m_Name, "live");

  // Emptying without freeing live items also lets go of the copies.
  list.PushCopyToFront(std::make_unique<DragItem>());
  list.PushLive(c);
  m_row.ResetChangeList();
  EXPECT_EQ(list.OwnedCopyCount(), 0u);
  EXPECT_EQ(m_row.GetItemCount(), 1);
}

TEST_F(ChangeListTest, CommittingWithNoPendingCodeRecordsNothingAndEmptiesTheList) {
  m_row.SetIdentity(kKindEffect, 3, 2);
  m_row.GetChangeListForEdit().PushLive(Place(0, 40));
  m_row.CommitChangeList(m_history);
  EXPECT_TRUE(m_history.steps.empty());
  EXPECT_TRUE(m_row.GetChangeList().empty());
}

TEST_F(ChangeListTest, ACommitRecordsUnderPanelTimesTenPlusRowAndLeavesTheItemsToTheRow) {
  struct Case {
    int kind, panel, row, key;
  };
  for (const Case c : {Case{kKindFace, 1, 1, 11}, Case{kKindEvent, 6, 3, 63}, Case{kKindDance, 0, 0, 0}}) {
    CCusCtrlTimeline row(m_time, m_host);
    row.SetIdentity(c.kind, c.panel, c.row);
    EXPECT_EQ(row.GetHistoryKey(), c.key);
    DragItem* item = row.InsertNewItemAt(0);
    item->m_Start = 80;
    row.SetPendingOperation(op_code::kItemChange);
    row.GetChangeListForEdit().PushLive(item);
    EXPECT_EQ(&row.CommitChangeList(m_history), &row);
    ASSERT_FALSE(m_history.steps.empty());
    const auto& step = m_history.steps.back();
    EXPECT_EQ(step.keys, std::vector<int>{c.key});
    EXPECT_EQ(step.opCode, 4);
    EXPECT_EQ(step.value, 1);
    ASSERT_EQ(step.lists[0].size(), 1u);
    EXPECT_EQ(step.lists[0][0].pointer, item);
    EXPECT_EQ(row.GetPendingOperation(), -1);
    EXPECT_TRUE(row.GetChangeList().empty());
    EXPECT_EQ(row.TimelineItemAt(0), item);
    EXPECT_EQ(item->m_Start, 80);
  }
}

// The main path: at each frame rate, items of every kind on rows of their
// panels; the row is normalised, a selected item is removed, and the edit is
// committed as a deletion: the copy of the removed item (with its indices)
// first, a marker, then the neighbours the removal changed.
TEST_F(ChangeListTest, AnEditOnRowsOfEveryKindIsRecordedWithItsKeyAndLayout) {
  struct Panel {
    int kind, panel;
  };
  const Panel panels[] = {{kKindDance, 0}, {kKindFace, 1}, {kKindLip, 2}, {kKindEffect, 3},
                          {kKindCamera, 4}, {kKindText, 5}, {kKindEvent, 6}};
  for (int fps : {24, 30, 60}) {
    ASSERT_TRUE(m_time.SetFps(fps));
    for (const Panel& p : panels) {
      SCOPED_TRACE(::testing::Message() << "kind " << p.kind << " at " << fps << " fps");
      CCusCtrlTimeline row(m_time, m_host);
      row.SetIdentity(p.kind, p.panel, 2);
      DragItemTextData text;
      text.m_DisplayLength = 120;
      const DragItemTextData* t = p.kind == kKindText ? &text : nullptr;
      DragItem* first = row.AddItem(-1, 0, 50, 0, 1.0f, t, nullptr, 0, {}, 50);
      DragItem* second = row.AddItem(-1, 30, 50, 0, 1.0f, t, nullptr, 0, {}, 50);
      DragItem* third = row.AddItem(-1, 60, 50, 0, 1.0f, t, nullptr, 0, {}, 50);
      if (p.kind == kKindDance) {
        first->m_Flags |= item_flags::kBlendOut;
        second->m_Flags |= item_flags::kBlendIn;
      }
      EXPECT_TRUE(row.NormalizeLine());
      for (int i = 0; i + 1 < row.GetItemCount(); ++i) {
        const DragItem* a = row.TimelineItemAt(i);
        EXPECT_LE(PlainStart(*a) + row.ItemLength(a), PlainStart(*row.TimelineItemAt(i + 1)));
      }

      // Delete the middle item as the row commands do: its copy leads the list.
      row.ResetChangeList();
      row.SetPendingOperation(op_code::kItemDelete);
      second->m_TrackIndex = 5;
      auto copy = std::make_unique<DragItem>(second->CopyForHistory());
      copy->m_ListIndex = 1;
      TimelineChangeList& list = row.GetChangeListForEdit();
      list.PushCopyToFront(std::move(copy));
      list.PushMarker();
      ASSERT_TRUE(row.RemoveItemNode(1, true));
      row.CommitChangeList(m_history);

      const auto& step = m_history.steps.back();
      EXPECT_EQ(step.keys, std::vector<int>{p.panel * 10 + 2});
      EXPECT_EQ(step.opCode, 0);
      const auto& entries = step.lists[0];
      ASSERT_GE(entries.size(), 2u);
      EXPECT_TRUE(entries[0].owned);
      EXPECT_EQ(entries[0].item->m_ListIndex, 1);
      EXPECT_EQ(entries[0].item->m_TrackIndex, 5);
      EXPECT_FALSE(entries[1].item.has_value());
      // The dance row's first item lost the blend-out that led into nothing.
      if (p.kind == kKindDance) {
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[2].pointer, first);
        EXPECT_FALSE(entries[2].owned);
        EXPECT_EQ(first->m_Flags & item_flags::kBlendOut, 0u);
      } else {
        EXPECT_EQ(entries.size(), 2u);
      }
      EXPECT_EQ(row.GetItemCount(), 2);
      EXPECT_EQ(row.TimelineItemAt(1), third);
      EXPECT_EQ(row.GetChangeListForEdit().OwnedCopyCount(), 0u);
    }
  }
}

}  // namespace
}  // namespace korvel::timeline
