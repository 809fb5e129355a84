// A thumbnail released over a row: where the new item goes, what the release
// refuses, the insert question, the blends a new dance item takes from the
// toolbar's defaults, and the one undo step of the insertion.
#include "korvel/timeline/rows/row_drop.h"

#include <gtest/gtest.h>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/rows/row_geometry.h"
#include "tests/korvel/timeline/rows/fake_tab_pages.h"
#include "tests/korvel/timeline/rows/recording_history.h"

namespace korvel::timeline {
namespace {

using testing::FakeTabPages;
using testing::RecordingHistory;

constexpr int kDance = 5;          // 480 ticks: 120 frames at 4 ticks a frame
// The grab and release points differ so that a drop is not mistaken for a click; the click cases
// release at the grab point.
constexpr RowPoint kGrab{700, 300};
constexpr RowPoint kRelease{900, 620};

// Row x of a frame at scale 1 without scroll.
int XOfFrame(int frame) { return kRowHeaderWidth + frame * kPixelsPerFrame; }

// A dance row wired to fake pages, a recording history and the toolbar defaults. The insert
// question never opens a box: it is logged and answered with m_answer, which a test sets before
// dropping.
class RowDropTest : public ::testing::Test {
 protected:
  RowDropTest() {
    DanceTableEntry dance{};
    dance.length = 480;
    // The content tables are global, so the entry made here is what gives the dropped item its
    // length, and the destructor clears them for the next test.
    SetDanceTableEntry(kDance, dance, "data/mot/dance.anm");
    m_row.SetIdentity(kKindDance, 0, 0);
    m_ports.pages = &m_pages;
    m_ports.history = &m_history;
    m_ports.defaults = &m_defaults;
    m_ports.askInsertQuestion = [this](int question, bool plain) {
      m_questions.push_back(question);
      m_plain.push_back(plain);
      return m_answer;
    };
    // Forward 0 and backward 60 differ, so a swapped pair would show up in the blend checks.
    m_defaults.SetDefaultBlendLengths(PackBlendLengths(0, 60));
  }
  ~RowDropTest() override { ClearContentTables(); }

  // Starts the drag anew each time, because a finished drop resets the page's index to -1. The
  // default y of 20 lies inside the item strip.
  RowDropResult DropAtFrame(int frame, int y = 20, RowPoint at = kRelease) {
    m_pages.pages[0].Drag(kDance, kGrab);
    return DropThumbnailOnRow(m_row, m_ports, XOfFrame(frame), y, at, &m_created);
  }
  // A dance item made by an earlier drop at frame, then forgotten by the history.
  DragItem* Placed(int frame) {
    // The next drop overwrites m_created, so a caller that needs this item later has to keep the
    // returned pointer.
    DropAtFrame(frame);
    m_history.steps.clear();
    return m_created;
  }

