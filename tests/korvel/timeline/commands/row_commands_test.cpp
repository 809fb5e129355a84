// The right button and the row commands: what a right click selects and
// where it puts the position and the range before the menu opens, and the
// favourite, row and fade commands as the timeline window runs them.
#include "korvel/timeline/commands/row_commands.h"

#include <gtest/gtest.h>

#include "korvel/timeline/controller/timeline_controller.h"
#include "korvel/timeline/controller/timeline_row_edit_host.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/row_slide.h"
#include "tests/korvel/timeline/rows/row_edit_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

using testing::kCtrl;
using testing::X;

// Two fixtures test the mouse and the menu commands separately. The first sends right clicks to a
// dance row with the scripted host and compares selection, position, range and drag state. The
// second builds the real controller, row edit host and model around one recording history, then
// runs commands by id and reads which row key and operation code each step was stored under. All
// three objects share that history, so a step counts no matter which of them recorded it.
class RightButtonTest : public testing::RowEditTest {
 protected:
  RightButtonTest() {
    for (int start : {0, 100, 200}) Put(DanceRow(), start);
  }
};

TEST_F(RightButtonTest, ARightClickSelectsAnUnselectedItemAndSetsThePositionAndTheRange) {
  // The position takes the clicked tick as it is, while the range start is brought to a frame: 110
  // gives position 110 and range 108, or 60 with range snapping on. A click at 120 is inside
  // 90..150 and leaves the range shown. A click at 210 only hides it: the ends still read 90 and
  // 150.
  struct Case {
    const char* what;
    std::vector<int> before;
    uint32_t keys;
    bool rangeActive;  // a range 90..150 shown before the click
    bool beatRange;    // range snapping on
    int tick;
    std::vector<int> after;
    int rangeStart;
    int rangeEnd;
    bool activeAfter;
  };
  const Case cases[] = {
      {"an unselected item becomes the selection", {0}, 0, false, false, 110, {1}, 108, 108, false},
      {"Ctrl keeps the others", {0}, kCtrl, false, false, 110, {0, 1}, 108, 108, false},
      {"a selected item keeps the selection", {0, 1}, 0, false, false, 110, {0, 1}, 108, 108, false},
      {"with range snapping the range collapses onto the beat", {}, 0, false, true, 110, {1}, 60, 60, false},
      {"inside a shown range the range stays", {}, 0, true, false, 120, {1}, 90, 150, true},
      {"outside it the range goes", {}, 0, true, false, 210, {2}, 90, 150, false},
  };
  for (const Case& c : cases) {
    CCusCtrlTimeline& row = DanceRow();
    row.TimelineClearSelection();
    for (int i : c.before) row.SelectItemAt(i);
    // The end goes in before the start: 150, then 90. The start is read back through GetClickTime.
    row.SetRange(c.rangeActive ? 150 : 0, c.rangeActive ? 90 : 0, c.rangeActive);
    m_edit.snaps = {false, false, c.beatRange};
    // The five extra pixels still resolve to the same tick, so the click needn't hit a tick's
    // exact pixel.
    row.OnRButtonDown(c.keys, X(c.tick) + 5, 20);
    EXPECT_EQ(Selected(row), c.after) << c.what;
    EXPECT_EQ(m_edit.position, c.tick) << c.what;
    if (c.rangeActive || !c.activeAfter) {
      EXPECT_EQ(row.GetClickTime(), c.rangeStart) << c.what;
      EXPECT_EQ(row.GetRangeEnd(), c.rangeEnd) << c.what;
    }
    EXPECT_EQ(row.HasMarkedRange(), c.activeAfter) << c.what;
    EXPECT_EQ(row.GetDragState(), 0) << c.what << ": the click ends with the menu";
  }
  // Selecting and moving the position or range are not edits, so none of the cases may leave an
  // undo step.
  EXPECT_TRUE(m_edit.history.steps.empty());
}

TEST_F(RightButtonTest, WhilePlayingARightClickIsALeftClick) {
  m_edit.playing = true;
  DanceRow().SelectItemAt(0);
  // Only the press is sent, yet the item under it ends up selected and the drag state is 0, so
  // this one call also runs the release.
  DanceRow().OnRButtonDown(0, X(110), 20);
  EXPECT_EQ(Selected(DanceRow()), (std::vector<int>{1})) << "selected by the release of the left click";
  EXPECT_EQ(DanceRow().GetDragState(), 0);
}

