// A tour of the side panel's content pages in the real main window with the
// sample content: each page chosen by a click on its tab, its grid, bars and
// buttons used as a user does, and what the user then sees checked: the
// cells the page lists, the item a cell dropped on a row becomes with the
// bar's blend, the bar back at its defaults for a new project, the editors
// that the pages' buttons open, the initial placement a preset gives.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "korvel/controls/bitmap_button.h"
#include "korvel/controls/color_button.h"
#include "korvel/controls/static_graph.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/preview/preview_host.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "engine/util/folders.h"
#include "korvel/tabs_ui/camera/camera_custom_dialog.h"
#include "korvel/tabs_ui/camera/camera_tab.h"
#include "korvel/tabs_ui/camera/camera_tab_menu2.h"
#include "korvel/tabs_ui/shared/content_tab_strip.h"
#include "korvel/tabs_ui/shared/face_save_dialog.h"
#include "korvel/tabs_ui/dance/dance_tab.h"
#include "korvel/tabs_ui/dance/dance_tab_category.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/dance/dance_tab_menu.h"
#include "korvel/tabs_ui/dance/dance_tab_menu2.h"
#include "korvel/tabs_ui/event/event_tab.h"
#include "korvel/tabs_ui/event/event_tab_category.h"
#include "korvel/tabs_ui/event/event_tab_menu.h"
#include "korvel/tabs_ui/face/face_custom_dialog.h"
#include "korvel/tabs_ui/face/face_scroll_dialog.h"
#include "korvel/tabs_ui/face/face_tab.h"
#include "korvel/tabs_ui/lip/lip_tab.h"
#include "korvel/tabs/project/initial_position_presets.h"
#include "korvel/tabs_ui/project/init_pos_dialog.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/items/dance_blend_encoding.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

using korvel::app::testing::Seen;

class ContentPagesTour : public korvel::app::testing::KorvelWindowTour {
 protected:
  ContentPagesTour() : KorvelWindowTour(true) {}

  korvel::tabs_ui::CPropertyDialog* ShowPage(int page) {
    return korvel::app::testing::ShowSidePanelPage(Main(), page);
  }
  korvel::timeline_ui::TimelineRowWindow* WindowOf(korvel::timeline::CCusCtrlTimeline& row) {
    return korvel::app::testing::RowWindowOf(Timeline(), row);
  }
};

// The pages list what the sample content holds: its dances, its twenty
// built-in faces, one lip cell per mouth shape, the initial placements.
TEST_F(ContentPagesTour, EachContentPageListsTheSampleContent) {
  korvel::tabs_ui::CPropertyDialog* panel = ShowPage(korvel::tabs::kPageDance);
  ASSERT_NE(panel, nullptr);
  EXPECT_GT(panel->GetDanceTab()->GetBuiltCellCount(), 0);
  ASSERT_NE(ShowPage(korvel::tabs::kPageFace), nullptr);
  EXPECT_EQ(panel->GetFaceTab()->GetFaceList()->FaceCount(), 20);
  ASSERT_NE(ShowPage(korvel::tabs::kPageLip), nullptr);
  EXPECT_EQ(panel->GetLipTab()->LipCount(), 6);
  ASSERT_NE(ShowPage(korvel::tabs::kPageProperty), nullptr);
  EXPECT_GT(panel->GetPropertyTab()->Picker()->CellCount(), 0);
}

