// The side panel as the user meets it: its nine icon tabs and their pages, the
// dance page's grid and strips, and a dance cell dragged onto character 1's
// dance row, which places one item with the bar's default blend as one undo
// step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/controls/bitmap_button.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/controls/static_graph.h"
#include "korvel/tabs_ui/dance/dance_tab.h"
#include "korvel/tabs_ui/dance/dance_tab_category.h"
#include "korvel/tabs_ui/dance/dance_tab_menu.h"
#include "korvel/tabs_ui/dance/dance_tab_menu2.h"
#include "korvel/tabs_ui/shared/thumbnail_drag_window.h"
#include "korvel/tabs_ui/shared/timeline_rows_drop_port.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/stage/stage_select_strip.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "korvel/timeline/items/dance_blend_encoding.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "platform/os/message_box.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/korvel/tabs_ui/shared/live_preview_probe.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

// Drives the side panel with mouse and keyboard events, mostly through the dance page, and checks
// its windows, the dance rows and the recorded undo steps. The fixture builds the panel, then the
// drop port, and links each to the other; ShowAll hands the dance bar its ports, fills the grid
// and creates the row windows, so each test calls it first. The bar writes the blend into
// m_toolbar, and the drop port reads the same object when it places an item. A drag is sent to the
// grid alone, with the row's point converted into grid coordinates.
class SidePanelTest : public ::testing::Test {
 protected:
  SidePanelTest() {
    m_ports.history = &m_history;
    m_ports.defaults = &m_toolbar;
    m_ports.askInsertQuestion = [](int, bool) { return timeline::kInsertShift; };
    // As the program wires them: the side panel first, then the drop port
    // whose rows ask the panel about its drags, handed to the panel's pages.
    m_panel = std::make_unique<CPropertyDialog>(tabs::PageServices{m_catalog.get(), &m_windows, nullptr});
    // Set before the drop port is built from m_ports, because its rows ask these pages about the
    // drag under way.
    m_ports.pages = m_panel.get();
    // The lambda reads m_timelineTab at each call, so it follows whatever value the member has at
    // the moment of a drop.
    m_drop = std::make_unique<TimelineRowsDropPort>(m_model, m_rows, [this] { return m_timelineTab; }, m_ports);
    m_panel->SetDropPort(m_drop.get());
  }

  CDanceTab& Dances() { return *m_panel->GetDanceTab(); }

  void ShowAll() {
    // The bar gets the same m_toolbar as the drop port, which is how a blend chosen in the bar
    // reaches a dropped item.
    m_panel->GetDanceTabMenu2()->SetPorts({&m_toolbar, [] { return 30; }, nullptr});
    Dances().ShowDances(m_catalog.DanceCount());
    m_panel->move(0, 0);
    m_panel->show();
    for (int i = 0; i < timeline::kTimelinePanelCount; ++i)
      m_panelWindows.push_back(
          std::make_unique<timeline_ui::TimelinePanelWindow>(*m_model.GetTimelinePanel(i), m_rows, &m_timeline));
    m_timeline.setGeometry(0, 700, 1200, 300);
    for (auto& w : m_panelWindows) w->setGeometry(0, 0, 1200, 200);
    m_timeline.show();
    // All panel windows share one rectangle, so only the first, character 1's, is left visible, as
    // in a timeline with that tab chosen.
    for (int i = 0; i < timeline::kTimelinePanelCount; ++i) m_panelWindows[static_cast<std::size_t>(i)]->setVisible(i == 0);
    QApplication::processEvents();
  }

  // A point of character c's dance row, in the dance page's coordinates.
  QPoint OnDanceRow(int character, int x, int y) {
    timeline_ui::TimelineRowWindow* row = m_rows.Find(m_model.Character(character).GetLine(0));
    return Dances().mapFromGlobal(row->mapToGlobal(QPoint(x, y)));
  }
  QPoint CellCentre(int cell) { return Dances().Cell(cell)->geometry().center(); }

  testsupport::TempHome m_home;
  // Three STEP dances, one POSE dance.
  tabs::fixtures::SyntheticCatalog m_catalog{{{4, 1}, {7, 1}, {9, 1}, {12, 3}}};
  tabs::fixtures::RecordingPageWindows m_windows;
  timeline::TimeBase m_time;
  timeline::RowHost m_project;
  timeline::TimelineModel m_model{m_time, m_project, {}};
  timeline_ui::RowWindowSet m_rows;
  QWidget m_timeline;
  // Declared after m_timeline, the parent handed to these windows, so they are destroyed before it
  // and are not deleted twice.
  std::vector<std::unique_ptr<timeline_ui::TimelinePanelWindow>> m_panelWindows;
  timeline::testing::RecordingHistory m_history;
  timeline::DanceBlendDefaults m_toolbar;
  timeline::RowDropPorts m_ports;
  std::unique_ptr<TimelineRowsDropPort> m_drop;
  // Declared last of the owners so that it goes first: the panel keeps a plain pointer to m_drop.
  std::unique_ptr<CPropertyDialog> m_panel;
  int m_timelineTab = 0;
};

