// The side panel's project page as the user meets it: the character group's
// caption and file labels follow "≪" and "≫", and "Load" opens the character
// dialog for the slot shown, whose cancel leaves the slot as it was; the X
// field places the slot's character.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <cstring>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/project/project_time_block.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/project/init_pos_dialog.h"
#include "korvel/tabs_ui/project/project_sound_block.h"
#include "korvel/tabs_ui/shared/up_down_control.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

TEST(ProjectPage, TheSlotButtonsStepTheGroupAndLoadOpensTheDialogForTheSlotShown) {
  testsupport::TempHome home;
  korvel::timeline::CEditData project;
  CPropertyDialog panel(tabs::PageServices{});
  CPropertyTab* page = panel.GetPropertyTab();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(panel.Window(tabs::kWndPropertyPage), page);
  panel.SelectTab(tabs::kPageProperty);
  panel.show();

  std::vector<int> dialogSlots;
  page->Connect(&project, [&](editors::CharacterLoadRequest& request, int32_t*) {
    dialogSlots.push_back(request.slot);
    return request.resultFlags = editors::kOpenResultCancelled;
  });
  page->Slots()->SetCharacterFileName(2, 0, "chars/third.chf");
  auto* group = page->findChild<CCusCtrlGroupBox*>(QStringLiteral("CharacterGroup"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Caption(), QString::fromUtf8("キャラクター 1"));
  EXPECT_EQ(page->CharacterLabel()->text(), QString::fromUtf8("読み込まれていません"));
  EXPECT_FALSE(page->DiscardButton()->isEnabled());

  QTest::mouseClick(page->PrevButton(), Qt::LeftButton);
  EXPECT_EQ(group->Caption(), QString::fromUtf8("キャラクター 3"));
  EXPECT_EQ(page->CharacterLabel()->text(), QStringLiteral("third.chf"));

  QTest::mouseClick(page->LoadButton(), Qt::LeftButton);
  EXPECT_EQ(dialogSlots, std::vector<int>{2});
  EXPECT_EQ(page->Slots()->Slot(2).characterPath, "chars/third.chf");
  EXPECT_EQ(project.GetHeaderValue(2), 0);

  QTest::mouseClick(page->NextButton(), Qt::LeftButton);
  EXPECT_EQ(group->Caption(), QString::fromUtf8("キャラクター 1"));

  // Typing into X places slot 1's character; Enter leaves the field valid.
  QLineEdit* x = page->PositionEdit(tabs::PositionField::kX);
  x->setFocus();
  x->selectAll();
  QTest::keyClicks(x, QStringLiteral("-25x"));
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_EQ(x->text(), QStringLiteral("-25"));
  EXPECT_FLOAT_EQ(project.GetInitialPlacement().positions[0][0], -2.5f);
  // Slot 2's field shows its own place.
  QTest::mouseClick(page->NextButton(), Qt::LeftButton);
  EXPECT_EQ(x->text(), QStringLiteral("-100"));
}

// The project page shown on its side panel, over a project of its own.
struct PageOnPanel {
  PageOnPanel() {
    panel.SelectTab(tabs::kPageProperty);
    panel.show();
  }
  testsupport::TempHome home;
  korvel::timeline::CEditData project;
  CPropertyDialog panel{tabs::PageServices{}};
  CPropertyTab* page = panel.GetPropertyTab();
};

// A key offered to the main frame's shortcuts first: true when the control
// keeps it to itself.
bool KeepsShortcutKey(QWidget* control, Qt::Key key) {
  QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier);
  event.ignore();
  QApplication::sendEvent(control, &event);
  return event.isAccepted();
}