  TimeBase m_time;
  RowHost m_host;
  // Built from the time base and the host, so it has to stay declared after both.
  CCusCtrlTimeline m_row{m_time, m_host};
  FakeTabPages m_pages;
  RecordingHistory m_history;
  DanceBlendDefaults m_defaults;
  RowDropPorts m_ports;
  std::vector<int> m_questions;
  std::vector<bool> m_plain;  // each question as an OK/Cancel box
  int m_answer = kInsertShift;
  DragItem* m_created = nullptr;
};

TEST_F(RowDropTest, ADanceDroppedOnAnEmptyRowIsOneInsertionStepWithTheToolbarsBlend) {
  ASSERT_EQ(DropAtFrame(10), RowDropResult::kDropped);
  ASSERT_EQ(m_row.GetItemCount(), 1);
  const DragItem* item = m_row.TimelineItemAt(0);
  EXPECT_EQ(item, m_created);
  EXPECT_EQ(item->m_ContentId, kDance);
  EXPECT_EQ(item->m_Start, 40);
  // 0x15 is binary 10101, and its two lowest bits hold the blend kind, here 1.
  EXPECT_EQ(item->m_BlendStyle, 0x15) << "standard kind (1), left foot, fully fixed";
  EXPECT_EQ(item->m_Flags & (item_flags::kBlendIn | item_flags::kBlendOut), 0u) << "no neighbour to blend with";
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, op_code::kItemInsert);
  EXPECT_EQ(m_history.steps[0].keys, std::vector<int>{0});
  ASSERT_EQ(m_history.steps[0].lists[0].size(), 2u);
  EXPECT_EQ(m_history.steps[0].lists[0][0].pointer, item);
  EXPECT_FALSE(m_history.steps[0].lists[0][1].item.has_value()) << "a marker after the new item";
  EXPECT_EQ(m_pages.pages[0].dragIndex, -1) << "the page's drag ends";
  EXPECT_EQ(m_pages.PreviewStops(), 1);
}

TEST_F(RowDropTest, AReleaseThatIsNoDropPlacesNothingAndRecordsNothing) {
  const struct {
    const char* what;
    int y;
    bool dragging;
    RowPoint at;
    RowDropResult result;
  } cases[] = {
      {"above the item strip", 0, true, kRelease, RowDropResult::kOutsideBand},
      {"below the item strip", 44, true, kRelease, RowDropResult::kOutsideBand},
      {"nothing dragged", 20, false, kRelease, RowDropResult::kNothingDragged},
      {"at the grab point: a click", 20, true, kGrab, RowDropResult::kClick},
  };
  for (const auto& c : cases) {
    // Fresh pages with index 3 everywhere make a reset to -1 visible. The port points at a local
    // of this pass, so each pass must set it again before dropping.
    FakeTabPages pages;
    m_ports.pages = &pages;
    for (auto& page : pages.pages) page.dragIndex = 3;
    if (c.dragging) {
      pages.pages[0].Drag(kDance, kGrab);
    } else {
      pages.pages[0].dragIndex = -1;
    }
    EXPECT_EQ(DropThumbnailOnRow(m_row, m_ports, XOfFrame(10), c.y, c.at), c.result) << c.what;
    EXPECT_EQ(m_row.GetItemCount(), 0) << c.what;
    EXPECT_TRUE(m_history.steps.empty()) << c.what;
    EXPECT_EQ(pages.PreviewStops(), 0) << c.what;
    // A release outside the strip ends the drag on all pages, whichever one it came from; the
    // other refusals leave the uninvolved pages alone.
    if (c.result == RowDropResult::kOutsideBand) {
      for (const auto& page : pages.pages) EXPECT_EQ(page.dragIndex, -1) << c.what << ": every page's drag ends";
    } else {
      EXPECT_EQ(pages.pages[1].dragIndex, 3) << c.what << ": the other pages keep theirs";
    }
  }
}

TEST_F(RowDropTest, ADropInsideAnItemGoesBehindItAndBlendsWithIt) {
  DragItem* first = Placed(0);  // frames 0..120
  // Frame 50 is tick 200, inside the first item's 0 to 480. The new item therefore starts at 480,
  // and nothing follows it that would raise a question.
  ASSERT_EQ(DropAtFrame(50), RowDropResult::kDropped);
  ASSERT_EQ(m_row.GetItemCount(), 2);
  EXPECT_EQ(m_created->m_Start, 480);
  EXPECT_TRUE(m_questions.empty());
  EXPECT_EQ(first->m_Flags & (item_flags::kBlendOut | item_flags::kDirectTransition),
            item_flags::kBlendOut | item_flags::kDirectTransition);
  EXPECT_EQ(first->m_BlendOut, 60) << "the backward default, within its length";
  EXPECT_EQ(first->m_BlendStyle, 0x15);
  EXPECT_TRUE(m_created->m_Flags & item_flags::kBlendIn);
  EXPECT_EQ(m_created->m_BlendIn, 0) << "the forward default";
  // The insertion step names the neighbour whose blend it changed.
  ASSERT_EQ(m_history.steps.size(), 1u);
  const auto& list = m_history.steps[0].lists[0];
  // The entries are the new item, the marker, then the changed neighbour, so the undo step also
  // covers the blend written into the first item.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].pointer, first);
  EXPECT_EQ(list[2].item->m_ListIndex, 0);
}

TEST_F(RowDropTest, ADropThatOverlapsTheNextItemAsksAndFollowsTheAnswer) {
  // The follower starts at tick 400 and the new item would cover 40 to 520. Shrinking cuts it to
  // 400 - 40 = 360 ticks; shifting keeps its 480 and moves the follower to 520.
  const struct {
    int answer;
    RowDropResult result;
    int items;
    int newLength;   // ticks of the new item, -1 when none
    int nextStart;   // the follower's start afterwards
  } cases[] = {
      {kInsertCancel, RowDropResult::kCancelled, 1, -1, 400},
      {kInsertShrink, RowDropResult::kDropped, 2, 360, 400},
      {kInsertShift, RowDropResult::kDropped, 2, 480, 520},
  };
  for (const auto& c : cases) {
    m_row.ClearItems();
    m_history.steps.clear();
    m_questions.clear();
    // The log was emptied before this, so the single question expected below also shows that
    // placing on the empty row asks nothing.
    DragItem* next = Placed(100);  // frames 100..220
    m_answer = c.answer;
    EXPECT_EQ(DropAtFrame(10), c.result) << c.answer;
    EXPECT_EQ(m_questions, std::vector<int>{kQuestionFollowersShift}) << c.answer;
    EXPECT_EQ(m_plain, std::vector<bool>{false}) << "the three-way box, with 収縮させる";
    m_plain.clear();
    EXPECT_EQ(m_row.GetItemCount(), c.items) << c.answer;
    EXPECT_EQ(next->m_Start, c.nextStart) << c.answer;
    EXPECT_EQ(m_history.steps.size(), c.result == RowDropResult::kDropped ? 1u : 0u) << c.answer;
    if (c.newLength >= 0) {
      EXPECT_EQ(m_row.ItemLength(m_created), c.newLength) << c.answer;
      // Shrunk or followed by the shifted items, the new item meets the next
      // one and blends into it.
      EXPECT_TRUE(m_created->m_Flags & item_flags::kBlendOut) << c.answer;
      EXPECT_TRUE(next->m_Flags & item_flags::kBlendIn) << c.answer;
    }
  }
}

TEST_F(RowDropTest, AnItemThatWouldEndPastTheProjectAsksThePastEndQuestion) {
  m_answer = kInsertCancel;
  // The item would end at 36280, 280 ticks too far. There is no follower on the row, so the end of
  // the project alone causes the question.
  EXPECT_EQ(DropAtFrame(8950), RowDropResult::kCancelled);  // 480 ticks from 35800 pass 36000
  EXPECT_EQ(m_questions, std::vector<int>{kQuestionPastEnd});
}

TEST_F(RowDropTest, WithTheKindNoneTheNewItemTakesTheNeighboursBlendsAway) {
  DragItem* before = Placed(0);
  // The first item ends at tick 480 and this one starts at 960, so the later drop at frame 120
  // fills the gap exactly and touches both. Until then they do not meet, which is why their blends
  // are set by hand.
  DragItem* after = Placed(240);
  before->m_Flags |= item_flags::kBlendOut | item_flags::kDirectTransition;
  before->m_BlendOut = 40;
  after->m_Flags |= item_flags::kBlendIn;
  after->m_BlendIn = 40;
  m_defaults.SetDefaultBlendKind(5);
  ASSERT_EQ(DropAtFrame(120), RowDropResult::kDropped);
  EXPECT_EQ(before->m_Flags & (item_flags::kBlendOut | item_flags::kDirectTransition), 0u);
  EXPECT_EQ(before->m_BlendOut, 0);
  EXPECT_EQ(after->m_Flags & item_flags::kBlendIn, 0u);
  EXPECT_EQ(after->m_BlendIn, 0);
  EXPECT_EQ(m_created->m_Flags & (item_flags::kBlendIn | item_flags::kBlendOut), 0u);
  // The default kind 5 is not written into the item: its kind bits stay at 1, and the absence of
  // blending shows in the cleared flags alone.
  EXPECT_EQ(m_created->m_BlendStyle & 0x03, 1);
}

TEST_F(RowDropTest, TheLipPagesDragEndsAfterEveryAttemptOnALipRow) {
  m_row.SetIdentity(kKindLip, 0, 2);
  auto& lip = m_pages.pages[kKindLip];
  lip.Drag(1, kGrab);
  EXPECT_EQ(DropThumbnailOnRow(m_row, m_ports, XOfFrame(10), 20, kGrab), RowDropResult::kClick);
  EXPECT_EQ(lip.dragIndex, -1);
  // The click has already ended the drag, so it must be started again for the real drop.
  lip.Drag(1, kGrab);
  EXPECT_EQ(DropThumbnailOnRow(m_row, m_ports, XOfFrame(10), 20, kRelease), RowDropResult::kDropped);
  EXPECT_EQ(m_pages.PreviewStops(), 0) << "the lip row leaves the preview running";
}

// A lip item is never shrunk into a gap: on a lip row the overlap asks OK or
// Cancel, and OK shifts the followers.
TEST_F(RowDropTest, AnOverlapOnALipRowAsksOkOrCancelAndOkShiftsTheFollowers) {
  constexpr int kLip = 1;
  ASSERT_TRUE(SetLipTableEntry(kLip, {0, 480, kLip, 0}));
  m_row.SetIdentity(kKindLip, 0, 2);
  auto& lip = m_pages.pages[kKindLip];
  const auto dropAt = [&](int frame) {
    lip.Drag(kLip, kGrab);
    return DropThumbnailOnRow(m_row, m_ports, XOfFrame(frame), 20, kRelease, &m_created);
  };
  ASSERT_EQ(dropAt(100), RowDropResult::kDropped);
  DragItem* next = m_created;
  ASSERT_EQ(next->m_Start, 400);
  m_history.steps.clear();
  // Cancel goes first because it leaves the row as it was, so the shift pass meets the same single
  // item. The one history step at the end then also shows that cancelling recorded nothing.
  for (const int answer : {kInsertCancel, kInsertShift}) {
    SCOPED_TRACE(answer);
    m_questions.clear();
    m_plain.clear();
    m_answer = answer;
    EXPECT_EQ(dropAt(10), answer == kInsertShift ? RowDropResult::kDropped : RowDropResult::kCancelled);
    EXPECT_EQ(m_questions, std::vector<int>{kQuestionFollowersShift});
    EXPECT_EQ(m_plain, std::vector<bool>{true});
  }
  ASSERT_EQ(m_row.GetItemCount(), 2);
  EXPECT_EQ(m_row.ItemLength(m_created), 480) << "not shrunk";
  // The new item starts at tick 40 and keeps its 480 ticks, so the follower moves from 400 to 520.
  EXPECT_EQ(next->m_Start, 520);
  EXPECT_EQ(m_history.steps.size(), 1u);
}

}  // namespace
}  // namespace korvel::timeline