TEST_F(SidePanelTest, NineIconTabsChooseThePagesAndOnlyTheChosenPagesWindowsShow) {
  ShowAll();
  CCusCtrlTab* tabs = m_panel->TabControl();
  EXPECT_EQ(tabs->count(), 9);
  EXPECT_EQ(tabs->TabCount(), 9);
  EXPECT_EQ(tabs->tabRect(0).size(), QSize(51, 31));
  EXPECT_EQ(m_panel->GetCurrentTab(), 0);
  EXPECT_TRUE(Dances().isVisible());
  EXPECT_TRUE(m_panel->GetDanceTabMenu()->isVisible());
  EXPECT_TRUE(m_panel->GetDanceTabMenu2()->isVisible());

  m_panel->SelectTab(tabs::kPageEffect);
  EXPECT_EQ(m_panel->GetCurrentTab(), 3);
  EXPECT_FALSE(Dances().isVisible());
  EXPECT_TRUE(m_panel->Window(tabs::kWndEffectPage)->isVisible());
  EXPECT_TRUE(m_panel->Window(tabs::kWndEffectStrip)->isVisible());

  // The event page is opened only to be left again: the reset of the characters is counted on the
  // way out.
  m_panel->SelectTab(tabs::kPageEvent);
  m_panel->SelectTab(tabs::kPageStage);
  EXPECT_EQ(m_windows.characterResets, 1) << "leaving the event page puts the characters back";
  EXPECT_TRUE(m_panel->Window(tabs::kWndStagePage)->isVisible());

  // The timeline window's tab change reaches the panel as a page request.
  EXPECT_EQ(m_panel->ShownPage(), tabs::kPageStage);
  m_panel->ShowPage(tabs::kPageDance);
  EXPECT_EQ(m_panel->GetCurrentTab(), tabs::kPageDance);

  m_panel->resize(994, 794);
  QApplication::processEvents();
  // The page keeps 20 pixels free on the left and on the right: 994 - 40 = 954.
  EXPECT_EQ(Dances().geometry(), QRect(20, 90, 954, 616));
  // Five columns need 5 x 187.5 = 937.5 pixels, which leaves up to 16 for the scroll bar. A sixth
  // would need 1125.
  EXPECT_EQ(Dances().GetColumns(), 5) << "(954 - the scroll bar) / 187.5";
}

// The shown page takes the keyboard: the stage page through its strip.
TEST_F(SidePanelTest, EachPageShownTakesTheKeyboardFocus) {
  ShowAll();
  const struct {
    int page;
    tabs::PanelWindow window;
  } cases[] = {{tabs::kPageEffect, tabs::kWndEffectPage}, {tabs::kPageCamera, tabs::kWndCameraPage},
               {tabs::kPageText, tabs::kWndTextPage},     {tabs::kPageEvent, tabs::kWndEventPage},
               {tabs::kPageProperty, tabs::kWndPropertyPage}, {tabs::kPageLip, tabs::kWndLipPage},
               {tabs::kPageDance, tabs::kWndDancePage}};
  // The dance page comes last in the list because ShowAll leaves it open; this way each step is a
  // real change of page. focusWidget gives the panel's own focus child, so the check does not need
  // the panel to be the active window.
  for (const auto& c : cases) {
    m_panel->SelectTab(c.page);
    EXPECT_EQ(m_panel->focusWidget(), m_panel->Window(c.window)) << "page " << c.page;
  }
  m_panel->SelectTab(tabs::kPageStage);
  EXPECT_EQ(m_panel->focusWidget(), static_cast<QWidget*>(m_panel->GetStageTab()->Strip()));
}

TEST_F(SidePanelTest, TheStripsLettersAndListSwitchTheCategoryShownInTheGrid) {
  ShowAll();
  // The dance grid counts only the chosen category. The catalog's categories are one above the
  // strip's: the three dances with 1 belong to the first letter, and dance 12 with 3 belongs to
  // letter 2.
  EXPECT_EQ(Dances().GetCellCount(), 3);
  QTest::mouseClick(m_panel->GetDanceTabMenu()->LetterButton(2), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Dances().GetCategory(), 2);
  EXPECT_EQ(Dances().GetCellCount(), 1);
  EXPECT_EQ(m_panel->GetDanceTabMenu()->LetterButton(2)->ImageIndex(), 1);
  EXPECT_EQ(m_panel->GetDanceTabMenu()->LetterButton(0)->ImageIndex(), 0);

  // The list: open it, press STEP's button.
  m_panel->GetDanceTabMenu()->PressList();
  CDanceTabCategory* list = m_panel->GetDanceTabCategory();
  ASSERT_TRUE(list->isVisible());
  QTest::mousePress(list, Qt::LeftButton, {}, QPoint(30, 8));
  // The pick and the strip's answer are posted one after the other.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Dances().GetCategory(), 0);
  EXPECT_EQ(Dances().GetCellCount(), 3);
}

