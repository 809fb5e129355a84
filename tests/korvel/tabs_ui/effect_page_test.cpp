// The effect page in the side panel: the stage's effects by category, the
// strip and its list choosing the category, and an effect cell dragged onto
// the effect panel's row, which places one item as one undo step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/controls/bitmap_button.h"
#include "korvel/controls/static_graph.h"
#include "korvel/tabs_ui/content_tab_strip.h"
#include "korvel/tabs_ui/effect_tab.h"
#include "korvel/tabs_ui/property_dialog.h"
#include "korvel/tabs_ui/timeline_rows_drop_port.h"
#include "korvel/timeline/edit_data.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "tests/korvel/tabs/tab_page_fixtures.h"
#include "tests/korvel/timeline/recording_history.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

// The group is matched with a stage's cameraSet, not with its number; the category then decides
// which strip letter shows the effect.
EffectRecord Effect(int id, int group, int category) {
  EffectRecord e{};
  e.number = id;
  e.length = 90;
  e.stageKind = group;
  e.category = category;
  return e;
}

class EffectPageTest : public ::testing::Test {
 protected:
  // The ports are filled before the drop port receives them. The drop port and the panel need each
  // other, so the panel is built with the drop port and handed back through SetPages.
  EffectPageTest() {
    StageRecord a{}, b{};
    a.number = 1;
    a.cameraSet = 1;
    b.number = 2;
    b.cameraSet = 2;
    m_catalog.stages = {a, b};
    m_catalog.effects = {Effect(20, 1, 0), Effect(21, 1, 1), Effect(22, 2, 0), Effect(23, 1, 0)};
    // These table entries live outside the fixture, which is why the destructor clears them:
    // another test would otherwise find this one's effects.
    for (const EffectRecord& e : m_catalog.effects) SetEffectTableEntry(e.number, {0, e.length, e.number});
    m_editData.SetStageNo(1);
    m_ports.history = &m_history;
    // Answers at once, so a drop that has to ask cannot leave the test waiting for a user.
    m_ports.askInsertQuestion = [](int) { return timeline::kInsertShift; };
    // The tab is read through a lambda at the time of a drop, so a test can change m_timelineTab
    // after the port is built.
    m_drop = std::make_unique<TimelineRowsDropPort>(m_model, m_rows, [this] { return m_timelineTab; }, m_ports);
    m_panel = std::make_unique<CPropertyDialog>(tabs::PageServices{&m_catalog, &m_windows, m_drop.get(), &m_editData});
    m_drop->SetPages(m_panel.get());
  }
  ~EffectPageTest() override { ClearContentTables(); }

  CEffectTab& Effects() { return *m_panel->GetEffectTab(); }

  // Tests call this before they use the mouse: it builds the row windows that OnEffectRow looks up
  // and gives the cells and rows their places on screen.
  void ShowAll() {
    m_panel->move(0, 0);
    m_panel->show();
    m_panel->SelectTab(tabs::kPageEffect);
    Effects().RebuildListForStage();
    m_effectRows = std::make_unique<timeline_ui::TimelinePanelWindow>(
        *m_model.GetTimelinePanel(timeline::panel::kEffect), m_rows, &m_timeline);
    m_timeline.setGeometry(0, 700, 1200, 300);
    m_effectRows->setGeometry(0, 0, 1200, 200);
    m_timeline.show();
    QApplication::processEvents();
  }

  // Turns a point on the row into the page's coordinates, by way of the screen. During a drag the
  // page keeps receiving the mouse events, even when the pointer is far outside it.
  QPoint OnEffectRow(int x, int y) {
    timeline_ui::TimelineRowWindow* row = m_rows.Find(m_model.GetTimelinePanel(timeline::panel::kEffect)->GetLine(0));
    return Effects().mapFromGlobal(row->mapToGlobal(QPoint(x, y)));
  }
  QPoint CellCentre(int cell) { return Effects().Cell(cell)->geometry().center(); }
  // The cells shown, in grid order, by their effect ids.
  std::vector<int> ShownIds() {
    // Each shown cell writes its id at its grid place. With category 0 of stage 1 the three cells
    // have places 0, none and 1, giving 20, 23, -1, which the resize cuts to 20, 23. A gap in the
    // places would leave a -1 in the result.
    std::vector<int> ids(static_cast<std::size_t>(Effects().GetCellCount()), -1);
    int shown = 0;
    for (int j = 0; j < Effects().GetCellCount(); ++j)
      if (Effects().CellPlace(j) >= 0) {
        ids[static_cast<std::size_t>(Effects().CellPlace(j))] = Effects().GetCellItemNo(j);
        ++shown;
      }
    ids.resize(static_cast<std::size_t>(shown));
    return ids;
  }

