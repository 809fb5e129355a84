// Copying items into the clipboard and pasting them back: where a paste
// lands, the questions it asks before anything changes, the room it makes,
// the one undo step it records (with the replaced selection's copies owned
// by the list and the new items live), and what it must leave alone: the
// clipboard's own entries, the blends to the outside, the earlier history.
#include "korvel/timeline/commands/row_clipboard.h"

#include <gtest/gtest.h>

#include "korvel/timeline/commands/row_edits.h"
#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/row_slide.h"
#include "tests/korvel/timeline/rows/row_edit_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

using testing::kDance;
using testing::kFace;

// These tests drive copy, paste, delete and slide on real timeline rows and read the outcome back
// from the rows, the clipboard and the host. A case scripts the host first, with the position and
// the answers to give, then calls the command and compares item starts, the questions the host
// noted and the history steps. In the expected pairs the three-way question shows as {0, false},
// and the others carry true. The clipboard is one object per test, so a copy stays usable across
// several pastes. The last test replaces the scripted history with the real recorder, to prove
// that an undo restores the row.
constexpr int kAnswerShrink = 0;
constexpr int kAnswerGoOn = 1;
constexpr int kAnswerCancel = 2;

class RowClipboardTest : public testing::RowEditTest {
 protected:
  // The scripted host points at the same clipboard that the tests pass to the commands directly,
  // so both routes see one state.
  RowClipboardTest() { m_edit.clipboard = &m_clipboard; }

  // The face row with items at the given starts (40 ticks each).
  CCusCtrlTimeline& Faces(std::initializer_list<int> starts) {
    for (int s : starts) Put(FaceRow(), s, kFace);
    return FaceRow();
  }
  // The selection is cleared before, so that exactly the given indices are copied, and again
  // after. A selection left standing would turn the next paste into a replacement, with question
  // 4, instead of a paste at the position.
  void CopyItems(CCusCtrlTimeline& row, std::initializer_list<int> indices) {
    row.TimelineClearSelection();
    for (int i : indices) row.SelectItemAt(i);
    TimelineItemCopy(row, m_clipboard);
    row.TimelineClearSelection();
  }

  TimelineClipboard m_clipboard;
};

// Items 5 and 2 are removed from the tail, so taking out 5 doesn't shift the index of 2. Each copy
// therefore carries the index its item had in the full row, which is what putting it back needs.
TEST_F(RowClipboardTest, DeletingTheSelectionPutsOwnedCopiesTailFirstBeforeTheMarker) {
  CCusCtrlTimeline& row = Faces({0, 100, 200, 300, 400, 500, 600});
  // Item 3 moves to index 2 once item 2 is gone. Comparing the pointer shows that the row closed
  // up around the same object and didn't rebuild it.
  const DragItem* kept = row.TimelineItemAt(3);
  row.SelectItemAt(2);
  row.SelectItemAt(5);
  EXPECT_EQ(TimelineDeleteSelected(row, true), 2);

  // The entries are read before FreeChangeList below gives up the list and the copies it owns.
  const ChangeList list = row.GetChangeList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].owned);
  EXPECT_EQ(list[0].item->m_ListIndex, 5);
  EXPECT_EQ(list[0].item->m_Start, 500);
  EXPECT_TRUE(list[1].owned);
  EXPECT_EQ(list[1].item->m_ListIndex, 2);
  EXPECT_TRUE(list[2].IsMarker());
  EXPECT_EQ(Starts(row), (std::vector<int>{0, 100, 300, 400, 600}));
  EXPECT_EQ(row.TimelineItemAt(2), kept) << "the items left keep their objects";
  row.FreeChangeList();
  // Freeing the list must touch only the copies: the item still in the row at index 2 reads 300 as
  // before.
  EXPECT_EQ(row.TimelineItemAt(2)->m_Start, 300);
}