// The commands with the timeline window's own surroundings.
class RowCommandsTest : public ::testing::Test {
 protected:
  // The controller is built before the model, so it can only be given the model here, once every
  // member exists.
  RowCommandsTest() {
    m_controller.AttachModel(&m_model);
    m_controller.SetCurrentTab(panel::kEffect);
  }

  // Declared first, so it is in place before the data and the controller are built and goes away
  // after them.
  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  CEditData m_data;
  TimelineViewPort m_view;
  TimelineStripsPort m_strips;
  testing::RecordingHistory m_history;
  // The order of the members from here on is binding: each initializer takes references to members
  // above it. The host needs the controller, the project needs the host, and the model needs the
  // project and the ports.
  TimelineController m_controller{m_data, m_view, m_strips, &m_history};
  TimelineRowEditHost m_edit{m_data, m_controller, m_history};
  testing::EditingProject m_project{m_edit};
  PanelWindowPort m_window;
  TabPagePort m_tabs;
  SceneRebuildPort m_scene;
  TrackUpdatePort m_tracks;
  ItemBoxWindowPort m_itemBox;
  TimelineModel m_model{m_data.GetTimeBase(), m_project, {&m_history, &m_window, &m_tabs, &m_scene, &m_tracks, &m_itemBox}};
};

