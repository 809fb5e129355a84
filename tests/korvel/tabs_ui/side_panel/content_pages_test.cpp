// The effect, camera and stage pages in the side panel: the stage's effects
// and cameras by category, the strips and their lists choosing the category,
// the custom cameras and their bar, a cell dragged onto the effect or camera
// panel's row, which places one item as one undo step, and another stage
// applied from the stage page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/controls/bitmap_button.h"
#include "korvel/controls/color_button.h"
#include "korvel/controls/static_graph.h"
#include "korvel/tabs_ui/camera/camera_tab.h"
#include "korvel/tabs_ui/camera/camera_tab_menu2.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/shared/content_tab_strip.h"
#include "korvel/tabs_ui/shared/timeline_rows_drop_port.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/stage/stage_select_strip.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/korvel/tabs_ui/shared/live_preview_probe.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

// Drives the side panel's effect, camera and stage pages with mouse events over a small in-memory
// catalog, then checks the grids, the timeline rows and the recorded undo steps. The fixture fills
// the catalog and the content tables, then builds the panel and the drop port and links each to
// the other. A test calls ShowAll to rebuild the grids and create the row windows before it sends
// events. A drag is a press, move and release sent to the grid itself, with the row's point
// converted into grid coordinates. The drop port reads the timeline's current tab from
// m_timelineTab through a lambda.
EffectRecord Effect(int id, int group, int category) {
  EffectRecord e{};
  e.number = id;
  e.length = 90;
  e.stageKind = group;
  e.category = category;
  return e;
}

// A camera names no stage itself: itemKey points at a CameraItemRecord, and that record's
// cameraSet ties it to the stages using the set. Camera 30 has item 7, item 7 has set 1, and stage
// 1 uses set 1.
struct CameraRecord Camera(int number, int item, int category) {
  struct CameraRecord r {};
  r.block.number = number;
  r.block.itemKey = item;
  r.block.length = 60;
  r.category = category;
  return r;
}

class ContentPagesTest : public ::testing::Test {
 protected:
  ContentPagesTest() {
    StageRecord a{}, b{};
    a.number = 1;
    a.cameraSet = 1;
    b.number = 2;
    b.cameraSet = 2;
    m_catalog.stages = {a, b};
    // Group 1 gives stage 1 the effects 20, 21 and 23, with 21 alone in category 1. Effect 22 is
    // the only one of stage 2. The tests rely on this order, since cell numbers follow it.
    m_catalog.effects = {Effect(20, 1, 0), Effect(21, 1, 1), Effect(22, 2, 0), Effect(23, 1, 0)};
    for (const EffectRecord& e : m_catalog.effects) SetEffectTableEntry(e.number, {0, e.length, e.number});
    CameraItemRecord item{};
    item.key = 7;
    item.cameraSet = 1;
    m_catalog.cameraItems = {item};
    // Camera 32 names item 8, which has no record here, so stage 2 starts without cameras of its
    // own. A test that wants one adds the record for item 8 before ShowAll.
    m_catalog.cameras = {Camera(30, 7, 0), Camera(31, 7, 3), Camera(32, 8, 0)};
    for (const auto& c : m_catalog.cameras) SetCameraTableEntry(c.block.number, c.block);
    // Three custom cameras loaded.
    m_catalog.customCameras.cameras.resize(3);
    // Custom cameras are numbered from 10000, so the three loaded ones are 10000, 10001 and 10002.
    // Their lengths go into the same table as the stage cameras'.
    for (int k = 0; k < 3; ++k) {
      CameraBlock b{};
      b.number = 10000 + k;
      b.length = 60;
      SetCameraTableEntry(b.number, b);
    }
    m_editData.SetStageNo(1);
    m_ports.history = &m_history;
    // Answers the insert question at once with a shift, so a drop never waits for a user.
    m_ports.askInsertQuestion = [](int, bool) { return timeline::kInsertShift; };
    // As the program wires them: the side panel first, then the drop port
    // whose rows ask the panel about its drags, handed to the panel's pages.
    m_panel = std::make_unique<CPropertyDialog>(tabs::PageServices{&m_catalog, &m_windows, nullptr, &m_editData});
    m_ports.pages = m_panel.get();
    m_drop = std::make_unique<TimelineRowsDropPort>(m_model, m_rows, [this] { return m_timelineTab; }, m_ports);
    m_panel->SetDropPort(m_drop.get());
  }
  // The content tables are filled through free functions and live outside the fixture, so they are
  // emptied here to keep one test's entries from reaching the next.
  ~ContentPagesTest() override { ClearContentTables(); }

