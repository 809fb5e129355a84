// The panel's commands over all its rows and its gestures across rows: the
// row under a press, a range sweep reaching the rows it crosses, a drag of
// several rows' selections as one step, the speed dialog, and the text and
// event pages following the selection.
#include <gtest/gtest.h>

#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "tests/korvel/timeline/commands/item_menu_fixture.h"
#include "tests/korvel/timeline/rows/row_edit_fixture.h"

namespace korvel::timeline {
namespace {

namespace cmd = item_command;
using testing::X;

// The text and event pages as the panels drive them.
class RecordingTabs : public TabPagePort {
 public:
  // Calls are kept as plain strings in one list, so a test can compare their order and number in a
  // single expectation.
  void SetTextEditMode(int mode) override { calls.push_back("text mode " + std::to_string(mode)); }
  void SetEventEditMode(int mode, int type) override {
    calls.push_back("event mode " + std::to_string(mode) + " " + std::to_string(type));
  }
  void LoadTextItemForEdit(const DragItem& item) override { calls.push_back("load text " + std::to_string(item.m_ContentId)); }
  void LoadEventItemForEdit(const DragItem& item) override { calls.push_back("load event " + std::to_string(item.m_ContentId)); }
  int EventCategory() const override { return category; }
  std::vector<std::string> calls;
  int category = 0;
};

class PanelCommandsTest : public ::testing::Test {
 protected:
  // Three added rows on top of the one the panel starts with give rows 0 to 3. The recorded steps
  // are cleared last, so nothing recorded during setup counts in a test.
  PanelCommandsTest() {
    for (int i = 0; i < 3; ++i) Effects().AddLine();
    m_edit.history.steps.clear();
  }
  TimelinePanel& Effects() { return *m_model.GetTimelinePanel(panel::kEffect); }
  CCusCtrlTimeline& Effect(int r) { return *Effects().LineAt(r); }
  // The length is passed twice, as the item's length and as the last argument. At speed 1.0 the
  // item therefore plays its whole source, 40 ticks unless a test says otherwise.
  static DragItem* PutPlain(CCusCtrlTimeline& row, int start, int content = -1, int length = 40) {
    return row.AddItem(content, start, length, 0, 1.0f, nullptr, nullptr, 0, "", length);
  }

