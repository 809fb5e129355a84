// Editing a row with the mouse: clicks and sweeps select, a drag moves the
// selection between its unselected neighbours (snapped to beats when asked)
// and is one move step over the panel, an edge drag stretches or lengthens
// one item as one change step, a released thumbnail is one insertion step,
// and the auto-scroll steps and stops by itself.
#include <gtest/gtest.h>

#include "korvel/timeline/rows/row_drop.h"
#include "tests/korvel/timeline/rows/row_edit_fixture.h"

namespace korvel::timeline {
namespace {

using testing::kCtrl;
using testing::kDance;
using testing::kFace;
using testing::kShift;
using testing::X;

class RowMouseEditingTest : public testing::RowEditTest {
 protected:
  RowMouseEditingTest() {
    // Three dance items at 0, 100 and 200 ticks, 40 ticks each.
    for (int start : {0, 100, 200}) Put(DanceRow(), start);
  }
};

TEST_F(RowMouseEditingTest, ClicksCtrlShiftAndSweepsSelectAsAUserExpects) {
  struct Case {
    const char* what;
    std::vector<int> before;          // selected first
    std::vector<std::pair<int, uint32_t>> clicks;  // tick, keys
    int sweepTo;                       // -1: the last press is a click
    std::vector<int> after;
  };
  const Case cases[] = {
      {"a click on an unselected item selects only it", {0}, {{110, 0}}, -1, {1}},
      {"Ctrl keeps the selection", {0}, {{110, kCtrl}}, -1, {0, 1}},
      {"Shift extends from the last press", {}, {{10, 0}, {210, kShift}}, -1, {0, 1, 2}},
      {"a sweep over empty space selects what it overlaps", {0, 2}, {{50, 0}}, 150, {1}},
      {"a click on empty space clears the selection", {0, 1}, {{60, 0}}, -1, {}},
  };
  for (const Case& c : cases) {
    DanceRow().TimelineClearSelection();
    for (int i : c.before) DanceRow().SelectItemAt(i);
    for (const auto& [tick, keys] : c.clicks) {
      DanceRow().OnLButtonDown(keys, X(tick), 20);
      if (c.sweepTo >= 0) DanceRow().OnMouseMove(keys, X(c.sweepTo), 20);
      DanceRow().OnLButtonUp(keys, X(c.sweepTo >= 0 ? c.sweepTo : tick), 20);
    }
    EXPECT_EQ(Selected(DanceRow()), c.after) << c.what;
    EXPECT_EQ(DanceRow().GetDragState(), 0) << c.what;
  }
  EXPECT_TRUE(m_edit.history.steps.empty()) << "selecting is no edit";
  EXPECT_EQ(m_edit.position, 60) << "the press moves the current position";
}

TEST_F(RowMouseEditingTest, DraggingTheSelectionStopsAtUnselectedNeighboursAndLandsOnBeatsWhenSnapping) {
  struct Case {
    const char* what;
    bool startSnap;
    int travel;  // ticks the pointer moves
    int start;   // where the middle item lands
  };
  const Case cases[] = {
      {"free, within the gap", false, 20, 120},
      {"free, stopped by the next item", false, 80, 160},
      {"free, stopped by the previous item", false, -100, 40},
      {"snapped down to a beat", true, 37, 120},
      {"snapped onto the previous item, pushed on by a beat", true, -50, 60},
  };
  for (const Case& c : cases) {
    DanceRow().TimelineItemAt(1)->m_Start = 100;
    m_edit.snaps = {c.startSnap, false, false};
    m_edit.history.steps.clear();
    DanceRow().TimelineClearSelection();
    DanceRow().SelectItemAt(1);
    Drag(DanceRow(), 110, {110 + c.travel / 2, 110 + c.travel});
    EXPECT_EQ(Starts(DanceRow()), (std::vector<int>{0, c.start, 200})) << c.what;
    ASSERT_EQ(m_edit.history.steps.size(), 1u) << c.what;
    const auto& step = m_edit.history.steps[0];
    EXPECT_EQ(step.opCode, op_code::kItemMove) << c.what;
    // One list per row of the panel; the dance row's holds the moved item.
    ASSERT_EQ(step.keys, (std::vector<int>{0, 1, 2})) << c.what;
    ASSERT_EQ(step.lists[0].size(), 1u) << c.what;
    EXPECT_EQ(step.lists[0][0].pointer, DanceRow().TimelineItemAt(1)) << c.what;
    EXPECT_FALSE(step.lists[0][0].owned) << c.what;
  }
}

TEST_F(RowMouseEditingTest, ADragThatMovesNothingRecordsNothingAndOtherRowsSelectionsFollowTheDrag) {
  DanceRow().SelectItemAt(1);
  Drag(DanceRow(), 110, {110});
  EXPECT_TRUE(m_edit.history.steps.empty());

  DragItem* face = Put(FaceRow(), 300, kFace);
  face->m_Selected = 1;
  Drag(DanceRow(), 110, {120});
  EXPECT_EQ(DanceRow().TimelineItemAt(1)->m_Start, 108);
  EXPECT_EQ(face->m_Start, 308) << "the face row's selection moved with the dance row's";
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  EXPECT_EQ(m_edit.history.steps[0].opCode, op_code::kItemMove);
  ASSERT_EQ(m_edit.history.steps[0].lists[1].size(), 1u);
  EXPECT_EQ(m_edit.history.steps[0].lists[1][0].pointer, face);
}

TEST_F(RowMouseEditingTest, EdgeDragsStretchDanceItemsAndLengthenFaceItemsAsOneChangeStep) {
  struct Case {
    const char* what;
    int row;    // 0 dance, 1 face
    int grab;   // tick on the edge
    int to;     // tick the edge goes to
    float speed;
    int start;
    int adjust;
  };
  // The item stands at 400..440.
  const Case cases[] = {
      {"dance right edge to 480 doubles the speed", 0, 439, 480, 2.0f, 400, 0},
      {"dance left edge to 360 doubles it from the left", 0, 400, 360, 2.0f, 360, 0},
      {"dance right edge to 462 rounds up to a frame", 0, 439, 462, 1.6f, 400, 0},
      {"face right edge to 480 changes only the adjustment", 1, 439, 480, 1.0f, 400, 40},
      {"face right edge to its own start leaves one frame", 1, 439, 400, 1.0f, 400, 4 - 40},
      {"face left edge to 420 keeps the end", 1, 400, 420, 1.0f, 420, -20},
      {"face left edge to its own end leaves one frame", 1, 400, 440, 1.0f, 436, -36},
  };
  for (const Case& c : cases) {
    CCusCtrlTimeline& row = c.row == 0 ? DanceRow() : FaceRow();
    row.ClearItems();
    DragItem* item = Put(row, 400, c.row == 0 ? kDance : kFace);
    m_edit.history.steps.clear();
    Drag(row, c.grab, {c.to});
    EXPECT_FLOAT_EQ(item->m_Speed, c.speed) << c.what;
    EXPECT_EQ(item->m_Start, c.start) << c.what;
    EXPECT_EQ(item->m_LengthAdjust, c.adjust) << c.what;
    EXPECT_EQ(row.ItemLength(item) % 4, 0) << c.what << ": whole frames";
    ASSERT_EQ(m_edit.history.steps.size(), 1u) << c.what;
    const auto& step = m_edit.history.steps[0];
    EXPECT_EQ(step.opCode, op_code::kItemChange) << c.what;
    EXPECT_EQ(step.keys, (std::vector<int>{c.row})) << c.what;
    ASSERT_EQ(step.lists[0].size(), 1u) << c.what;
    EXPECT_EQ(step.lists[0][0].pointer, item) << c.what;
    EXPECT_EQ(step.lists[0][0].item->m_ListIndex, 0) << c.what;
  }
}

TEST_F(RowMouseEditingTest, OnAnItemWhoseEdgesLieTogetherTheEdgeTakenStaysTakenWhileThePointerIsNearOne) {
  // At scale 10 a tick is one pixel: a one-frame face item at 400 has its left
  // edge at x 562 and its right edge at x 565, within the 3-pixel margin; only
  // a pointer away from both lets the other edge be taken.
  FaceRow().ClearItems();
  DragItem* item = Put(FaceRow(), 400, kFace);
  item->m_LengthAdjust = 4 - testing::kContentTicks;
  FaceRow().SetScale(10);
  struct Step {
    int x;
    int edge;
  };
  const Step steps[] = {{565, 2}, {563, 2}, {562, 2}, {600, -1}, {562, 1}, {564, 1}, {565, 1}};
  for (const Step& s : steps) {
    FaceRow().OnMouseMove(0, s.x, 20);
    EXPECT_EQ(FaceRow().GetTrimEdge(), s.edge) << s.x;
    EXPECT_EQ(FaceRow().GetEdgeItem(), s.edge == -1 ? nullptr : item) << s.x;
  }
}

TEST_F(RowMouseEditingTest, AnEdgeStopsAtTheNextItemAndAnEmptyContentIsNotStretched) {
  // The middle item's right edge pulled over the third one stops at its start.
  Drag(DanceRow(), 139, {260});
  EXPECT_EQ(PlainStart(*DanceRow().TimelineItemAt(1)) + DanceRow().ItemLength(DanceRow().TimelineItemAt(1)), 200);

  // An item with nothing left after its trims keeps its speed.
  DragItem* empty = DanceRow().TimelineItemAt(2);
  empty->m_TrimIn = 20;
  empty->m_TrimOut = 20;
  empty->m_LengthAdjust = 8;
  const float before = empty->m_Speed;
  Drag(DanceRow(), 207, {300});
  EXPECT_FLOAT_EQ(empty->m_Speed, before);
}

TEST_F(RowMouseEditingTest, MoveStretchAndDropRecordCodesThreeFourAndTwo) {
  testing::FakeTabPages pages;
  DanceBlendDefaults defaults;
  RowDropPorts ports;
  ports.pages = &pages;
  ports.history = &m_edit.history;
  ports.defaults = &defaults;

  DanceRow().SelectItemAt(0);
  Drag(DanceRow(), 10, {30});          // move the first item to 20
  Drag(DanceRow(), 239, {280});        // stretch the last one to 280
  pages.pages[0].Drag(kDance, {5, 5});
  DropThumbnailOnRow(DanceRow(), ports, X(400), 20, RowPoint{X(400), 20});  // a thumbnail released at 400

  ASSERT_EQ(m_edit.history.steps.size(), 3u);
  EXPECT_EQ(m_edit.history.steps[0].opCode, op_code::kItemMove);
  EXPECT_EQ(m_edit.history.steps[1].opCode, op_code::kItemChange);
  EXPECT_EQ(m_edit.history.steps[2].opCode, op_code::kItemInsert);
  EXPECT_EQ(Starts(DanceRow()), (std::vector<int>{20, 100, 200, 400}));
  const auto& insert = m_edit.history.steps[2].lists[0];
  ASSERT_GE(insert.size(), 2u);
  EXPECT_EQ(insert[0].pointer, DanceRow().TimelineItemAt(3)) << "the new item first";
  EXPECT_FALSE(insert[1].item.has_value()) << "then the marker";
}

TEST_F(RowMouseEditingTest, AutoScrollStepsByTheZoomAndStopsByItselfOnceTheButtonIsUp) {
  struct Case {
    double scale;
    bool right;
    uint32_t wParam;
  };
  const Case cases[] = {
      {1, true, 7 * 65536 + 1},  {2, true, 10 * 65536 + 1}, {5, true, 24 * 65536 + 1},
      {10, true, 24 * 65536 + 1}, {60, true, 240 * 65536 + 1}, {1, false, 4 * 65536},
      {2, false, 6 * 65536},      {10, false, 40 * 65536},
  };
  for (const Case& c : cases) EXPECT_EQ(AutoScrollWParam(c.scale, c.right), c.wParam) << c.scale << c.right;

  m_edit.strip = {X(0), X(300)};
  DanceRow().SelectItemAt(1);
  DanceRow().OnLButtonDown(0, X(110), 20);
  DanceRow().OnMouseMove(0, X(299), 20);  // near the right edge of the strip
  DanceRow().OnAutoScrollTimer(true);
  EXPECT_TRUE(DanceRow().HasAutoScrolled());
  ASSERT_EQ(m_edit.scrolls.size(), 1u);
  EXPECT_EQ(m_edit.scrolls[0], AutoScrollWParam(1, true));

  DanceRow().OnAutoScrollTimer(false);  // the button went up without a release message
  EXPECT_EQ(DanceRow().GetDragState(), 0);
  DanceRow().OnAutoScrollTimer(true);
  EXPECT_EQ(m_edit.scrolls.size(), 1u) << "an ended gesture no longer scrolls";
}

}  // namespace
class RowDropSnapTest : public testing::RowEditTest {
 protected:
  RowDropSnapTest() {
    m_ports.pages = &m_pages;
    m_ports.history = &m_edit.history;
    m_ports.askInsertQuestion = [this](int question, bool) {
      m_questions.push_back(question);
      return kInsertShift;
    };
  }
  // A thumbnail of the 40-tick dance released over the dance row at a tick.
  DragItem* DropAt(int tick) {
    m_pages.pages[0].Drag(kDance, {5, 5});
    const int count = DanceRow().GetItemCount();
    DropThumbnailOnRow(DanceRow(), m_ports, X(tick), 20, RowPoint{X(tick), 20});
    if (DanceRow().GetItemCount() == count) return nullptr;
    return DanceRow().FindItemInRow(m_edit.history.steps.back().lists[0][0].pointer);  // the new item leads
  }