TEST(ProjectPage, TimeFieldsRecalculateOnEnterAndKeepTheirKeysFromTheMenus) {
  PageOnPanel f;
  korvel::timeline::CEditData& project = f.project;
  CPropertyDialog& panel = f.panel;
  CPropertyTab* page = f.page;
  page->Connect(&project, ProjectPageLinks{});
  ProjectTimeBlock* time = page->TimeBlock();
  EXPECT_EQ(time->Edit(tabs::TimeField::kBpm)->text(), QStringLiteral("120"));
  EXPECT_EQ(time->FrameRateList()->currentText(), QStringLiteral("30"));

  // An emptied field puts its last valid text back at once.
  QLineEdit* endMinutes = time->Edit(tabs::TimeField::kEndMinutes);
  endMinutes->setFocus();
  endMinutes->selectAll();
  QTest::keyClick(endMinutes, Qt::Key_Backspace);
  EXPECT_EQ(endMinutes->text(), QStringLiteral("5"));
  endMinutes->selectAll();
  QTest::keyClicks(endMinutes, QStringLiteral("1"));
  QTest::keyClick(endMinutes, Qt::Key_Return);
  EXPECT_EQ(time->Edit(tabs::TimeField::kBars)->text(), QStringLiteral("120"));
  EXPECT_EQ(time->Edit(tabs::TimeField::kFrameCount)->text(), QStringLiteral("1800"));
  EXPECT_EQ(project.GetLength(), 7200);

  // Picking 60 fps converts the frames shown, not the project's length.
  time->FrameRateList()->setCurrentIndex(2);
  emit time->FrameRateList()->activated(2);
  EXPECT_EQ(time->Edit(tabs::TimeField::kFrameCount)->text(), QStringLiteral("3600"));
  EXPECT_EQ(project.GetLength(), 7200);
  EXPECT_EQ(project.GetFps(), 60);

  // The number fields keep menu keys; a button does not.
  EXPECT_TRUE(KeepsShortcutKey(time->Edit(tabs::TimeField::kBpm), Qt::Key_F5));
  EXPECT_TRUE(KeepsShortcutKey(page->PositionEdit(tabs::PositionField::kX), Qt::Key_Space));
  EXPECT_FALSE(KeepsShortcutKey(page->LoadButton(), Qt::Key_F5));

  // Enter on "データ破棄" leaves the focus on "Load".
  page->DiscardButton()->setEnabled(true);
  page->DiscardButton()->setFocus();
  QTest::keyClick(page->DiscardButton(), Qt::Key_Return);
  EXPECT_EQ(panel.focusWidget(), page->LoadButton());
}

TEST(ProjectPage, UpDownStepsTheFieldAndTheThumbnailIsRenderedOnceAfterALoad) {
  PageOnPanel f;
  korvel::timeline::CEditData& project = f.project;
  CPropertyTab* page = f.page;
  std::vector<int> renders;
  bool renderWorks = false;
  ProjectPageLinks links;
  links.openDialog = [](editors::CharacterLoadRequest& r, int32_t*) {
    return r.resultFlags = 0x8 | 0x10 | editors::kOpenResultDone;
  };
  links.renderThumbnail = [&](int slot, QImage* out) {
    renders.push_back(slot);
    if (!renderWorks) return false;
    *out = QImage(176, 247, QImage::Format_RGB32);
    out->fill(Qt::red);
    return true;
  };
  page->Connect(&project, std::move(links));

  // An empty slot shows the empty-slot picture and renders nothing.
  ASSERT_FALSE(page->Thumbnail()->pixmap().isNull());
  EXPECT_EQ(page->Thumbnail()->pixmap().size(), QSize(176, 247));
  EXPECT_TRUE(renders.empty());

  // A render that fails leaves the slot to be rendered the next time.
  QTest::mouseClick(page->LoadButton(), Qt::LeftButton);
  EXPECT_EQ(renders, std::vector<int>{0});
  EXPECT_FALSE(page->Slots()->Slot(0).thumbnailMade);
  // Showing the page again renders it; once made, it is not rendered again.
  renderWorks = true;
  f.panel.SelectTab(tabs::kPageStage);
  f.panel.SelectTab(tabs::kPageProperty);
  EXPECT_EQ(renders, (std::vector<int>{0, 0}));
  page->ShowCharacterThumbnail();
  EXPECT_EQ(renders, (std::vector<int>{0, 0}));
  EXPECT_TRUE(page->Slots()->Slot(0).thumbnailMade);
  EXPECT_EQ(page->Thumbnail()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));

  // The up-down steps the X field within its bounds; the field's keys too.
  QLineEdit* x = page->PositionEdit(tabs::PositionField::kX);
  auto* upDown = page->findChild<CUpDownControl*>(QStringLiteral("XUpDown"));
  ASSERT_NE(upDown, nullptr);
  x->setText(QStringLiteral("4999"));
  QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(6, 3));
  QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(6, 3));
  EXPECT_EQ(x->text(), QStringLiteral("5000"));
  EXPECT_FLOAT_EQ(project.GetInitialPlacement().positions[0][0], 500.0f);
  QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(6, 16));
  EXPECT_EQ(x->text(), QStringLiteral("4999"));
  QTest::keyClick(x, Qt::Key_Down);
  EXPECT_EQ(x->text(), QStringLiteral("4998"));
  EXPECT_FLOAT_EQ(project.GetInitialPlacement().positions[0][0], 499.8f);
}