// The dance page's bar: a blend kind and axis chosen with the keys and the
// forward and backward lengths typed and committed with Enter; a dance cell
// then dragged onto character 1's dance row becomes one item with that blend,
// and the project keeps the lengths. A new project brings the bar back to its
// defaults, and the project's lengths with it.
TEST_F(ContentPagesTour, TheDanceBarsBlendIsTheDroppedDancesAndANewProjectResetsTheBar) {
  korvel::tabs_ui::CPropertyDialog* panel = ShowPage(korvel::tabs::kPageDance);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->GetDanceTabMenu()->NumberBox()->isVisible()) << "the strip's number box stays hidden";
  korvel::tabs_ui::CDanceTabMenu2& bar = *panel->GetDanceTabMenu2();
  const auto choose = [](QComboBox* list, int index) {
    list->setFocus();
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
  };
  const auto typeLength = [](QLineEdit* edit, const char* frames) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(frames));
    QTest::keyClick(edit, Qt::Key_Return);
  };
  ASSERT_NO_FATAL_FAILURE(choose(bar.KindList(), 1));
  ASSERT_NO_FATAL_FAILURE(choose(bar.AxisList(), 4));
  typeLength(bar.ForwardEdit(), "5");
  typeLength(bar.BackwardEdit(), "10");
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  EXPECT_EQ(data.GetInterpolationLength(0), 5 * 4);
  EXPECT_EQ(data.GetInterpolationLength(1), 10 * 4);

  // A cell dragged onto the dance row, as a user drags it.
  korvel::tabs_ui::CDanceTab& dances = *panel->GetDanceTab();
  korvel::timeline::CCusCtrlTimeline& row = *Timeline().Model().Character(0).GetLine(0);
  korvel::timeline_ui::TimelineRowWindow* rowWindow = WindowOf(row);
  ASSERT_NE(rowWindow, nullptr) << "character 1's panel is shown";
  const QPoint grab = dances.Cell(0)->geometry().center();
  const QPoint target = dances.mapFromGlobal(rowWindow->View()->mapToGlobal(QPoint(40, 20)));
  QTest::mousePress(&dances, Qt::LeftButton, {}, grab);
  QTest::mouseMove(&dances, target);
  QTest::mouseRelease(&dances, Qt::LeftButton, {}, target);
  QApplication::processEvents();
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(row.TimelineItemAt(0)->m_BlendStyle, korvel::timeline::DanceBlendStyle(1, 4));

  boxes.Answer(os::IDNO);  // not saved first
  Main().MenuAction(korvel::shell::kCmdNewProject)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(row.GetItemCount(), 0);
  EXPECT_EQ(bar.KindList()->currentIndex(), 0);
  EXPECT_EQ(bar.AxisList()->currentIndex(), 0);
  EXPECT_EQ(bar.ForwardEdit()->text(), QStringLiteral("0"));
  EXPECT_EQ(bar.BackwardEdit()->text(), QStringLiteral("15"));
  EXPECT_EQ(data.GetInterpolationLength(0), 0);
  EXPECT_EQ(data.GetInterpolationLength(1), 15 * 4);
}

// 顔の作成 on the face page opens the face editor; a face saved there with
// its name is a file of the user's face folder and a new cell of the page.
TEST_F(ContentPagesTour, TheFaceEditorOfTheFacePageSavesAFaceThatThePageThenLists) {
  korvel::tabs_ui::CPropertyDialog* panel = ShowPage(korvel::tabs::kPageFace);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CFaceTab& faces = *panel->GetFaceTab();
  const int before = faces.GetFaceList()->FaceCount();
  using korvel::app::testing::SaveInEditorOfPress;
  const std::vector<std::string> listed = SaveInEditorOfPress<korvel::tabs_ui::CFaceCustomDialog>(
      [&faces] { QTest::mouseClick(faces.EditorButton(), Qt::LeftButton); }, "NewSaveButton", "CloseButton",
      QStringLiteral("tourface"));
  EXPECT_EQ(listed, std::vector<std::string>{"tourface.fc"});
  EXPECT_TRUE(std::filesystem::exists(os::ToFileSystemPath(GetUserDataFolder() + "/facedat/tourface.fc")));
  ASSERT_NE(faces.GetFaceList(), nullptr);
  EXPECT_EQ(faces.GetFaceList()->FaceCount(), before + 1);
}

