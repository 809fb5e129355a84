// A tour of the side panel's stage page in the real main window: the page
// chosen by a click on its tab, then its weather and time-of-day list and its
// buttons used as a user does, and what the user then sees checked: the
// project's weather and time, the step in the history, the colour button
// greyed on a stage that takes no colour.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <vector>

#include "korvel/controls/color_button.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/shell/editor_access.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs/stage/stage_page_model.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

using korvel::app::testing::Seen;
using StagePageTour = korvel::app::testing::KorvelWindowTour;

// The stage page shown by a click on its tab, as a user chooses it.
korvel::tabs_ui::CStageTab* ShowStagePage(korvel::app::KorvelMainWindow& main) {
  auto* panel = korvel::app::testing::ShowSidePanelPage(main, korvel::tabs::kPageStage);
  return panel ? panel->GetStageTab() : nullptr;
}

// The weather and time-of-day list stepped with the keys: each entry chosen
// is the project's weather and time and one step of the history; the list
// ends at its last entry.
TEST_F(StagePageTour, EachWeatherAndTimeChosenFromTheListIsTheProjectsAndOneStep) {
  korvel::tabs_ui::CStageTab* page = ShowStagePage(Main());
  ASSERT_NE(page, nullptr);
  QComboBox* presets = page->Presets();
  ASSERT_TRUE(presets->isVisible());
  ASSERT_EQ(presets->count(), korvel::tabs::kStagePresetCount);
  ASSERT_EQ(presets->currentIndex(), 0);
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  presets->setFocus();
  struct Step {
    Qt::Key key;
    int preset;
  };
  int steps = access.GetHistoryIndex();
  std::vector<Step> walk = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
  for (int preset = 2; preset < korvel::tabs::kStagePresetCount; ++preset) walk.push_back({Qt::Key_Down, preset});
  for (const Step& s : walk) {
    SCOPED_TRACE(s.preset);
    QTest::keyClick(presets, s.key);
    EXPECT_EQ(presets->currentIndex(), s.preset);
    EXPECT_EQ(data.GetTimeOfDay(), s.preset % korvel::tabs::kTimesOfDay);
    EXPECT_EQ(data.GetWeather(), s.preset / korvel::tabs::kTimesOfDay);
    EXPECT_EQ(access.GetHistoryIndex(), ++steps);
  }
  QTest::keyClick(presets, Qt::Key_Down);
  EXPECT_EQ(presets->currentIndex(), korvel::tabs::kStagePresetCount - 1) << "the list ends at its last entry";
  EXPECT_EQ(access.GetHistoryIndex(), steps) << "a key past the end chooses nothing";
}

// On a stage that takes no colour the colour button is greyed and a click on
// it opens nothing and changes nothing.
TEST_F(StagePageTour, TheColourButtonIsGreyedOnAStageThatTakesNoColour) {
  korvel::tabs_ui::CStageTab* page = ShowStagePage(Main());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(korvel::app::ProgramEditData().GetStageNo(), korvel::tabs::kCustomStage);
  QApplication::processEvents();
  EXPECT_FALSE(page->ColorButton()->isEnabled());
  const int color = korvel::app::ProgramEditData().GetBackColor();
  const Seen seen = Press([page] { QTest::mouseClick(page->ColorButton(), Qt::LeftButton); });
  EXPECT_TRUE(seen.dialogs.empty() && seen.boxes.empty()) << testsupport::Joined(seen.dialogs);
  EXPECT_EQ(korvel::app::ProgramEditData().GetBackColor(), color);
}

}  // namespace
