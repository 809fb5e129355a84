// The panel windows over the headless panels: each owning panel's window
// holds its row windows on the row pitch; an overview's window borrows the
// row windows of the rows it lists when it is laid out, and each panel's
// window takes them back at that panel's next layout.
#include "korvel/timeline_ui/timeline_panel_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/item_pictures.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline_ui {
namespace {

class PanelWindowTest : public ::testing::Test {
 protected:
  PanelWindowTest() {
    for (int i = 0; i < timeline::kTimelinePanelCount; ++i) {
      m_windows.push_back(std::make_unique<TimelinePanelWindow>(*m_model.GetTimelinePanel(i), m_rows, &m_host));
    }
  }

  TimelineRowWindow& WindowOf(const timeline::CCusCtrlTimeline* row) {
    TimelineRowWindow* window = m_rows.Find(row);
    EXPECT_NE(window, nullptr);
    return *window;
  }
  QWidget* PanelWindow(int index) { return m_windows[static_cast<std::size_t>(index)].get(); }

  timeline::TimeBase m_time;
  timeline::RowHost m_project;
  timeline::TimelineModel m_model{m_time, m_project, {}};
  RowWindowSet m_rows;
  QWidget m_host;
  std::vector<std::unique_ptr<TimelinePanelWindow>> m_windows;
};

TEST_F(PanelWindowTest, EachPanelWindowHoldsItsOwnRowsWithTheirHeaderPictures) {
  EXPECT_EQ(m_rows.Entries().size(), 3u * 3 + 4 * 10);  // overviews make no windows
  TimelineRowWindow& lip = WindowOf(m_model.Character(1).GetLine(2));
  EXPECT_EQ(lip.parentWidget(), PanelWindow(1));
  EXPECT_EQ(lip.geometry().y(), 1 + 2 * 46);
  EXPECT_EQ(lip.HeaderBitmapId(), 328);
  EXPECT_FALSE(lip.isHidden());
  // Spare rows wait hidden.
  EXPECT_TRUE(WindowOf(m_model.Effect().GetLine(1)).isHidden());
}

TEST_F(PanelWindowTest, TheAllRowsWindowBorrowsTheListedRowsAndTheirPanelsTakeThemBackAtTheirNextLayout) {
  m_model.AllPanel().Relayout(0, -1);
  ASSERT_EQ(m_model.AllPanel().GetLineCount(), 13);
  for (int j = 0; j < 13; ++j) {
    TimelineRowWindow& window = WindowOf(m_model.AllPanel().GetLine(j));
    EXPECT_EQ(window.parentWidget(), PanelWindow(timeline::panel::kAll)) << j;
    EXPECT_EQ(window.geometry().y(), 1 + 46 * j) << j;
    EXPECT_FALSE(window.isHidden()) << j;
  }

  m_model.Effect().Relayout(0, -1);
  TimelineRowWindow& effect = WindowOf(m_model.Effect().GetLine(0));
  EXPECT_EQ(effect.parentWidget(), PanelWindow(timeline::panel::kEffect));
  EXPECT_EQ(effect.geometry().y(), 1);
  EXPECT_FALSE(effect.isHidden());
  // The other panels' rows stay borrowed until their own panel lays out.
  TimelineRowWindow& camera = WindowOf(m_model.Camera().GetLine(0));
  EXPECT_EQ(camera.parentWidget(), PanelWindow(timeline::panel::kAll));
  EXPECT_EQ(camera.geometry().y(), 1 + 46 * 10);
}

TEST_F(PanelWindowTest, ARowThatLeavesTheFavouritesIsHiddenUntilItsPanelTakesItBack) {
  timeline::CCusCtrlTimeline* row = m_model.Camera().GetLine(0);
  row->SetFavorite(true);
  m_model.FavoritePanel().Relayout(0, -1);
  TimelineRowWindow& window = WindowOf(row);
  EXPECT_EQ(window.parentWidget(), PanelWindow(timeline::panel::kFavorites));
  EXPECT_EQ(window.geometry().y(), 1);

  row->SetFavorite(false);
  m_model.FavoritePanel().RebuildLineTable();
  EXPECT_TRUE(window.isHidden());

  m_model.Camera().Relayout(0, -1);
  EXPECT_EQ(window.parentWidget(), PanelWindow(timeline::panel::kCamera));
  EXPECT_FALSE(window.isHidden());
}

TEST_F(PanelWindowTest, ResizingAPanelWindowGivesItsRowsTheNewWidth) {
  m_host.resize(900, 700);
  m_host.show();
  PanelWindow(timeline::panel::kText)->resize(750, 200);
  PanelWindow(timeline::panel::kText)->show();
  QApplication::processEvents();
  EXPECT_EQ(WindowOf(m_model.Text().GetLine(0)).width(), 750);
}

TEST_F(PanelWindowTest, EveryRowWindowDrawsWithTheSetsItemPicturesWhetherMadeBeforeOrAfterTheyAreSet) {
  testsupport::TempHome home;  // the settings the project writes
  timeline::CEditData edit;
  ItemPictures pictures{edit};
  m_rows.SetItemPictures(&pictures);
  for (const RowWindowSet::Entry& e : m_rows.Entries()) EXPECT_EQ(e.window->GetItemPictures(), &pictures);

  // A set given its pictures first hands them to the windows a panel makes later.
  timeline::TimelineModel model{m_time, m_project, {}};
  RowWindowSet rows;
  rows.SetItemPictures(&pictures);
  TimelinePanelWindow effect(model.Effect(), rows, &m_host);
  ASSERT_FALSE(rows.Entries().empty());
  for (const RowWindowSet::Entry& e : rows.Entries()) EXPECT_EQ(e.window->GetItemPictures(), &pictures);
}

}  // namespace
}  // namespace korvel::timeline_ui
