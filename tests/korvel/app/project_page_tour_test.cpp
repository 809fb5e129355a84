// A tour of the side panel's project page in the real main window: the page
// chosen by a click on its tab, then each of its buttons clicked, and what the
// user sees checked: the dialog that opens (closed again at once), the group's
// caption, the buttons greyed while there is nothing for them to discard.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

using korvel::app::testing::Seen;
using ProjectPageTour = korvel::app::testing::KorvelWindowTour;

// The project page shown by a click on its tab, as a user chooses it.
korvel::tabs_ui::CPropertyTab* ShowProjectPage(korvel::app::KorvelMainWindow& main) {
  auto* panel = korvel::app::testing::ShowSidePanelPage(main, korvel::tabs::kPageProperty);
  return panel ? panel->GetPropertyTab() : nullptr;
}

QAbstractButton* Button(QWidget* page, const char* text) {
  for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
    if (button->text() == QString::fromUtf8(text)) return button;
  return nullptr;
}

// Each button of the page on a new project: the window it opens, or greyed
// while there is no character, music or voice to discard.
TEST_F(ProjectPageTour, EachButtonOfThePageOpensItsDialogOrStaysGreyedWhileItHasNothingToAct) {
  korvel::tabs_ui::CPropertyTab* page = ShowProjectPage(Main());
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* text;
    bool enabled;
    const char* window;  // the start of "ClassName: title", "" none
  };
  const Case cases[] = {
      {"Load", true, "editors::CFileOpenDlg: 読み込み"},
      {"データ破棄", false, ""},
      {"BGM選択", true, "QFileDialog: "},
      {"BGM破棄", false, ""},
      {"口パク用音声選択", true, "QFileDialog: "},
      {"口パク破棄", false, ""},
      {"BPM 作成", true, "korvel::tabs_ui::CBpmCreateDialog: BPM作成"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QAbstractButton* button = Button(page, c.text);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->isEnabled(), c.enabled);
    const Seen seen = Press([button] { QTest::mouseClick(button, Qt::LeftButton); });
    testsupport::ExpectOneStartingWith(seen.dialogs, c.window);
    testsupport::ExpectOneStartingWith(seen.boxes, "");
  }
  // The closed dialogs changed nothing.
  EXPECT_EQ(page->CharacterLabel()->text(), QString::fromUtf8("読み込まれていません"));
  EXPECT_TRUE(korvel::app::ProgramEditData().GetBgmPath().empty());
}

// ≪ and ≫ step the group through the three characters, and a typed X places
// the character shown in the project the program keeps.
TEST_F(ProjectPageTour, TheSlotButtonsStepTheCharacterShownAndItsXPlacesItInTheProject) {
  korvel::tabs_ui::CPropertyTab* page = ShowProjectPage(Main());
  ASSERT_NE(page, nullptr);
  auto* group = page->findChild<CCusCtrlGroupBox*>(QStringLiteral("CharacterGroup"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Caption(), QString::fromUtf8("キャラクター 1"));
  QTest::mouseClick(page->NextButton(), Qt::LeftButton);
  EXPECT_EQ(group->Caption(), QString::fromUtf8("キャラクター 2"));
  QTest::mouseClick(page->PrevButton(), Qt::LeftButton);
  QTest::mouseClick(page->PrevButton(), Qt::LeftButton);
  EXPECT_EQ(group->Caption(), QString::fromUtf8("キャラクター 3"));

  QLineEdit* x = page->PositionEdit(korvel::tabs::PositionField::kX);
  x->setFocus();
  x->selectAll();
  QTest::keyClicks(x, QStringLiteral("40"));
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_FLOAT_EQ(korvel::app::ProgramEditData().GetInitialPlacement().positions[2][0], 4.0f);
}

}  // namespace