  testing::FakeTabPages m_pages;
  RowDropPorts m_ports;
  std::vector<int> m_questions;
};

TEST_F(RowDropSnapTest, StartAndEndSnappingPlaceTheDroppedItemOnBeats) {
  // A beat is 60 ticks, a frame 4; the dance lasts 40 ticks.
  const struct {
    const char* what;
    bool startSnap, endSnap;
    int start, length;
  } cases[] = {
      {"on frames", false, false, 68, 40},
      {"the start on the beat before the drop point", true, false, 60, 40},
      {"the end on the next beat, the item moved later", false, true, 80, 40},
      {"both: the start on a beat, the item grown to the next one", true, true, 60, 60},
  };
  for (const auto& c : cases) {
    m_edit.snaps = {c.startSnap, c.endSnap, false};
    DragItem* item = DropAt(70);
    ASSERT_NE(item, nullptr) << c.what;
    EXPECT_EQ(PlainStart(*item), c.start) << c.what;
    EXPECT_EQ(DanceRow().ItemLength(item), c.length) << c.what;
    DanceRow().ClearItems();
  }
  EXPECT_TRUE(m_questions.empty());
}

TEST_F(RowDropSnapTest, ShiftingFollowersPushesEachOnlyAsFarAsTheOneBeforeIt) {
  // Followers at 100 and 150 with a gap between them: a drop at 80 ending at
  // 120 pushes the first to 120 and the second only to its end, 160; the
  // last item far behind stays, so the project's end is no concern.
  m_project.length = 35950;
  for (int start : {100, 150, 35900}) Put(DanceRow(), start);
  ASSERT_NE(DropAt(80), nullptr);
  EXPECT_EQ(m_questions, std::vector<int>{kQuestionFollowersShift});
  EXPECT_EQ(Starts(DanceRow()), (std::vector<int>{80, 120, 160, 35900}));
  const auto& list = m_edit.history.steps.back().lists[0];
  std::vector<int> moved;
  for (const auto& entry : list)
    if (entry.item.has_value() && entry.pointer != DanceRow().TimelineItemAt(0)) moved.push_back(entry.item->m_Start);
  EXPECT_EQ(moved, (std::vector<int>{120, 160})) << "both moved followers are in the step";
}

}  // namespace korvel::timeline