TEST_F(RowClipboardTest, CopyKeepsTheClipboardWithoutASelectionAndRoundsMouthSizes) {
  CCusCtrlTimeline& row = Faces({0, 100});
  TimelineItemCopy(row, m_clipboard);
  EXPECT_FALSE(m_clipboard.HasEntries()) << "nothing selected, nothing copied";

  // 0.456 has one decimal more than the copy keeps, so the entry must hold 0.46. The flags are set
  // on the source only to show that this single copied face loses both bits.
  row.TimelineItemAt(1)->m_MouthSize = 0.456f;
  row.TimelineItemAt(1)->m_Flags |= item_flags::kBlendIn | 0x800;
  CopyItems(row, {1});
  ASSERT_EQ(m_clipboard.Count(), 1);
  EXPECT_EQ(m_clipboard.Kind(), kKindFace);
  EXPECT_EQ(m_clipboard.WholeRow(), 0);
  // The first start is the copied item's own place in its row. A paste shifts the entries by the
  // distance from there to the landing place.
  EXPECT_EQ(m_clipboard.FirstStart(), 100);
  EXPECT_FLOAT_EQ(m_clipboard.Entries()[0].item.m_MouthSize, 0.46f);
  EXPECT_EQ(m_clipboard.Entries()[0].item.m_Flags & (item_flags::kBlendIn | 0x800), 0u);

  CopyItems(row, {});  // an empty selection leaves the last copy
  EXPECT_EQ(m_clipboard.Count(), 1);
  m_edit.position = 300;
  ASSERT_EQ(TimelineItemPaste(row, m_clipboard), 1);
  // The paste at 300 comes after the items at 0 and 100, hence index 2. It carries the rounded
  // size, not the 0.456 still on the source.
  EXPECT_FLOAT_EQ(row.TimelineItemAt(2)->m_MouthSize, 0.46f);
}

TEST_F(RowClipboardTest, WhereAPasteLandsAndWhichQuestionItAsks) {
  // Positions are taken down to a multiple of four ticks: 50 lands at 48 and ends at 88, clear of
  // the item at 100. Position 110 is inside 100..140, so the paste goes to 140 and ends at 180,
  // before 200. On the start at 100 the old item has to move to 140, which is why that case asks.
  // From 68 only 32 ticks are free before 100, too few for 40, so that case asks as well.
  struct Case {
    const char* what;
    int position;
    std::vector<int> answers;
    std::vector<std::pair<int, bool>> questions;
    std::vector<int> starts;  // the row afterwards
  };
  // Faces at 0, 100 and 200; one face of 40 ticks is pasted.
  const Case cases[] = {
      {"in a gap: no question", 50, {}, {}, {0, 48, 100, 200}},
      {"inside an item: right after it", 110, {}, {}, {0, 100, 140, 200}},
      {"on an item's start: the three-way question, then the followers slide", 100, {kAnswerGoOn},
       {{0, false}}, {0, 100, 140, 200}},
      {"shrunk into a gap too small", 70, {kAnswerShrink}, {{0, false}}, {0, 68, 100, 200}},
      {"cancelled: nothing changes", 100, {kAnswerCancel}, {{0, false}}, {0, 100, 200}},
  };
  for (const Case& c : cases) {
    FaceRow().ClearItems();
    CCusCtrlTimeline& row = Faces({0, 100, 200});
    // One copy serves the whole table: the clipboard keeps its entry while the row is emptied and
    // refilled for each case.
    if (m_clipboard.Count() == 0) CopyItems(row, {0});
    // The history and the questions gather over the test, so both are emptied to count this case
    // alone.
    m_edit.history.steps.clear();
    m_edit.questions.clear();
    m_edit.position = c.position;
    m_edit.answers = c.answers;
    TimelineItemPaste(row, m_clipboard);
    EXPECT_EQ(Starts(row), c.starts) << c.what;
    EXPECT_EQ(m_edit.questions, c.questions) << c.what;
    // More than three starts means that the paste went through, and that must make exactly one
    // step. The cancelled case must leave no step at all.
    EXPECT_EQ(m_edit.history.steps.size(), c.starts.size() > 3 ? 1u : 0u) << c.what;
  }
  // The shrunk face fits the gap by its adjustment: 68 .. 100.
  FaceRow().ClearItems();
  CCusCtrlTimeline& row = Faces({0, 100});
  // 72 is already a multiple of four, so it isn't moved, and the room up to the next face is 100 -
  // 72 = 28 ticks.
  m_edit.position = 72;
  m_edit.answers = {kAnswerShrink};
  TimelineItemPaste(row, m_clipboard);
  EXPECT_EQ(row.ItemLength(row.TimelineItemAt(1)), 28);
}