TEST_F(SidePanelTest, ADanceDraggedOntoCharacterOnesDanceRowBecomesOneItemWithTheBarsBlend) {
  ShowAll();
  CDanceTabMenu2& bar = *m_panel->GetDanceTabMenu2();
  // Setting the index from code does not raise activated, which Qt keeps for a user's choice, so
  // the test emits it. The choices 1 and 4 come back in the item's blend style.
  emit bar.KindList()->activated(1);  // 等速
  emit bar.AxisList()->activated(4);  // 右足
  bar.BackwardEdit()->setText(QStringLiteral("10"));
  bar.ApplyLengths();

  // Cell 1 is the second dance of the catalog's first category, number 7.
  const QPoint grab = CellCentre(1);
  QTest::mousePress(&Dances(), Qt::LeftButton, {}, grab);
  EXPECT_TRUE(m_windows.updateEnabled) << "the idle renderer runs for the live preview";
  EXPECT_EQ(Dances().GetSelectedCell(), 1);
  EXPECT_TRUE(testing::LivePreviewCovers(Dances(), 1));
  const QPoint target = OnDanceRow(0, 162 + 400, 20);  // frame 10
  // The move matters: a release at the point of the press counts as a click and places nothing.
  QTest::mouseMove(&Dances(), target);
  ASSERT_NE(Dances().DragWindow(), nullptr);
  EXPECT_TRUE(Dances().DragWindow()->isVisible()) << "the drag picture follows once the cursor moved";
  QTest::mouseRelease(&Dances(), Qt::LeftButton, {}, target);

  timeline::CCusCtrlTimeline& row = *m_model.Character(0).GetLine(0);
  ASSERT_EQ(row.GetItemCount(), 1);
  const timeline::DragItem& item = *row.TimelineItemAt(0);
  EXPECT_EQ(item.m_ContentId, 7);
  // The 400 pixels past x = 162 are 10 frames, and a frame is 4 ticks, so the item starts at tick
  // 40.
  EXPECT_EQ(item.m_Start, 40);
  EXPECT_EQ(item.m_BlendStyle, timeline::DanceBlendStyle(1, 4));
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, timeline::op_code::kItemInsert);
  // The 10 typed into the bar is in frames, and the toolbar holds ticks: 10 x 4 = 40.
  EXPECT_EQ(m_toolbar.BackwardTicks(), 40);
  EXPECT_EQ(Dances().GetDragIndex(), -1);
  EXPECT_EQ(Dances().DragWindow(), nullptr);
  // The accepted drop ends the live preview: the cell shows its picture again.
  EXPECT_EQ(Dances().GetSelectedCell(), -1);
  EXPECT_FALSE(testing::LivePreviewCovers(Dances(), 1));
  EXPECT_FALSE(testing::SlotOneDraws());
}