// The camera page's CUSTOM CAMERA letter shows the bar; its カスタムカメラ
// opens the custom camera editor, and a camera saved there with its name is
// a file of the user's camera folder and a new cell of the category.
TEST_F(ContentPagesTour, TheCustomCameraEditorOfTheCameraPageSavesACameraThatThePageThenLists) {
  korvel::tabs_ui::CPropertyDialog* panel = ShowPage(korvel::tabs::kPageCamera);
  ASSERT_NE(panel, nullptr);
  QWidget* bar = panel->Window(korvel::tabs::kWndCustomCameraBar);
  EXPECT_FALSE(bar->isVisible());
  QTest::mouseClick(panel->GetCameraTabMenu()->LetterButton(korvel::tabs::kCustomCameraCategory), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(bar->isVisible());
  korvel::tabs_ui::CCameraTab& cameras = *panel->GetCameraTab();
  const auto shownCells = [&cameras] {
    int shown = 0;
    for (int i = 0; i < cameras.GetBuiltCellCount(); ++i) shown += cameras.Cell(i)->isVisible() ? 1 : 0;
    return shown;
  };
  const int before = shownCells();
  QPushButton* open = panel->GetCameraTabMenu2()->Button();
  using korvel::app::testing::SaveInEditorOfPress;
  const std::vector<std::string> listed = SaveInEditorOfPress<korvel::tabs_ui::CCameraCustomDialog>(
      [open] { QTest::mouseClick(open, Qt::LeftButton); }, "CameraCustom1350", "CameraCustom2",
      QStringLiteral("tourpan"));
  EXPECT_EQ(listed, std::vector<std::string>{"tourpan.ccf"});
  EXPECT_TRUE(std::filesystem::exists(os::ToFileSystemPath(GetUserDataFolder() + "/cameradat/tourpan.ccf")));
  QApplication::processEvents();
  EXPECT_EQ(shownCells(), before + 1);
}

// A cell of each content page dragged with the mouse onto the first row of
// its kind in the timeline window, the timeline showing that row's panel:
// one item on the row, one step of the history.
TEST_F(ContentPagesTour, ACellOfEachContentPageDraggedOntoItsRowBecomesTheRowsItemAsOneStep) {
  namespace panel = korvel::timeline::panel;
  struct Case {
    const char* what;
    int page;
    int timelinePanel, line;
    std::function<korvel::tabs_ui::ThumbnailGridPage*(korvel::tabs_ui::CPropertyDialog&)> grid;
  };
  const Case cases[] = {
      {"a face on character 1's face row", korvel::tabs::kPageFace, panel::kCharacter1, 1,
       [](auto& p) -> korvel::tabs_ui::ThumbnailGridPage* { return p.GetFaceTab()->GetFaceList(); }},
      {"a mouth on character 1's lip row", korvel::tabs::kPageLip, panel::kCharacter1, 2,
       [](auto& p) -> korvel::tabs_ui::ThumbnailGridPage* { return p.GetLipTab(); }},
      {"an effect on the effect row", korvel::tabs::kPageEffect, panel::kEffect, 0,
       [](auto& p) -> korvel::tabs_ui::ThumbnailGridPage* { return p.GetEffectTab(); }},
      {"a camera on the camera row", korvel::tabs::kPageCamera, panel::kCamera, 0,
       [](auto& p) -> korvel::tabs_ui::ThumbnailGridPage* { return p.GetCameraTab(); }},
  };
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCusCtrlTab* tabs = Timeline().TabStrip();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.timelinePanel).center());
    QApplication::processEvents();
    ASSERT_EQ(Timeline().GetCurrentTab(), c.timelinePanel);
    korvel::tabs_ui::CPropertyDialog* shown = ShowPage(c.page);
    ASSERT_NE(shown, nullptr);
    korvel::tabs_ui::ThumbnailGridPage* grid = c.grid(*shown);
    ASSERT_NE(grid, nullptr);
    int cell = 0;
    while (cell < grid->GetBuiltCellCount() && !grid->Cell(cell)->isVisible()) ++cell;
    ASSERT_LT(cell, grid->GetBuiltCellCount()) << "the page shows a cell";

    korvel::timeline::CCusCtrlTimeline& row =
        *Timeline().Model().GetTimelinePanel(c.timelinePanel)->GetLine(c.line);
    korvel::timeline_ui::TimelineRowWindow* rowWindow = WindowOf(row);
    ASSERT_NE(rowWindow, nullptr);
    const int steps = access.GetHistoryIndex();
    const QPoint grab = grid->Cell(cell)->geometry().center();
    const QPoint target = grid->mapFromGlobal(rowWindow->View()->mapToGlobal(QPoint(40, 20)));
    QTest::mousePress(grid, Qt::LeftButton, {}, grab);
    QTest::mouseMove(grid, target);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, target);
    QApplication::processEvents();
    EXPECT_EQ(row.GetItemCount(), 1);
    EXPECT_EQ(access.GetHistoryIndex(), steps + 1);
  }
}