TEST_F(RowClipboardTest, APastePastTheProjectEndAsksThePlainEndQuestion) {
  // The copied pair spans 140 ticks, so at 100 it fills 100..240. The faces from 100 and 200 then
  // go to 240 and 280, and the last one ends at 320, beyond 260. That brings question 2 in place
  // of the one about the overlap.
  m_project.length = 260;
  CCusCtrlTimeline& row = Faces({0, 100, 200});
  CopyItems(row, {0, 1});
  m_edit.position = 100;
  m_edit.answers = {kAnswerCancel};
  EXPECT_EQ(TimelineItemPaste(row, m_clipboard), 0);
  EXPECT_EQ(m_edit.questions, (std::vector<std::pair<int, bool>>{{2, true}}));
  EXPECT_EQ(Starts(row), (std::vector<int>{0, 100, 200}));

  m_edit.answers = {kAnswerGoOn};
  EXPECT_EQ(TimelineItemPaste(row, m_clipboard), 2);
  // The pasted pair at 100 and 200; what stood there slid behind them.
  EXPECT_EQ(Starts(row), (std::vector<int>{0, 100, 200, 240, 280}));
}

// No position is set here: with a selection, the paste lands where the replaced item stood, at
// 200. The question comes before the deletion, so a cancel finds the row, the selection and the
// history as they were.
TEST_F(RowClipboardTest, ReplacingTheSelectionAsksFirstAndACancelUndoesNothing) {
  CCusCtrlTimeline& row = Faces({0, 100, 200, 300});
  CopyItems(row, {0});
  row.SelectItemAt(2);
  m_edit.answers = {kAnswerCancel};
  EXPECT_EQ(TimelineItemPaste(row, m_clipboard), 0);
  EXPECT_EQ(Starts(row), (std::vector<int>{0, 100, 200, 300}));
  EXPECT_EQ(Selected(row), (std::vector<int>{2})) << "the selection is still there";
  EXPECT_TRUE(m_edit.history.steps.empty());
  EXPECT_EQ(m_edit.questions, (std::vector<std::pair<int, bool>>{{4, true}}));

  m_edit.answers = {kAnswerGoOn};
  ASSERT_EQ(TimelineItemPaste(row, m_clipboard), 1);
  EXPECT_EQ(Starts(row), (std::vector<int>{0, 100, 200, 300}));
  const DragItem* pasted = row.TimelineItemAt(2);
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  // The replacement is a single step with a single list, so one undo covers both the removal and
  // the new item. The new item is listed by pointer without ownership, since the row still holds
  // it; only the replaced item's copy belongs to the list.
  const auto& list = m_edit.history.steps[0].lists[0];
  EXPECT_EQ(m_edit.history.steps[0].opCode, op_code::kItemAdd);
  // The new item, a marker, then the replaced item's copy (owned) and markers.
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0].pointer, pasted);
  EXPECT_FALSE(list[0].owned);
  EXPECT_FALSE(list[1].item.has_value());
  int owned = 0;
  for (const auto& e : list) owned += e.owned ? 1 : 0;
  EXPECT_EQ(owned, 1);
  // The row's own change list must be empty once the step is recorded, or its entries would run
  // into the next edit.
  EXPECT_EQ(row.GetChangeList().size(), 0u);
  EXPECT_EQ(pasted->m_Start, 200) << "the live item outlived the list";
}