TEST_F(SidePanelTest, AReleaseWhereTheDragBeganIsAClickAndAReleaseOffTheChosenRowDropsNothing) {
  ShowAll();
  const QPoint grab = CellCentre(0);
  QTest::mousePress(&Dances(), Qt::LeftButton, {}, grab);
  QTest::mouseRelease(&Dances(), Qt::LeftButton, {}, grab);
  EXPECT_EQ(Dances().GetSelectedCell(), 0);
  EXPECT_EQ(m_model.Character(0).GetLine(0)->GetItemCount(), 0);

  // Character 2's row while the timeline shows character 1's panel.
  m_panelWindows[1]->setVisible(true);
  m_panelWindows[1]->move(0, 150);
  QApplication::processEvents();
  QTest::mousePress(&Dances(), Qt::LeftButton, {}, grab);
  const QPoint target = OnDanceRow(1, 162 + 400, 20);
  QTest::mouseMove(&Dances(), target);
  QTest::mouseRelease(&Dances(), Qt::LeftButton, {}, target);
  EXPECT_EQ(m_model.Character(1).GetLine(0)->GetItemCount(), 0);
  EXPECT_EQ(m_model.Character(0).GetLine(0)->GetItemCount(), 0);
  // Neither the click nor the refused drop may leave an undo step behind.
  EXPECT_TRUE(m_history.steps.empty());

  // A press on empty grid space ends the live preview.
  QTest::mousePress(&Dances(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Dances().GetSelectedCell(), -1);
}

// A press that finds the drag window of an earlier press still open (its
// release went elsewhere) says so, and the new drag starts with a window of
// its own.
TEST_F(SidePanelTest, ASecondPressWithTheDragWindowStillOpenIsToldAndStartsAfresh) {
  ShowAll();
  // Catches the message boxes, so the test can read the text and goes on without anyone pressing
  // OK.
  testsupport::MessageBoxScript boxes;
  QTest::mousePress(&Dances(), Qt::LeftButton, {}, CellCentre(0));
  // A QPointer turns null when its object is destroyed, which lets the test see that the earlier
  // window was deleted and not just hidden.
  const QPointer<ThumbnailDragWindow> first = Dances().DragWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(boxes.Count(), 0u);
  QTest::mousePress(&Dances(), Qt::LeftButton, {}, CellCentre(2));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "m_ThumbnailMoveDlg が NULL ではありません");
  // The low four bits of the flags hold the box's set of buttons; the rest, such as the icon, is
  // masked out.
  EXPECT_EQ(boxes.Last().flags & 0x0Fu, static_cast<unsigned>(os::MB_OK));
  EXPECT_EQ(first, nullptr) << "the earlier window went";
  ASSERT_NE(Dances().DragWindow(), nullptr);
  EXPECT_EQ(Dances().GetDragIndex(), 2);
  // Released where it was pressed, the second drag ends as a click, which closes its window
  // without another message.
  QTest::mouseRelease(&Dances(), Qt::LeftButton, {}, CellCentre(2));
  EXPECT_EQ(Dances().DragWindow(), nullptr);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(SidePanelTest, AResetBarShowsAndSendsTheSameDefaults) {
  ShowAll();
  CDanceTabMenu2& bar = *m_panel->GetDanceTabMenu2();
  bar.KindList()->setCurrentIndex(3);
  emit bar.KindList()->activated(3);
  emit bar.AxisList()->activated(2);
  // Every value set here differs from its default, so the checks after Reset cannot pass by
  // chance: 30 frames would be 120 ticks, while the default of 15 frames is 60.
  bar.BackwardEdit()->setText(QStringLiteral("30"));
  bar.ApplyLengths();
  bar.Reset();
  EXPECT_EQ(bar.KindList()->currentText(), QString::fromUtf8("通常"));
  EXPECT_EQ(bar.AxisList()->currentText(), QString::fromUtf8("左足 [完全固定]"));
  EXPECT_EQ(bar.ForwardEdit()->text(), QStringLiteral("0"));
  EXPECT_EQ(bar.BackwardEdit()->text(), QStringLiteral("15"));
  EXPECT_EQ(m_toolbar.KindChoice(), 0);
  EXPECT_EQ(m_toolbar.AxisChoice(), 0);
  EXPECT_EQ(m_toolbar.ForwardTicks(), 0);
  EXPECT_EQ(m_toolbar.BackwardTicks(), 60);

  // SetLengths takes ticks and the fields show frames, so 120 is displayed as 120 / 4 = 30.
  bar.SetLengths(8, 120);
  EXPECT_EQ(bar.BackwardEdit()->text(), QStringLiteral("30"));
  EXPECT_EQ(m_toolbar.BackwardTicks(), 120) << "a loaded project's lengths reach the toolbar too";
  // Text that is no number (full-width letters from an input method) is a
  // length of 0, shown and sent.
  bar.BackwardEdit()->setText(QString::fromUtf8("ａｂｃ"));
  // Return in the field commits the text, as ApplyLengths does in the other tests.
  QTest::keyClick(bar.BackwardEdit(), Qt::Key_Return);
  EXPECT_EQ(bar.BackwardEdit()->text(), QStringLiteral("0")) << "not a number: 0";
  EXPECT_EQ(m_toolbar.BackwardTicks(), 0);
}

TEST_F(SidePanelTest, APressOnTheGridDuringPlaybackPosesTheSceneAtTheCurrentPositionFirst) {
  ShowAll();
  for (const bool playing : {false, true}) {
    m_windows.playing = playing;
    m_windows.refreshes = 0;
    // A point near the lower right corner that lies on no cell, so the refreshes counted come from
    // the press and release themselves and not from a cell being picked.
    const QPoint empty(Dances().width() - 40, Dances().height() - 5);
    QTest::mousePress(&Dances(), Qt::LeftButton, {}, empty);
    QTest::mouseRelease(&Dances(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(m_windows.refreshes, playing ? 2 : 0) << "the press and the release each";
  }
}

}  // namespace
}  // namespace korvel::tabs_ui