  // Declaration order matters here: the project is built from the edit host, and the model from
  // all the ports above it. The reverse order of destruction takes the model down before the ports
  // it points to.
  testing::ScriptedEditHost m_edit;
  testing::EditingProject m_project{m_edit};
  TimeBase m_time;
  PanelWindowPort m_window;
  RecordingTabs m_tabs;
  SceneRebuildPort m_scene;
  TrackUpdatePort m_tracks;
  ItemBoxWindowPort m_itemBox;
  TimelineModel m_model{m_time, m_project, {&m_edit.history, &m_window, &m_tabs, &m_scene, &m_tracks, &m_itemBox}};
  testing::ScriptedMenuPort m_port{m_model};
};

TEST_F(PanelCommandsTest, APressSelectsTheRowUnderItsY) {
  // Rows are 46 pixels high, so 91 (2 * 46 - 1) is the last pixel of row 1 and 92 the first of row
  // 2.
  EXPECT_EQ(Effects().SelectLineAt(91), 0);
  EXPECT_EQ(Effects().GetSelectedLine(), 1);
  EXPECT_EQ(Effects().SelectLineAt(92), 0);
  EXPECT_EQ(Effects().GetSelectedLine(), 2);
  // A return of 1 means no row was hit, and the earlier selection of row 2 stays.
  EXPECT_EQ(Effects().SelectLineAt(-1), 1) << "above the panel";
  EXPECT_EQ(Effects().GetSelectedLine(), 2);
}

TEST_F(PanelCommandsTest, ARangeSweepReachesTheRowsItCrossesAndLeavesThemGoingBack) {
  Effect(0).OnLButtonDown(0, X(10), 20);
  ASSERT_EQ(Effect(0).GetDragState(), 1);
  // The mouse stays with row 0, so y counts from that row's top: 102 falls in row 2, which spans
  // 92 to 137. Row 1 joins the sweep although the pointer reported no position inside it.
  Effect(0).OnMouseMove(0x1, X(30), 2 * 46 + 10);  // into row 2
  EXPECT_EQ(Effect(1).GetDragState(), 1);
  EXPECT_EQ(Effect(2).GetDragState(), 1);
  EXPECT_EQ(Effect(3).GetDragState(), 0) << "row 3 is not crossed";
  Effect(0).OnMouseMove(0x1, X(30), 20);  // back into row 0
  EXPECT_EQ(Effect(1).GetDragState(), 0);
  EXPECT_EQ(Effect(2).GetDragState(), 0);
  Effect(0).OnLButtonUp(0, X(30), 20);
}

TEST_F(PanelCommandsTest, DraggingSelectionsOfTwoRowsIsOneMoveStep) {
  DragItem* a = PutPlain(Effect(1), 0);
  DragItem* b = PutPlain(Effect(3), 0);
  a->m_Selected = 1;
  b->m_Selected = 1;
  // Both items are already selected before the press, so the gesture grabs a selection that spans
  // two rows, although row 1 alone receives the mouse events.
  Effect(1).OnMouseMove(0, X(10), 20);
  Effect(1).OnLButtonDown(0, X(10), 20);
  Effect(1).OnMouseMove(0x1, X(20), 20);
  Effect(1).OnMouseMove(0x1, X(30), 20);
  Effect(1).OnLButtonUp(0, X(30), 20);
  EXPECT_GT(a->m_Start, 0);
  // Both items began at 0, so equal starts mean that they moved by the same amount.
  EXPECT_EQ(b->m_Start, a->m_Start) << "the other row's selection came along";
  // Two mouse moves and two rows still give one step, so a single undo takes the whole drag back.
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  EXPECT_EQ(m_edit.history.steps[0].opCode, op_code::kItemMove);
}

TEST_F(PanelCommandsTest, TheSpeedDialogsPercentageNamesTheStepAndCancelDoesNothing) {
  DragItem* a = PutPlain(Effect(0), 0);
  DragItem* b = PutPlain(Effect(2), 100);
  a->m_Selected = 1;
  b->m_Selected = 1;
  // No percentage has been set on the port yet, so this run stands for a cancelled dialog: it is
  // shown, but speed and history stay as they were.
  Effects().RunPanelCommand(cmd::kSpeedInput, m_port);
  EXPECT_EQ(m_port.dialogs, (std::vector<std::vector<int>>{{1, 100, 1000, 10}}));
  EXPECT_TRUE(m_edit.history.steps.empty());
  EXPECT_FLOAT_EQ(a->m_Speed, 1.0f);
  m_port.percent = 250;
  Effects().RunPanelCommand(cmd::kSpeedInput, m_port);
  // m_Speed is the inverse of the percentage: 250% is a factor of 2.5, and 1 / 2.5 = 0.4.
  EXPECT_FLOAT_EQ(a->m_Speed, 0.4f) << "factor 2.5 plays 2.5 times as fast";
  EXPECT_FLOAT_EQ(b->m_Speed, 0.4f);
  EXPECT_EQ(m_edit.names, std::vector<std::string>{"タイムラインの再生速度設定:250%"});
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  // The step carries the keys of all four rows, although just rows 0 and 2 hold a selected item.
  EXPECT_EQ(m_edit.history.steps[0].keys, (std::vector<int>{30, 31, 32, 33}));
}

TEST_F(PanelCommandsTest, TheTextAndEventPagesFollowTheSelection) {
  TimelinePanel& texts = *m_model.GetTimelinePanel(panel::kText);
  DragItemTextData text;
  DragItem* t1 = texts.LineAt(0)->AddItem(7, 0, 40, 0, 1.0f, &text, nullptr, 0, "", 40);
  DragItem* t2 = texts.LineAt(0)->AddItem(8, 100, 40, 0, 1.0f, &text, nullptr, 0, "", 40);
  m_tabs.calls.clear();
  texts.SyncEditTabs();
  t1->m_Selected = 1;
  texts.SyncEditTabs();
  t2->m_Selected = 1;
  texts.SyncEditTabs();
  // With nothing selected the page goes to mode 0, with one item it loads that item by content id
  // 7, and with two it goes to mode 2.
  EXPECT_EQ(m_tabs.calls, (std::vector<std::string>{"text mode 0", "load text 7", "text mode 2"}));

  TimelinePanel& events = *m_model.GetTimelinePanel(panel::kEvent);
  DragItem* e1 = PutPlain(*events.LineAt(0), 0, 3);
  DragItem* e2 = PutPlain(*events.LineAt(0), 100, 4);
  for (DragItem* e : {e1, e2}) {
    // PutPlain passes no event data, so it is attached by hand before SyncEditTabs has to compare
    // the types.
    e->m_Event = std::make_unique<DragItemEventData>();
    e->m_Selected = 1;
  }
  // Two selected events share mode 2 only when their types agree and also fit the current
  // category. Otherwise the page gets mode 3 with type -1.
  const struct {
    int type1, type2, category;
    const char* expected;
  } cases[] = {
      {4, 4, 1, "event mode 2 4"},   // both of the category's type
      {4, 5, 1, "event mode 3 -1"},  // two types
      {0, 0, 1, "event mode 3 -1"},  // one type, but the category names another
  };
  for (const auto& c : cases) {
    e1->m_Event->m_Type = c.type1;
    e2->m_Event->m_Type = c.type2;
    m_tabs.category = c.category;
    m_tabs.calls.clear();
    events.SyncEditTabs();
    EXPECT_EQ(m_tabs.calls, std::vector<std::string>{c.expected});
  }
  // Back to a single selected event, the page loads it, whatever category the last case left
  // behind.
  e2->m_Selected = 0;
  m_tabs.calls.clear();
  events.SyncEditTabs();
  EXPECT_EQ(m_tabs.calls, std::vector<std::string>{"load event 3"});
}

TEST_F(PanelCommandsTest, DeleteAndCutResetThePagesAndRemoveTheSelection) {
  // Both rows hold a selected item, which lets the test tell cut, bound to the selected row, from
  // delete, which goes over the whole panel.
  PutPlain(Effect(0), 0)->m_Selected = 1;
  PutPlain(Effect(1), 0)->m_Selected = 1;
  Effects().SetSelectedLine(1);
  Effects().RunPanelCommand(cmd::kCut, m_port);
  EXPECT_EQ(Effect(0).GetItemCount(), 1) << "cut takes the selected row's items only";
  EXPECT_EQ(Effect(1).GetItemCount(), 0);
  Effects().RunPanelCommand(cmd::kDelete, m_port);
  EXPECT_EQ(Effect(0).GetItemCount(), 0);
  EXPECT_EQ(m_tabs.calls.back(), "event mode 0 -1");
  EXPECT_EQ(m_edit.history.steps.size(), 2u);
}

}  // namespace
}  // namespace korvel::timeline