// A preset of the project page's 初期配置 clicked places the three
// characters as the sample content's record says, shows the character's X
// and Z in the fields and is the preset highlighted.
TEST_F(ContentPagesTour, AnInitialPlacementPresetClickedPlacesTheCharactersAsItsRecordSays) {
  // The preview's host, which the program installs as its preview starts,
  // places the characters by the catalogue's presets.
  korvel::SetPreviewHost(korvel::app::ProgramPreviewHost());
  struct HostOff {
    ~HostOff() { korvel::SetPreviewHost(nullptr); }
  } hostOff;
  korvel::tabs_ui::CPropertyDialog* panel = ShowPage(korvel::tabs::kPageProperty);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CPropertyTab& page = *panel->GetPropertyTab();
  korvel::tabs_ui::CInitPosDialog& picker = *page.Picker();
  const std::vector<InitialPositionRecord>& records = app->GetContentCatalog().initialPositions;
  ASSERT_GE(picker.CellCount(), 2);
  ASSERT_EQ(static_cast<size_t>(picker.CellCount()), records.size());
  // The last preset, scrolled into the column with the wheel.
  const int preset = picker.CellCount() - 1;
  const auto centre = [&picker, preset] { return picker.mapFromGlobal(picker.GetCellRect(preset).center()); };
  for (int turn = 0; turn < 20 && !picker.rect().contains(centre()); ++turn) {
    QWheelEvent wheel(QPointF(picker.rect().center()), QPointF(picker.mapToGlobal(picker.rect().center())), {},
                      QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&picker, &wheel);
  }
  const QPoint at = centre();
  ASSERT_TRUE(picker.rect().contains(at)) << "the wheel scrolled preset " << preset << " into the column";
  QWidget* under = picker.childAt(at);
  QWidget* target = under ? under : &picker;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&picker, at));
  QApplication::processEvents();

  const korvel::timeline::InitialPlacement& placed = korvel::app::ProgramEditData().GetInitialPlacement();
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_FLOAT_EQ(placed.positions[c][0], records[static_cast<size_t>(preset)].positions[c * 3 + 0]);
    EXPECT_FLOAT_EQ(placed.positions[c][2], records[static_cast<size_t>(preset)].positions[c * 3 + 2]);
  }
  EXPECT_EQ(page.PositionEdit(korvel::tabs::PositionField::kX)->text().toInt(),
            static_cast<int>(records[static_cast<size_t>(preset)].positions[0] * 10));
  EXPECT_TRUE(page.Presets()->IsHighlighted(preset));
  EXPECT_FALSE(page.Presets()->IsHighlighted(0));
}

// The strips' List button clicked opens the category list under it; an entry pressed
// in it closes the list and is the category the page shows.
TEST_F(ContentPagesTour, TheListButtonOfEachStripOpensItsCategoryListUnderItAndAnEntryPressedIsThePagesCategory) {
  using korvel::tabs_ui::CPropertyDialog;
  struct Case {
    const char* what;
    int page;
    std::function<korvel::tabs_ui::ContentTabMenu*(CPropertyDialog&)> strip;
    std::function<korvel::tabs_ui::ContentTabCategory*(CPropertyDialog&)> list;
    std::function<int(CPropertyDialog&)> shown;  // the category the page shows
  };
  using Menu = korvel::tabs_ui::ContentTabMenu;
  using List = korvel::tabs_ui::ContentTabCategory;
  const Case cases[] = {
      {"dance", korvel::tabs::kPageDance, [](CPropertyDialog& p) -> Menu* { return p.GetDanceTabMenu(); },
       [](CPropertyDialog& p) -> List* { return p.GetDanceTabCategory(); },
       [](CPropertyDialog& p) { return p.GetDanceTab()->GetCategory(); }},
      {"effect", korvel::tabs::kPageEffect, [](CPropertyDialog& p) { return p.GetEffectTabMenu(); },
       [](CPropertyDialog& p) { return p.GetEffectTabCategory(); },
       [](CPropertyDialog& p) { return p.GetEffectTab()->GetCategory(); }},
      {"camera", korvel::tabs::kPageCamera, [](CPropertyDialog& p) { return p.GetCameraTabMenu(); },
       [](CPropertyDialog& p) { return p.GetCameraTabCategory(); },
       [](CPropertyDialog& p) { return p.GetCameraTab()->GetCategory(); }},
      {"event", korvel::tabs::kPageEvent, [](CPropertyDialog& p) -> Menu* { return p.GetEventTabMenu(); },
       [](CPropertyDialog& p) -> List* { return p.GetEventTabCategory(); },
       [](CPropertyDialog& p) { return p.GetEventTab()->Page().GetCategory(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPropertyDialog* panel = ShowPage(c.page);
    ASSERT_NE(panel, nullptr);
    korvel::tabs_ui::ContentTabMenu& strip = *c.strip(*panel);
    korvel::tabs_ui::ContentTabCategory& list = *c.list(*panel);
    ASSERT_EQ(c.shown(*panel), 0);
    QTest::mouseClick(strip.ListButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(list.isVisible()) << "the list opened";
    // Under the List button, its left edge at the button's, inside the panel.
    const QRect button(strip.ListButton()->mapTo(panel, QPoint(0, 0)), strip.ListButton()->size());
    const QRect opened(list.mapTo(panel, QPoint(0, 0)), list.size());
    EXPECT_EQ(opened.left(), button.left());
    EXPECT_GE(opened.top(), button.bottom() - 2) << "below the button";
    EXPECT_LE(opened.top(), button.bottom() + 6);
    EXPECT_TRUE(panel->rect().contains(opened));
    QTest::mousePress(&list, Qt::LeftButton, {}, list.Button(1)->geometry().center());
    // The pick and the strip's answer are posted one after the other.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(strip.GetCategory(), 1);
    EXPECT_EQ(c.shown(*panel), 1);
  }
}

}  // namespace