TEST_F(RowCommandsTest, AddingEffectRowsIsRecordedUnderTheNewRowsKeyUntilThePanelIsFull) {
  CCusCtrlTimeline& row = *m_model.Effect().GetLine(0);
  // The panel starts with one row, so pass n adds the row with index n. Its step is stored under
  // key 30 + n, from 31 for the first added row to 39 for the ninth, which fills the panel at ten.
  for (int n = 1; n < 10; ++n) {
    ASSERT_TRUE(RunRowCommand(row, row_command::kAddEffectRow));
    EXPECT_EQ(m_model.Effect().GetLineCount(), n + 1);
    ASSERT_EQ(m_history.steps.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(m_history.steps.back().keys, (std::vector<int>{30 + n}));
    EXPECT_EQ(m_history.steps.back().opCode, op_code::kRowAdd);
  }
  RunRowCommand(row, row_command::kAddEffectRow);
  EXPECT_EQ(m_model.Effect().GetLineCount(), 10);
  EXPECT_EQ(m_history.steps.size(), 9u) << "a full panel records nothing";
}

TEST_F(RowCommandsTest, DeletingARowFromItsMenuDeletesThatRowAndKeepsTheOthersItems) {
  CTimelineEffect& effects = m_model.Effect();
  effects.AddLines(4);
  // Each item's content id is the index of its row, so after the deletion the ids show which rows
  // moved.
  for (int r = 0; r < 5; ++r) effects.GetLine(r)->AddItem(r, 100 * r, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  // The command must act on the row it was given, not on the selected one; with row 0 selected, a
  // mix-up would show in the ids and in the key.
  effects.SetSelectedLine(0);  // another row is the selected one
  ASSERT_TRUE(RunRowCommand(*effects.GetLine(3), row_command::kDeleteRow));
  ASSERT_EQ(effects.GetLineCount(), 4);
  EXPECT_EQ(effects.GetLine(3)->TimelineItemAt(0)->m_ContentId, 4) << "row 4 moved up into the fourth place";
  EXPECT_EQ(effects.GetLine(2)->TimelineItemAt(0)->m_ContentId, 2);
  ASSERT_EQ(m_history.steps.size(), 1u);
  // The key is 30 plus the index the row had when it was deleted, 3. Adding the rows directly with
  // AddLines left no step, so this is the only one.
  EXPECT_EQ(m_history.steps[0].keys, (std::vector<int>{33}));
  EXPECT_EQ(m_history.steps[0].opCode, op_code::kRowDelete);

  // A character row is never deleted.
  RunRowCommand(*m_model.GetTimelinePanel(0)->LineAt(1), row_command::kDeleteRow);
  EXPECT_EQ(m_model.GetTimelinePanel(0)->GetLineCount(), 3);
}

TEST_F(RowCommandsTest, FavouritesAndTheCopyCommandsReachTheRowAndTheClipboard) {
  CCusCtrlTimeline& row = *m_model.Effect().GetLine(0);
  RunRowCommand(row, row_command::kAddFavourite);
  EXPECT_TRUE(row.IsFavorite());
  int rebuilt = 0;
  TimelineRowEditHost::WindowLinks links;
  links.favouriteRemoved = [&] { ++rebuilt; };
  // The link is set after the favourite was added, so the count covers the removal alone.
  m_edit.SetWindowLinks(links);
  RunRowCommand(row, row_command::kRemoveFavourite);
  EXPECT_FALSE(row.IsFavorite());
  EXPECT_EQ(rebuilt, 1);

  m_edit.SetClipboard(&m_model.Clipboard());
  row.AddItem(3, 0, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  row.SelectItemAt(0);
  RunRowCommand(row, row_command::kItemCopy);
  EXPECT_EQ(m_model.Clipboard().Count(), 1);
  // The row copy takes the place of the item copy in the same clipboard.
  RunRowCommand(row, row_command::kRowCopy);
  EXPECT_EQ(m_model.Clipboard().WholeRow(), 1);
  // An id that is no row command is reported as not handled.
  EXPECT_FALSE(RunRowCommand(row, 12345));
}

// A camera item pushed by a slide takes its fades along: a fade whose
// carrier on another row now starts before its partner goes off instead of
// keeping a window that runs backwards.
TEST_F(RowCommandsTest, ASlidCameraItemsFadesAreLaidOutAgain) {
  CTimelineCamera& cameras = m_model.Camera();
  cameras.AddLines(1);
  // Fills in a camera item by hand at the end of a row, at normal speed and with a source length
  // of 240. The returned pointer stays in use after the slide.
  auto place = [&](int row, int start) {
    CCusCtrlTimeline& line = *cameras.GetLine(row);
    DragItem* item = line.InsertNewItemAt(line.GetItemCount());
    item->m_Kind = kKindCamera;
    item->m_ContentId = kCustomCameraBase;
    item->m_Start = start;
    item->m_Speed = 1.0f;
    item->m_SourceLength = 240;
    item->m_RowIndex = row;
    return item;
  };
  DragItem* before = place(0, 0);
  DragItem* low = place(1, 120);
  // The carrier at 120 has a live fade-in that points at the item on row 0. The slide runs on row
  // 0 only, so it has to find this link on another row.
  low->m_FadeLinks[kFadeInLink] = {2, -40, 120, 0, before, 0, 0, 1};
  low->m_FadeLinkBases[kFadeInLink] = {0, -40, 120};
  TimelineItemSlide(*cameras.GetLine(0), 0, 150);
  // A lower bound is enough, as the slide may round 150 up to a frame. What matters is that the
  // partner now starts after the carrier at 120, which must set the fade's type to 0.
  ASSERT_GE(before->m_Start, 150) << "pushed past the carrier's start";
  EXPECT_EQ(low->m_FadeLinks[kFadeInLink].fadeType, 0);
}

// A right click on a row, in its header or on its items, first gives the
// event page's previewed placement back to the project's, through the
// controller that the side panel gives the restore to.
TEST_F(RowCommandsTest, ARightClickOnARowRestoresTheCharactersBeforeItPosesTheScene) {
  int restores = 0;
  std::vector<int> positions;
  // The callback notes the controller's position at the moment it is called. That proves the
  // order: it still reads 0, and only afterwards does the click move the position to 40.
  m_controller.SetEventPreviewRestore([&] {
    ++restores;
    positions.push_back(m_controller.GetCurrentPosition());
  });
  CCusCtrlTimeline& row = *m_model.Effect().GetLine(0);
  row.OnRButtonDown(0, X(40), 20);
  EXPECT_EQ(restores, 1) << "on the items";
  EXPECT_EQ(positions, std::vector<int>{0}) << "before the position moves to the click";
  EXPECT_EQ(m_controller.GetCurrentPosition(), 40);
  // Pixel 100 is in the header. The count staying at 1 shows that this click doesn't restore
  // again.
  row.OnRButtonDown(0, 100, 20);
  EXPECT_EQ(restores, 1) << "the header only re-poses while the preview plays";
}

}  // namespace
}  // namespace korvel::timeline