// Music that opens, of 61 seconds; the fit question answered Yes.
class OpeningMedia final : public tabs::SoundFilePort {
 public:
  std::string ChooseFile(bool voice) override { return voice ? "" : "music/beat.wav"; }
  bool OpenProjectBgm() override { return true; }
  double MusicDuration() override { return 61.5; }
  void CloseProjectBgm() override {}
  bool AskFitToMusic() override { return true; }
  bool ConfirmDiscard(const std::string&) override { return true; }
  void UpdateVoiceLipSync() override {}
  void ReleaseVoiceData() override {}
};

TEST(ProjectPage, ChosenMusicShowsItsNameFitsTheEndAndCanBeDiscarded) {
  PageOnPanel f;
  korvel::timeline::CEditData& project = f.project;
  CPropertyDialog& panel = f.panel;
  CPropertyTab* page = f.page;
  OpeningMedia media;
  ProjectPageLinks links;
  links.soundMedia = &media;
  page->Connect(&project, std::move(links));
  ProjectSoundBlock* sound = page->SoundBlock();
  EXPECT_EQ(sound->BgmLabel()->text(), QString::fromUtf8("読み込まれていません"));
  EXPECT_FALSE(sound->DiscardBgmButton()->isEnabled());

  QTest::mouseClick(sound->SelectBgmButton(), Qt::LeftButton);
  EXPECT_EQ(sound->BgmLabel()->text(), QStringLiteral("beat.wav"));
  EXPECT_TRUE(sound->DiscardBgmButton()->isEnabled());
  EXPECT_EQ(project.GetBgmPath(), "music/beat.wav");
  EXPECT_EQ(page->TimeBlock()->Edit(tabs::TimeField::kEndMinutes)->text(), QStringLiteral("1"));
  EXPECT_EQ(page->TimeBlock()->Edit(tabs::TimeField::kEndSeconds)->text(), QStringLiteral("1"));
  EXPECT_EQ(project.GetLength(), 61 * 120);

  // Enter on "BGM破棄" discards and leaves the focus on "BGM選択".
  sound->DiscardBgmButton()->setFocus();
  QTest::keyClick(sound->DiscardBgmButton(), Qt::Key_Return);
  EXPECT_EQ(project.GetBgmPath(), "");
  EXPECT_EQ(sound->BgmLabel()->text(), QString::fromUtf8("読み込まれていません"));
  EXPECT_EQ(panel.focusWidget(), sound->SelectBgmButton());
}

TEST(ProjectPage, ANewProjectPlacesTheCharactersAsTheFirstPresetAndHighlightsIt) {
  testsupport::TempHome home;
  korvel::timeline::CEditData project;
  ContentCatalog catalog;
  for (int n = 0; n < 2; ++n) {
    InitialPositionRecord row{};
    const float positions[9] = {1.5f + n, 0, 2, -3, 0, 4, 5, 0, -6};
    std::memcpy(row.positions, positions, sizeof positions);
    catalog.initialPositions.push_back(row);
  }
  tabs::PageServices services;
  services.catalog = &catalog;
  CPropertyDialog panel(services);
  CPropertyTab* page = panel.GetPropertyTab();
  page->Connect(&project, ProjectPageLinks{});
  EXPECT_EQ(page->Picker()->CellCount(), 2);
  ASSERT_TRUE(page->Presets()->OnInitPosClicked(1));
  project.SetInitialDirection(2, 45.0f);

  page->ResetFromProject();
  const korvel::timeline::InitialPlacement& placement = project.GetInitialPlacement();
  EXPECT_EQ(placement.positions[0][0], 1.5f);
  EXPECT_EQ(placement.positions[1][2], 4.0f);
  EXPECT_EQ(placement.positions[2][0], 5.0f);
  EXPECT_EQ(placement.directions[2], 0.0f);
  EXPECT_TRUE(page->Presets()->IsHighlighted(0));
  EXPECT_FALSE(page->Presets()->IsHighlighted(1));
  EXPECT_EQ(page->PositionEdit(tabs::PositionField::kX)->text(), QStringLiteral("15"));
}

}  // namespace
}  // namespace korvel::tabs_ui
