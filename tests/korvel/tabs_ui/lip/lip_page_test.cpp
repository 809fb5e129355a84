// The lip page in the side panel: one cell per lip item of the catalogue,
// scrolling to the ones below the page, and a cell dragged onto a character's
// lip row, which places that item there as one undo step; on a tab without
// character rows, or below the rows, the drop goes nowhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/controls/static_graph.h"
#include "korvel/tabs_ui/lip/lip_tab.h"
#include "korvel/tabs_ui/shared/timeline_rows_drop_port.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

constexpr int kLipItems = 12;
constexpr int kLipRow = 2;

class LipPageTest : public ::testing::Test {
 protected:
  LipPageTest() {
    for (int n = 0; n < kLipItems; ++n) {
      LipItemRecord lip{};
      lip.number = n;
      lip.length = 40 + 4 * n;
      m_catalog.lipItems.push_back(lip);
      SetLipTableEntry(n, {0, lip.length, n, 0});
    }
    m_ports.history = &m_history;
    m_ports.askInsertQuestion = [](int, bool) { return timeline::kInsertShift; };
    // As the program wires them: the side panel first, then the drop port
    // whose rows ask the panel about its drags, handed to the panel's pages.
    m_panel = std::make_unique<CPropertyDialog>(tabs::PageServices{&m_catalog, &m_windows, nullptr, &m_editData});
    m_ports.pages = m_panel.get();
    m_drop = std::make_unique<TimelineRowsDropPort>(m_model, m_rows, [this] { return m_timelineTab; }, m_ports);
    m_panel->SetDropPort(m_drop.get());
    m_panel->move(0, 0);
    m_panel->show();
    m_panel->SelectTab(tabs::kPageLip);
    m_rowWindow =
        std::make_unique<timeline_ui::TimelinePanelWindow>(*m_model.GetTimelinePanel(0), m_rows, &m_timeline);
    m_rowWindow->setGeometry(0, 0, 1200, 200);
    m_timeline.setGeometry(0, 700, 1200, 300);
    m_timeline.show();
    QApplication::processEvents();
  }
  ~LipPageTest() override { ClearContentTables(); }

  CLipTab& Lips() { return *m_panel->GetLipTab(); }
  timeline::CCusCtrlTimeline& LipRow() { return *m_model.GetTimelinePanel(0)->GetLine(kLipRow); }
  QPoint OnLipRow(int x, int y) {
    return Lips().mapFromGlobal(m_rows.Find(&LipRow())->mapToGlobal(QPoint(x, y)));
  }
  void Drag(int cell, QPoint target) {
    QTest::mousePress(&Lips(), Qt::LeftButton, {}, Lips().Cell(cell)->geometry().center());
    QTest::mouseMove(&Lips(), target);
    QTest::mouseRelease(&Lips(), Qt::LeftButton, {}, target);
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
  std::unique_ptr<timeline_ui::TimelinePanelWindow> m_rowWindow;
  timeline::testing::RecordingHistory m_history;
  timeline::RowDropPorts m_ports;
  std::unique_ptr<TimelineRowsDropPort> m_drop;
  std::unique_ptr<CPropertyDialog> m_panel;
  int m_timelineTab = 0;
};

TEST_F(LipPageTest, EveryLipItemHasACellAndTheOnesBelowThePageAreReachedByScrolling) {
  ASSERT_TRUE(Lips().isVisible());
  ASSERT_EQ(Lips().GetBuiltCellCount(), kLipItems);
  for (int n = 0; n < kLipItems; ++n) EXPECT_EQ(Lips().CellPlace(n), n);
  EXPECT_EQ(Lips().GetItemNoByIndex(5), 5);
  EXPECT_EQ(Lips().GetIndexByItemNo(7), 7);
  EXPECT_EQ(Lips().GetIndexByItemNo(99), -1);
  EXPECT_EQ(Lips().GetIndexByItemNo(-1), -1);
  EXPECT_EQ(Lips().GetItemNoByIndex(-1), -1);
  // The last cell lies below the page until the page scrolls down to it.
  CStaticGraph* last = Lips().Cell(kLipItems - 1);
  EXPECT_GT(last->geometry().bottom(), Lips().height());
  ASSERT_GT(Lips().ScrollBar()->maximum(), 0);
  Lips().ScrollBar()->setValue(Lips().ScrollBar()->maximum());
  EXPECT_LE(last->geometry().bottom(), Lips().height());
  // Showing the page again keeps its cells.
  m_panel->SelectTab(tabs::kPageDance);
  m_panel->SelectTab(tabs::kPageLip);
  EXPECT_EQ(Lips().Cell(kLipItems - 1), last);
}

TEST_F(LipPageTest, ALipCellDroppedOnTheCharactersLipRowBecomesItsItemAsOneStep) {
  Drag(3, OnLipRow(162 + 400, 20));
  EXPECT_EQ(static_cast<int>(m_drop->LastResult()), static_cast<int>(timeline::RowDropResult::kDropped));
  ASSERT_EQ(LipRow().GetItemCount(), 1);
  EXPECT_EQ(LipRow().TimelineItemAt(0)->m_ContentId, 3);
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(Lips().GetDragIndex(), -1);
  EXPECT_EQ(Lips().GetDragItemNo(), -1);
  EXPECT_EQ(Lips().GetDragDataNo(), -1);

  // While pressed, the page tells the rows the cell's number and lip id.
  QTest::mousePress(&Lips(), Qt::LeftButton, {}, Lips().Cell(4)->geometry().center());
  EXPECT_EQ(Lips().GetDragItemNo(), 4);
  EXPECT_EQ(Lips().GetDragDataNo(), 4);
  QTest::mouseRelease(&Lips(), Qt::LeftButton, {}, QPoint(2, 2));

  // The effect tab, and below the rows on the all-rows tab: nowhere.
  m_timelineTab = timeline::panel::kEffect;
  Drag(1, OnLipRow(162 + 800, 20));
  m_timelineTab = timeline::panel::kAll;
  Drag(1, OnLipRow(162 + 800, 300));
  EXPECT_EQ(LipRow().GetItemCount(), 1);
  EXPECT_EQ(m_history.steps.size(), 1u);
}

}  // namespace
}  // namespace korvel::tabs_ui