TEST_F(RowClipboardTest, ADanceBlockKeepsNoBlendToItsNeighboursAndTheClipboardKeepsItsBlends) {
  CCusCtrlTimeline& row = DanceRow();
  for (int s : {0, 40, 200}) Put(row, s);
  auto blend = [](DragItem* a, DragItem* b) {
    a->m_Flags |= item_flags::kBlendOut;
    a->m_BlendOut = 8;
    b->m_Flags |= item_flags::kBlendIn;
    b->m_BlendIn = 8;
  };
  blend(row.TimelineItemAt(0), row.TimelineItemAt(1));
  // This blend leads out of the copied pair. It gives both the block's last item and the item just
  // before the paste something to lose.
  row.TimelineItemAt(1)->m_Flags |= item_flags::kBlendOut;
  row.TimelineItemAt(1)->m_BlendOut = 8;
  CopyItems(row, {0, 1});
  // These are copies by value, taken before the paste, so the checks at the end can tell whether
  // the paste wrote into the clipboard's entries.
  const DragItem firstEntry = m_clipboard.Entries()[0].item;
  const DragItem lastEntry = m_clipboard.Entries()[1].item;
  // Between the two items at 0..80 and the one at 200 that blends in.
  row.TimelineItemAt(2)->m_Flags |= item_flags::kBlendIn;
  row.TimelineItemAt(2)->m_BlendIn = 8;
  m_edit.position = 100;
  // The block goes to 100 and 140, between the items at 40 and 200. Those two no longer face each
  // other, so the blends they had across the gap must go.
  ASSERT_EQ(TimelineItemPaste(row, m_clipboard), 2);
  ASSERT_EQ(row.GetItemCount(), 5);
  const DragItem* first = row.TimelineItemAt(2);
  const DragItem* last = row.TimelineItemAt(3);
  EXPECT_EQ(first->m_Start, 100);
  EXPECT_EQ(first->m_Flags & item_flags::kBlendIn, 0u);
  EXPECT_EQ(first->m_BlendIn, 0);
  EXPECT_NE(first->m_Flags & item_flags::kBlendOut, 0u) << "inside the block the blend stays";
  EXPECT_EQ(last->m_Flags & item_flags::kBlendOut, 0u);
  EXPECT_EQ(last->m_BlendOut, 0);
  EXPECT_EQ(row.TimelineItemAt(1)->m_Flags & item_flags::kBlendOut, 0u) << "the item before the paste";
  EXPECT_EQ(row.TimelineItemAt(4)->m_Flags & item_flags::kBlendIn, 0u) << "the item after it";
  // The entries are as the copy left them, so a second paste is the same.
  EXPECT_EQ(m_clipboard.Entries()[0].item.m_Flags, firstEntry.m_Flags);
  EXPECT_EQ(m_clipboard.Entries()[1].item.m_Flags, lastEntry.m_Flags);
  EXPECT_EQ(m_clipboard.Entries()[1].item.m_BlendOut, lastEntry.m_BlendOut);
}

// Both originals carry content id 7, so the 30 and 31 found after the paste can only come from the
// host's counter. It is drawn once per pasted item and stands at 32 afterwards. Each kind has its
// own counter, and the second round's copy replaces the first one in the clipboard.
TEST_F(RowClipboardTest, PastedTextsAndEventsTakeTheNextSerialNumbers) {
  for (int panelIndex : {panel::kText, panel::kEvent}) {
    CCusCtrlTimeline& row = *m_model.GetTimelinePanel(panelIndex)->LineAt(0);
    const int kind = row.GetKind();
    DragItemTextData text;
    text.m_DisplayLength = 40;
    for (int s : {0, 100}) {
      DragItem* item = row.AddItem(7, s, 0, 0, 1.0f, kind == kKindText ? &text : nullptr, nullptr, 0, "", 40);
      if (kind == kKindEvent) item->m_Event = std::make_unique<DragItemEventData>();
    }
    CopyItems(row, {0, 1});
    m_edit.SetNextSerial(kind, 30);
    m_edit.position = 300;
    ASSERT_EQ(TimelineItemPaste(row, m_clipboard), 2) << kind;
    EXPECT_EQ(row.TimelineItemAt(2)->m_ContentId, 30) << kind;
    EXPECT_EQ(row.TimelineItemAt(3)->m_ContentId, 31) << kind;
    EXPECT_EQ(m_edit.NextSerial(kind), 32) << kind;
    if (kind == kKindEvent) {
      // A pasted event needs its event data as well as a new number.
      EXPECT_NE(row.TimelineItemAt(2)->m_Event, nullptr);
    }
  }
}