  CEffectTab& Effects() { return *m_panel->GetEffectTab(); }
  CCameraTab& Cameras() { return *m_panel->GetCameraTab(); }

  // Call this once the catalog is final, because the effect and camera lists are rebuilt here from
  // the catalog and the current stage. The row windows are created here too, so OnRow has nothing
  // to find before this call. The closing round of events lets the windows take their places
  // before positions are mapped.
  void ShowAll(int page) {
    m_panel->move(0, 0);
    m_panel->show();
    m_panel->SelectTab(page);
    Effects().RebuildListForStage();
    Cameras().RebuildCameraTable();
    for (int panel : {timeline::panel::kEffect, timeline::panel::kCamera}) {
      m_rowWindows.push_back(
          std::make_unique<timeline_ui::TimelinePanelWindow>(*m_model.GetTimelinePanel(panel), m_rows, &m_timeline));
      // The effect row's window takes y 0 to 100 and the camera row's 150 to 250, so the two never
      // overlap and a drop point lies on one of them only.
      m_rowWindows.back()->setGeometry(0, panel == timeline::panel::kEffect ? 0 : 150, 1200, 100);
    }
    m_timeline.setGeometry(0, 700, 1200, 300);
    m_timeline.show();
    QApplication::processEvents();
  }

  // Gives a point of the panel's first row in the page's coordinates, going through global ones.
  // The page gets the move and release itself, as a widget holding the mouse would, so the result
  // may well lie outside the page.
  QPoint OnRow(ThumbnailGridPage& page, int panel, int x, int y) {
    timeline_ui::TimelineRowWindow* row = m_rows.Find(m_model.GetTimelinePanel(panel)->GetLine(0));
    return page.mapFromGlobal(row->mapToGlobal(QPoint(x, y)));
  }
  QPoint OnEffectRow(int x, int y) { return OnRow(Effects(), timeline::panel::kEffect, x, y); }
  // The cell number counts the built cells of every category, not the places on screen: effect 23
  // is cell 2 although it is shown second.
  QPoint CellCentre(int cell) { return Effects().Cell(cell)->geometry().center(); }
  // The cells shown, in grid order, by their numbers.
  template <class Page>
  std::vector<int> Shown(Page& page) {
    // Each number is written at its cell's place, so the result is in screen order whatever the
    // build order. Cells with a negative place are hidden and skipped. Unfilled places keep -1, so
    // a hole in the grid would show up in the comparison.
    std::vector<int> ids(static_cast<std::size_t>(page.GetBuiltCellCount()), -1);
    int shown = 0;
    for (int j = 0; j < page.GetBuiltCellCount(); ++j)
      if (page.CellPlace(j) >= 0) {
        ids[static_cast<std::size_t>(page.CellPlace(j))] = page.GetCellItemNo(j);
        ++shown;
      }
    ids.resize(static_cast<std::size_t>(shown));
    return ids;
  }
  std::vector<int> ShownIds() { return Shown(Effects()); }

  testsupport::TempHome m_home;
  ContentCatalog m_catalog;
  timeline::CEditData m_editData;
  tabs::fixtures::RecordingPageWindows m_windows;
  timeline::TimeBase m_time;
  tabs::fixtures::CatalogRowHost m_project{&m_catalog};
  timeline::TimelineModel m_model{m_time, m_project, {}};
  timeline_ui::RowWindowSet m_rows;
  QWidget m_timeline;
  // The windows are handed m_timeline as their parent. Being declared after it, they are destroyed
  // first and leave the parent, which would otherwise delete them a second time.
  std::vector<std::unique_ptr<timeline_ui::TimelinePanelWindow>> m_rowWindows;
  timeline::testing::RecordingHistory m_history;
  timeline::RowDropPorts m_ports;
  std::unique_ptr<TimelineRowsDropPort> m_drop;
  // Declared after m_drop so that it is destroyed first: the panel holds a plain pointer to the
  // drop port, which must outlive it.
  std::unique_ptr<CPropertyDialog> m_panel;
  int m_timelineTab = timeline::panel::kEffect;
};

