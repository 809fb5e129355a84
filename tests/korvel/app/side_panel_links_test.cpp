// The side panel as a new project finds it: back on the dance page, with the
// live previews ended and the interpolation bar at its defaults.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <string>

#include "korvel/app/program_objects.h"
#include "korvel/app/side_panel_links.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/dance/dance_tab_menu2.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "tests/support/temp_home.h"

namespace korvel::app {
namespace {

TEST(SidePanelLinks, ANewProjectShowsTheDancePageWithTheBarsDefaults) {
  testsupport::TempHome home;
  {
    tabs_ui::CPropertyDialog panel(tabs::PageServices{});
    LinkSidePanel(&panel, nullptr);
    panel.SelectTab(tabs::kPageCamera);
    tabs_ui::CDanceTabMenu2* bar = panel.GetDanceTabMenu2();
    bar->KindList()->setCurrentIndex(3);
    bar->BackwardEdit()->setText(QStringLiteral("40"));
    ProgramEditData().ResetProject(0);
    EXPECT_EQ(panel.GetCurrentTab(), tabs::kPageDance);
    EXPECT_EQ(bar->KindList()->currentIndex(), 0);
    EXPECT_EQ(bar->BackwardEdit()->text(), QStringLiteral("15"));
  }
  // The panel is gone: a reset reaches only the windows' part.
  ProgramEditData().ResetProject(0);
  SetProgramPagesPort(nullptr);
}

// The bar's lengths are the project's: the rows' blend command reads them
// from the project state, a save keeps them and an opened project shows its
// own lengths in the bar.
TEST(SidePanelLinks, TheBarsLengthsAreKeptWithTheProjectAndComeBackWhenItOpens) {
  testsupport::TempHome home;
  {
    tabs_ui::CPropertyDialog panel(tabs::PageServices{});
    LinkSidePanel(&panel, nullptr);
    InstallProgramHosts();
    ProgramEditData().ResetProject(0);
    tabs_ui::CDanceTabMenu2* bar = panel.GetDanceTabMenu2();
    bar->ForwardEdit()->setText(QStringLiteral("3"));
    bar->BackwardEdit()->setText(QStringLiteral("20"));
    bar->ApplyLengths();
    EXPECT_EQ(ProgramEditData().GetInterpolationLength(0), 12);
    EXPECT_EQ(ProgramEditData().GetInterpolationLength(1), 80);

    const std::string path = home.EnginePath("lengths.edf");
    ASSERT_TRUE(ProgramEditData().SaveProject(path));
    ProgramEditData().ResetProject(0);
    EXPECT_EQ(bar->BackwardEdit()->text(), QStringLiteral("15"));
    EXPECT_EQ(ProgramEditData().GetInterpolationLength(1), 60);
    ASSERT_GE(ProgramEditData().OpenProjectFile(path), 0);
    EXPECT_EQ(bar->ForwardEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(bar->BackwardEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(ProgramEditData().GetInterpolationLength(1), 80);
    ProgramEditData().ResetProject(0);
  }
  SetProgramPagesPort(nullptr);
}

// Start-up makes the main window, which links its side panel, before it
// installs the program's hosts: the link must outlive that installation, or
// a new or opened project never reaches the side panel's pages.
TEST(SidePanelLinks, TheLinkOutlivesTheProgramHostsInstalledAfterTheWindows) {
  testsupport::TempHome home;
  {
    tabs_ui::CPropertyDialog panel(tabs::PageServices{});
    LinkSidePanel(&panel, nullptr);
    InstallProgramHosts();
    panel.SelectTab(tabs::kPageCamera);
    ProgramEditData().ResetProject(0);
    EXPECT_EQ(panel.GetCurrentTab(), tabs::kPageDance);
  }
  SetProgramPagesPort(nullptr);
}

}  // namespace
}  // namespace korvel::app