  testsupport::TempHome m_home;
  ContentCatalog m_catalog;
  timeline::CEditData m_editData;
  tabs::fixtures::RecordingPageWindows m_windows;
  timeline::TimeBase m_time;
  timeline::RowHost m_project;
  timeline::TimelineModel m_model{m_time, m_project, {}};
  timeline_ui::RowWindowSet m_rows;
  QWidget m_timeline;
  // A child of m_timeline, declared after it so that it is destroyed first and leaves its parent.
  // In the other order the parent would delete it and the pointer would delete it again.
  std::unique_ptr<timeline_ui::TimelinePanelWindow> m_effectRows;
  timeline::testing::RecordingHistory m_history;
  timeline::RowDropPorts m_ports;
  std::unique_ptr<TimelineRowsDropPort> m_drop;
  // Declared after m_drop, whose raw pointer it holds, so the panel is gone before the drop port
  // is.
  std::unique_ptr<CPropertyDialog> m_panel;
  int m_timelineTab = timeline::panel::kEffect;
};

TEST_F(EffectPageTest, TheStagesEffectsShowByCategoryAndTheStripAndListChooseIt) {
  ShowAll();
  // Cells exist for the whole stage, whatever the category: effect 21 is counted here although
  // category 0 hides it.
  EXPECT_EQ(Effects().GetCellCount(), 3) << "the three effects of stage 1's set";
  EXPECT_EQ(ShownIds(), (std::vector<int>{20, 23}));
  ContentTabMenu& strip = *m_panel->GetEffectTabMenu();
  QTest::mouseClick(strip.LetterButton(1), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Effects().GetCategory(), 1);
  EXPECT_EQ(ShownIds(), (std::vector<int>{21}));
  EXPECT_EQ(strip.LetterButton(1)->ImageIndex(), 1);
  EXPECT_EQ(strip.TitleId(), 422);

  // The list: open it, press ETC, which has no effect here.
  strip.PressList();
  ContentTabCategory* list = m_panel->GetEffectTabCategory();
  ASSERT_TRUE(list->isVisible());
  QTest::mousePress(list, Qt::LeftButton, {}, QPoint(30, 54));
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(strip.GetCategory(), 3);
  // No effect has category 3, so the grid is empty and there is nothing to scroll.
  EXPECT_TRUE(ShownIds().empty());
  EXPECT_EQ(Effects().Scroll().max, 0);

  // Another stage rebuilds the list; the project reset brings category 0 back.
  m_editData.SetStageNo(2);
  m_panel->ResetEffectStrips();
  QApplication::processEvents();
  EXPECT_EQ(strip.GetCategory(), 0);
  EXPECT_EQ(strip.LetterButton(0)->ImageIndex(), 1);
  // Effect 22 is the only one in set 2 and has category 0, so seeing it proves both the rebuild
  // and the reset; with category 3 kept the grid would be empty.
  EXPECT_EQ(ShownIds(), (std::vector<int>{22}));
}

TEST_F(EffectPageTest, AnEffectDraggedOntoTheEffectRowBecomesOneItemAsOneStep) {
  ShowAll();
  const QPoint grab = CellCentre(2);  // effect 23, the second of category 0
  QTest::mousePress(&Effects(), Qt::LeftButton, {}, grab);
  EXPECT_TRUE(m_windows.updateEnabled);
  EXPECT_EQ(Effects().GetSelectedCell(), 2);
  EXPECT_EQ(Effects().GetDragItemNo(), 23);
  EXPECT_EQ(Effects().GetDragDataNo(), 23) << "the data number is the effect id";
  const QPoint target = OnEffectRow(162 + 400, 20);  // frame 10
  QTest::mouseMove(&Effects(), target);
  QTest::mouseRelease(&Effects(), Qt::LeftButton, {}, target);

  timeline::CCusCtrlTimeline& row = *m_model.GetTimelinePanel(timeline::panel::kEffect)->GetLine(0);
  EXPECT_EQ(static_cast<int>(m_drop->LastResult()), static_cast<int>(timeline::RowDropResult::kDropped));
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(row.TimelineItemAt(0)->m_ContentId, 23);
  // Press, move and release together leave a single step, so one undo takes the drop back.
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(Effects().GetDragIndex(), -1);
  EXPECT_EQ(Effects().GetSelectedCell(), 2) << "the live preview stays with the cell";

  // While the timeline shows a character's rows the release drops nothing.
  m_timelineTab = 0;
  QTest::mousePress(&Effects(), Qt::LeftButton, {}, CellCentre(0));
  QTest::mouseMove(&Effects(), target);
  QTest::mouseRelease(&Effects(), Qt::LeftButton, {}, target);
  EXPECT_EQ(row.GetItemCount(), 1);
  // A scroll or a press on empty space ends the preview.
  QTest::mousePress(&Effects(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Effects().GetSelectedCell(), -1);
}

}  // namespace
}  // namespace korvel::tabs_ui