TEST_F(ContentPagesTest, TheStagesEffectsShowByCategoryAndTheStripAndListChooseIt) {
  ShowAll(tabs::kPageEffect);
  // The count covers all categories of the stage, while ShownIds keeps to the chosen one: effects
  // 20, 21 and 23 are counted, but 21 is hidden in category 0.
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
  // Two rounds of events, because the list's pick is posted and the strip's answer to it is posted
  // in turn.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(strip.GetCategory(), 3);
  EXPECT_TRUE(ShownIds().empty());
  EXPECT_EQ(Effects().Scroll().max, 0);

  // Another stage rebuilds the list; the project reset brings category 0 back.
  m_editData.SetStageNo(2);
  m_panel->ResetEffectStrips();
  QApplication::processEvents();
  EXPECT_EQ(strip.GetCategory(), 0);
  EXPECT_EQ(strip.LetterButton(0)->ImageIndex(), 1);
  EXPECT_EQ(ShownIds(), (std::vector<int>{22}));
}

TEST_F(ContentPagesTest, AnEffectDraggedOntoTheEffectRowBecomesOneItemAsOneStep) {
  ShowAll(tabs::kPageEffect);
  const QPoint grab = CellCentre(2);  // effect 23, the second of category 0
  QTest::mousePress(&Effects(), Qt::LeftButton, {}, grab);
  EXPECT_TRUE(m_windows.updateEnabled);
  EXPECT_EQ(Effects().GetSelectedCell(), 2);
  EXPECT_TRUE(testing::LivePreviewCovers(Effects(), 2)) << "the live preview lies over the pressed cell";
  EXPECT_TRUE(testing::SlotOneDraws()) << "slot 1 draws the live preview";
  EXPECT_EQ(Effects().GetDragItemNo(), 23);
  EXPECT_EQ(Effects().GetDragDataNo(), 23) << "the data number is the effect id";
  // The 400 pixels past x = 162 make 10 frames, at 40 pixels a frame.
  const QPoint target = OnEffectRow(162 + 400, 20);  // frame 10
  QTest::mouseMove(&Effects(), target);
  QTest::mouseRelease(&Effects(), Qt::LeftButton, {}, target);

  timeline::CCusCtrlTimeline& row = *m_model.GetTimelinePanel(timeline::panel::kEffect)->GetLine(0);
  EXPECT_EQ(static_cast<int>(m_drop->LastResult()), static_cast<int>(timeline::RowDropResult::kDropped));
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(row.TimelineItemAt(0)->m_ContentId, 23);
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(Effects().GetDragIndex(), -1);
  // The accepted drop ends the live preview: the cell shows its picture again.
  EXPECT_EQ(Effects().GetSelectedCell(), -1);
  EXPECT_FALSE(testing::LivePreviewCovers(Effects(), 2));
  EXPECT_FALSE(testing::SlotOneDraws()) << "slot 1 draws no live preview";

  // While the timeline shows a character's rows the release drops nothing.
  m_timelineTab = 0;
  // The release goes to the very point that took the drop above, so the changed m_timelineTab is
  // the only reason for the refusal. Cell 0 is effect 20, and the row keeps its one item.
  QTest::mousePress(&Effects(), Qt::LeftButton, {}, CellCentre(0));
  QTest::mouseMove(&Effects(), target);
  QTest::mouseRelease(&Effects(), Qt::LeftButton, {}, target);
  EXPECT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(Effects().GetSelectedCell(), 0) << "a release that drops nothing keeps the live preview";
  // A scroll or a press on empty space ends the preview.
  QTest::mousePress(&Effects(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Effects().GetSelectedCell(), -1);
}

TEST_F(ContentPagesTest, TheStagesCamerasAndTheCustomCamerasShowByCategoryWithTheBarForCustom) {
  ShowAll(tabs::kPageCamera);
  EXPECT_EQ(Cameras().GetCellCount(), 2) << "the cameras of stage 1's set";
  // The page builds 256 cells for custom cameras however many are loaded, after the two of the
  // stage. Those beyond the loaded count stay hidden.
  EXPECT_EQ(Cameras().GetBuiltCellCount(), 2 + 256);
  // A stage camera's cell reports its place in the catalog, so camera 30 appears as 0 and camera
  // 31 as 1. A custom camera's cell reports its own number, such as 10000.
  EXPECT_EQ(Shown(Cameras()), (std::vector<int>{0}));
  ContentTabMenu& strip = *m_panel->GetCameraTabMenu();
  QWidget* bar = m_panel->Window(tabs::kWndCustomCameraBar);
  EXPECT_FALSE(bar->isVisible());

  // Dragging from "List" over ZOOM with the button held picks it.
  strip.PressList();
  ContentTabCategory* list = m_panel->GetCameraTabCategory();
  ASSERT_TRUE(list->isVisible());
  // Built by hand to carry the left button as held down. The button that caused the event is none,
  // as for any mouse move.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 57), QPointF(30, 57), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(list, &move);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(strip.GetCategory(), 3);
  EXPECT_EQ(strip.LetterButton(3)->ImageIndex(), 1);
  EXPECT_EQ(strip.TitleId(), 419);
  EXPECT_EQ(Shown(Cameras()), (std::vector<int>{1}));

  QTest::mouseClick(strip.LetterButton(5), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(bar->isVisible()) << "CUSTOM CAMERA shows the bar";
  EXPECT_EQ(Shown(Cameras()), (std::vector<int>{10000, 10001, 10002}));

  // The bar's editor saves a fourth camera; the page shows it at once.
  m_panel->GetCameraTabMenu2()->SetEditor([this] { m_catalog.customCameras.cameras.resize(4); });
  // No events are processed between this call and the check, so the page must be refreshed before
  // OnCustomCamera returns. The fourth camera comes from the size of the custom list alone, as no
  // table entry was made for it.
  m_panel->GetCameraTabMenu2()->OnCustomCamera();
  EXPECT_EQ(Shown(Cameras()).size(), 4u);

  QTest::mouseClick(strip.LetterButton(0), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());

  // A stage without cameras of its own keeps the custom ones.
  m_editData.SetStageNo(2);
  m_panel->ResetCameraStrips();
  QApplication::processEvents();
  EXPECT_EQ(Cameras().GetCellCount(), 0);
  EXPECT_EQ(Cameras().ShowCategory(tabs::kCustomCameraCategory), 4);
}

TEST_F(ContentPagesTest, ACustomCameraDraggedOntoTheCameraRowBecomesItsItem) {
  ShowAll(tabs::kPageCamera);
  // The drop port takes a drop only on the panel the timeline shows, so the tab must be the camera
  // panel before the release.
  m_timelineTab = timeline::panel::kCamera;
  Cameras().ShowCategory(tabs::kCustomCameraCategory);
  // The first 2 skips the cells of stage 1's cameras 30 and 31, the second is the zero-based
  // custom camera, number 10002.
  const QPoint grab = Cameras().Cell(2 + 2)->geometry().center();  // custom camera 3
  QTest::mousePress(&Cameras(), Qt::LeftButton, {}, grab);
  EXPECT_EQ(Cameras().GetDragItemNo(), 10002);
  EXPECT_EQ(Cameras().GetDragDataNo(), 10002);
  EXPECT_EQ(Cameras().GetItemNoByIndex(10002), 10002);
  // The index counts the whole camera table, not only the current stage's part: three cameras are
  // in the catalog, so 10002 gets 3 + 2 = 5.
  EXPECT_EQ(Cameras().GetIndexByItemNo(10002), static_cast<int>(m_catalog.cameras.size()) + 2)
      << "after the camera table";
  const QPoint target = OnRow(Cameras(), timeline::panel::kCamera, 162 + 400, 20);
  QTest::mouseMove(&Cameras(), target);
  QTest::mouseRelease(&Cameras(), Qt::LeftButton, {}, target);
  timeline::CCusCtrlTimeline& row = *m_model.GetTimelinePanel(timeline::panel::kCamera)->GetLine(0);
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(row.TimelineItemAt(0)->m_ContentId, 10002);
  EXPECT_EQ(m_history.steps.size(), 1u);
}

TEST_F(ContentPagesTest, AnotherStageAppliedFromTheStagePageRepointsTheItemsAndRebuildsTheGridsAsOneStep) {
  // Stage 1 uses set 1 ("st02" / "St02" in names), stage 2 set 2.
  std::snprintf(m_catalog.stages[1].name, sizeof m_catalog.stages[1].name, "stage two");
  // The names pair the contents of the two sets: apart from the set's two digits, effect 20
  // matches 22 and camera 30 matches 32. Applying stage 2 moves the items along these pairs.
  std::snprintf(m_catalog.effects[0].name, sizeof m_catalog.effects[0].name, "st02_ring");
  std::snprintf(m_catalog.effects[2].name, sizeof m_catalog.effects[2].name, "st03_ring");
  std::snprintf(m_catalog.cameras[0].name, sizeof m_catalog.cameras[0].name, "St02_long");
  std::snprintf(m_catalog.cameras[2].name, sizeof m_catalog.cameras[2].name, "St03_long");
  CameraItemRecord second{};
  second.key = 8;
  second.cameraSet = 2;
  m_catalog.cameraItems.push_back(second);
  ShowAll(tabs::kPageStage);
  CStageTab& stage = *m_panel->GetStageTab();
  stage.SetModel(&m_model);
  stage.SetHistory(&m_history);
  int asked = 0;
  // Says yes each time and counts the calls, so the test can tell that the user was asked exactly
  // once.
  stage.Page().Ports().confirmStageChange = [&asked] { return ++asked > 0; };
  stage.BuildStageList(static_cast<int>(m_catalog.stages.size()));
  ASSERT_TRUE(stage.isVisible());
  timeline::CCusCtrlTimeline& effects = *m_model.GetTimelinePanel(timeline::panel::kEffect)->GetLine(0);
  timeline::CCusCtrlTimeline& cameras = *m_model.GetTimelinePanel(timeline::panel::kCamera)->GetLine(0);
  // The items are put straight into the rows instead of being dropped, so the history stays empty
  // and the single step found later is the stage change. The second camera item starts at 120,
  // clear of the first, which ends at 60.
  effects.CreateItemForContent(timeline::kKindEffect, 20, 0, 90);
  cameras.CreateItemForContent(timeline::kKindCamera, 30, 0, 60);
  cameras.CreateItemForContent(timeline::kKindCamera, 10001, 120, 60);
  // Moves the strip away from category 0, so that finding it there at the end shows that the stage
  // change reset it.
  m_panel->GetEffectTabMenu()->OnSetCategory(1);

  // A press in the gap between the two cells picks nothing.
  CStageSelectDialog& strip = *stage.Strip();
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(185, 40));
  EXPECT_EQ(stage.SelectedCell(), 0);
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(190 + 90, 40));
  EXPECT_EQ(stage.SelectedCell(), 1);
  EXPECT_EQ(stage.StageText()->text(), QStringLiteral("stage two"));
  EXPECT_EQ(m_editData.GetStageNo(), 1) << "a pick alone applies nothing";

  QTest::mouseClick(stage.ApplyButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(m_editData.GetStageNo(), 2);
  EXPECT_EQ(effects.TimelineItemAt(0)->m_ContentId, 22);
  EXPECT_EQ(cameras.TimelineItemAt(0)->m_ContentId, 32);
  // A custom camera belongs to no stage, so its item keeps its number while the other two are
  // repointed.
  EXPECT_EQ(cameras.TimelineItemAt(1)->m_ContentId, 10001);
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, tabs::kOpStageChange);
  EXPECT_EQ(m_history.steps[0].keys, (std::vector<int>{0}));
  // The grids list stage 2's effect and camera, their strips at the first category.
  EXPECT_EQ(Effects().GetCellCount(), 1);
  EXPECT_EQ(Cameras().GetCellCount(), 1);
  EXPECT_EQ(m_panel->GetEffectTabMenu()->GetCategory(), 0);
  EXPECT_FALSE(stage.ColorButton()->isEnabled()) << "only the custom stage takes a colour";
}

}  // namespace
}  // namespace korvel::tabs_ui