TEST_F(RowClipboardTest, RowPasteAsksEvenOverAnEmptyRowAndTakesTheCopiedStartsAsTheyAre) {
  CCusCtrlTimeline& row = Faces({0, 100, 150});
  // The start is changed behind the row's back, so the item at 120 overlaps 100..140. The row
  // paste below must give back 120, where a slide would have pushed it to 140.
  row.TimelineItemAt(2)->m_Start = 120;  // overlapping: a row paste does not normalise
  TimelineRowCopy(row, m_clipboard);
  EXPECT_EQ(m_clipboard.WholeRow(), 1);
  EXPECT_TRUE(m_clipboard.IsPasteBlocked(kKindFace)) << "item paste is not offered for a row copy";

  CCusCtrlTimeline& empty = *Character().LineAt(1);
  empty.ClearItems();
  m_edit.answers = {kAnswerCancel};
  TimelineRowPaste(empty, m_clipboard);
  EXPECT_EQ(m_edit.questions, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_EQ(empty.GetItemCount(), 0);

  m_edit.answers = {kAnswerGoOn};
  TimelineRowPaste(empty, m_clipboard);
  EXPECT_EQ(Starts(empty), (std::vector<int>{0, 100, 120}));
  // One step after two calls: the cancelled paste recorded nothing.
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  EXPECT_EQ(m_edit.history.steps[0].opCode, op_code::kItemAdd);

  // Over a row with items, the old items' copies lead the list, owned.
  m_edit.answers = {kAnswerGoOn};
  TimelineRowPaste(empty, m_clipboard);
  const auto& list = m_edit.history.steps[1].lists[0];
  // Nine entries in all, led by the three copies of the items that were replaced.
  ASSERT_EQ(list.size(), 3u + 2u + 3u + 1u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list[static_cast<std::size_t>(i)].owned);
  EXPECT_EQ(Starts(empty), (std::vector<int>{0, 100, 120}));
}

TEST_F(RowClipboardTest, SlidesPushFromTheRangeAndTheEndTestMatchesThem) {
  struct Case {
    const char* what;
    int start;
    int end;
    std::vector<int> starts;
  };
  // Worked through: with 88..152 the face at 100 moves to 152 and ends at 192, so 200 needn't
  // move. With 88..168 it ends at 208 and pushes the last face there. With 88..169 the end is
  // rounded up to 172, so the next face goes to 212.
  const Case cases[] = {
      {"the first item from the range start moves to its end", 88, 152, {0, 152, 200}},
      {"each following item is pushed by the one before", 88, 168, {0, 168, 208}},
      {"an item before the range start stays", 108, 228, {0, 100, 228}},
      {"room already there moves nothing", 250, 300, {0, 100, 200}},
      {"odd ticks land on the next frame", 88, 169, {0, 172, 212}},
  };
  for (const Case& c : cases) {
    FaceRow().ClearItems();
    CCusCtrlTimeline& row = Faces({0, 100, 200});
    TimelineItemSlide(row, c.start, c.end);
    EXPECT_EQ(Starts(row), c.starts) << c.what;
    // The slide is called directly here, with no paste to hand the row's change list on, so each
    // case empties it.
    row.ResetChangeList();
  }
  FaceRow().ClearItems();
  CCusCtrlTimeline& row = Faces({0, 100, 200});
  m_project.length = 300;
  // The third argument is a length, not an end as in the slide: 88 and 60 give the range 88..148.
  // The face at 100 would end at 188, and the last one stays at 200..240, within 300.
  EXPECT_EQ(TimelineItemOverEnd(row, 88, 60, false), 0);   // nothing passes 240
  EXPECT_EQ(TimelineItemOverEnd(row, 88, 160, false), 1);  // the last pushed to 288..328
  row.SelectItemAt(2);
  // Without the selected face at 200, only the one at 100 is pushed, to 248..288, and that stays
  // within 300.
  EXPECT_EQ(TimelineItemOverEnd(row, 88, 160, true), 0) << "the selection about to go counts as gone";

  // The slide after an append: the new item goes to its place, its overlap pushed on.
  FaceRow().ClearItems();
  Faces({0, 100});
  FaceRow().AddItem(kFace, 20, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  // The new face is last in the row though it starts at 20. It is sorted in behind the face at 0,
  // pushed from 20 to 40 and ends at 80, so the face at 100 stays.
  TimelineItemSlide(FaceRow());
  EXPECT_EQ(Starts(FaceRow()), (std::vector<int>{0, 40, 100}));
}

// The main path with the real history: three items copied and pasted in
// front of two others, the followers slid after the answer 1, one step that
// an undo takes back whole.
TEST(RowClipboardHistoryTest, ACopyAndPasteOfThreeItemsIsOneUndoableStep) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  ShortContentEntry face{};
  face.length = 40;
  SetFaceTableEntry(kFace, face);
  CEditData data;
  TimelineEditRecorder recorder{data};
  testing::ScriptedEditHost edit;
  edit.recorder = &recorder;
  testing::EditingProject project{edit};
  PanelWindowPort window;
  TabPagePort tabs;
  SceneRebuildPort scene;
  TrackUpdatePort tracks;
  ItemBoxWindowPort itemBox;
  TimelineModel model{data.GetTimeBase(), project, {&recorder, &window, &tabs, &scene, &tracks, &itemBox}};
  data.SetTimelineModel(&model);
  CCusCtrlTimeline& row = *model.GetTimelinePanel(0)->LineAt(1);
  for (int s : {0, 40, 80, 200, 240}) {
    row.AddItem(kFace, s, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  }
  // Called once the five faces are in place, so the history starts from them and the paste becomes
  // step 1.
  recorder.OnProjectReplaced(0);
  TimelineClipboard clipboard;
  for (int i : {0, 1, 2}) row.SelectItemAt(i);
  TimelineItemCopy(row, clipboard);
  row.TimelineClearSelection();

  // The block of 120 ticks fills 180..300. The face at 200 is pushed to 300, and the one at 240
  // then to 340.
  edit.position = 180;
  edit.answers = {kAnswerGoOn};
  ASSERT_EQ(TimelineItemPaste(row, clipboard), 3);
  EXPECT_EQ(edit.questions, (std::vector<std::pair<int, bool>>{{1, true}}));
  EXPECT_EQ(testing::RowEditTest::Starts(row), (std::vector<int>{0, 40, 80, 180, 220, 260, 300, 340}));
  EXPECT_EQ(data.History().GetIndex(), 1);

  recorder.UndoTimeline(1);
  // The row is fetched from the model again, so the check doesn't rely on the reference taken
  // before the undo.
  EXPECT_EQ(testing::RowEditTest::Starts(*model.GetTimelinePanel(0)->LineAt(1)),
            (std::vector<int>{0, 40, 80, 200, 240}));
  // The model is destroyed before the data, being declared after it, so the data must let go of
  // its pointer first. The face table is shared beyond this test and is emptied for the same kind
  // of reason.
  data.SetTimelineModel(nullptr);
  ClearContentTables();
}

}  // namespace
}  // namespace korvel::timeline
