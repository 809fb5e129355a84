// The project page's Load and データ破棄 in the real program with its own
// preview device over the sample content: a database character picked in the
// open dialog stands in the slot shown (its name, its picture, the project's
// slot in use), and データ破棄 answered with はい takes it away again; a new
// project takes every slot's dancer away.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "editors/open_dialog_ui/character_open_dialog.h"
#include "korvel/controls/color_button.h"
#include "korvel/app/korvel_view.h"
#include "korvel/app/program_objects.h"
#include "korvel/preview/character_scene.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/message_box.h"
#include "platform/ui/frame_view.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

class CharacterSlotTour : public korvel::app::testing::KorvelWindowTour {
 public:
  CharacterSlotTour() : KorvelWindowTour(WithPreviewDevice{}) {}

  QImage Picture() { return Main().View()->PreviewView()->CurrentFrame(); }
  // The first picture of the preview.
  QImage FirstPicture() {
    EXPECT_TRUE(IdleUntil([this] { return !Picture().isNull(); }));
    return Picture();
  }
  // The project page, shown in the side panel as a user opens it.
  korvel::tabs_ui::CPropertyTab* ShownPropertyPage() {
    korvel::tabs_ui::CPropertyDialog* panel =
        korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageProperty);
    return panel ? panel->GetPropertyTab() : nullptr;
  }
  // Load pressed, and the open dialog's OK taken on the dancer it offers first.
  static void LoadTheDancerTheDialogOffers(QAbstractButton* load) {
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<editors::CFileOpenDlg*>(QApplication::activeModalWidget()))
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(load, Qt::LeftButton);
  }
};

// The slot's picture as the page shows it.
QImage SlotPicture(const korvel::tabs_ui::CPropertyTab& page) {
  return page.Thumbnail()->pixmap().toImage();
}

TEST_F(CharacterSlotTour, ADatabaseCharacterLoadedStandsInItsSlotAndDataDiscardTakesItAway) {
  korvel::tabs_ui::CPropertyTab* shown = ShownPropertyPage();
  ASSERT_NE(shown, nullptr);
  korvel::tabs_ui::CPropertyTab& page = *shown;
  korvel::timeline::CEditData& project = korvel::app::ProgramEditData();
  QAbstractButton* load = korvel::app::testing::ButtonCaptioned(page, "Load");
  QAbstractButton* discard = korvel::app::testing::ButtonCaptioned(page, "データ破棄");
  ASSERT_TRUE(load && discard);
  ASSERT_EQ(page.CharacterLabel()->text(), QString::fromUtf8("読み込まれていません"));
  ASSERT_EQ(project.GetHeaderValue(0), 0);
  EXPECT_FALSE(discard->isEnabled());
  const QImage empty = SlotPicture(page);

  // The dialog's list stepped with the arrow key to the second dancer, then OK.
  const QString wanted = QString::fromUtf8("サンプルダンサーB");
  bool picked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<editors::CFileOpenDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    QComboBox* source = dialog->SourceCombo();
    for (int i = 0; i < source->count() && source->currentText() != wanted; ++i)
      QTest::keyClick(source, Qt::Key_Down);
    picked = source->currentText() == wanted;
    if (picked) {
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    } else {
      dialog->reject();
    }
  });
  QTest::mouseClick(load, Qt::LeftButton);
  ASSERT_TRUE(picked) << "the dialog lists the sample's database dancers";
  EXPECT_NE(project.GetHeaderValue(0), 0) << "the slot is in use";
  EXPECT_EQ(page.CharacterLabel()->text(), wanted);
  EXPECT_TRUE(discard->isEnabled());
  EXPECT_NE(SlotPicture(page), empty) << "the slot shows the dancer's picture";

  boxes.Answer(os::IDYES);
  const korvel::app::testing::Seen asked = Press([discard] { QTest::mouseClick(discard, Qt::LeftButton); });
  ASSERT_EQ(asked.boxes.size(), 1u);
  EXPECT_EQ(asked.boxes[0], "キャラクター 1を破棄しますか？");
  EXPECT_EQ(project.GetHeaderValue(0), 0);
  EXPECT_EQ(page.CharacterLabel()->text(), QString::fromUtf8("読み込まれていません"));
  EXPECT_FALSE(discard->isEnabled());
  EXPECT_EQ(SlotPicture(page), empty) << "the empty slot's picture is back";
}


// A new project takes every character of the old one off the stage: the
// preview shows the empty stage it showed at the start.
TEST_F(CharacterSlotTour, ANewProjectTakesTheCharactersOfEverySlotOffTheStage) {
  const QImage emptyStage = FirstPicture();
  korvel::tabs_ui::CPropertyTab* shown = ShownPropertyPage();
  ASSERT_NE(shown, nullptr);
  korvel::tabs_ui::CPropertyTab& page = *shown;
  QAbstractButton* load = korvel::app::testing::ButtonCaptioned(page, "Load");
  ASSERT_NE(load, nullptr);
  const int noModel[2] = {korvel::GetCharacterEndSlot(0), korvel::GetCharacterEndSlot(1)};
  // The first dancer in the dialog's list into slots 1 and 2, the second
  // reached with the page's ▶.
  for (int slot = 0; slot < 2; ++slot) {
    LoadTheDancerTheDialogOffers(load);
    ASSERT_NE(korvel::GetCharacterEndSlot(slot), noModel[slot]) << "slot " << slot + 1 << " holds a dancer";
    if (slot == 0) QTest::mouseClick(page.NextButton(), Qt::LeftButton);
  }
  ASSERT_TRUE(IdleUntil([&] { return Picture() != emptyStage; })) << "the dancers show";

  boxes.Answer(os::IDNO);
  const korvel::app::testing::Seen asked = Press(Main().MenuAction(korvel::shell::kCmdNewProject));
  ASSERT_EQ(asked.boxes.size(), 1u);
  EXPECT_EQ(asked.boxes[0], "新規作成する前に現在の作業データの変更を保存しますか？");
  for (int slot = 0; slot < 2; ++slot)
    EXPECT_EQ(korvel::GetCharacterEndSlot(slot), noModel[slot]) << "slot " << slot + 1 << "'s dancer is gone";
  EXPECT_TRUE(IdleUntil([&] { return Picture() == emptyStage; })) << "the new project's stage stands empty";
}

// The project the editor starts with is the one File › New makes: the
// dancers loaded into it stand at the catalogue's first initial-position
// preset, and so do those loaded after a new project.
TEST_F(CharacterSlotTour, TheFirstProjectPlacesItsDancersAtTheFirstPresetAsANewProjectDoes) {
  FirstPicture();
  const std::vector<InitialPositionRecord>& presets = app->GetContentCatalog().initialPositions;
  ASSERT_FALSE(presets.empty());
  const float* preset = presets.front().positions;
  korvel::tabs_ui::CPropertyTab* shown = ShownPropertyPage();
  ASSERT_NE(shown, nullptr);
  korvel::tabs_ui::CPropertyTab& page = *shown;
  QAbstractButton* load = korvel::app::testing::ButtonCaptioned(page, "Load");
  ASSERT_NE(load, nullptr);
  const auto loadAllAndCheck = [&](const char* when) {
    SCOPED_TRACE(when);
    for (int slot = 0; slot < 3; ++slot) {
      LoadTheDancerTheDialogOffers(load);
      ASSERT_NE(korvel::app::ProgramEditData().GetHeaderValue(slot), 0) << "slot " << slot + 1 << " holds a dancer";
      d3dx::Vector3 at{};
      korvel::GetCharacterPosition(&at, slot);
      EXPECT_FLOAT_EQ(at.x, preset[slot * 3 + 0]) << "slot " << slot + 1;
      EXPECT_FLOAT_EQ(at.y, preset[slot * 3 + 1]) << "slot " << slot + 1;
      EXPECT_FLOAT_EQ(at.z, preset[slot * 3 + 2]) << "slot " << slot + 1;
      if (slot < 2) QTest::mouseClick(page.NextButton(), Qt::LeftButton);
    }
    for (int slot = 0; slot < 2; ++slot) QTest::mouseClick(page.PrevButton(), Qt::LeftButton);
  };
  loadAllAndCheck("the first project");
  boxes.Answer(os::IDNO);
  Press(Main().MenuAction(korvel::shell::kCmdNewProject));
  loadAllAndCheck("a new project");
}

// A dancer put on stage stands on its own idle base: its ground offset, which
// the event page's placement preview and the custom camera editor add to the
// initial position, is nothing while it stands there, wherever the slot's
// initial position is, and after its position is typed anew.
TEST_F(CharacterSlotTour, ADancerStandingAtItsInitialPositionHasNoGroundOffset) {
  FirstPicture();
  korvel::tabs_ui::CPropertyTab* shown = ShownPropertyPage();
  ASSERT_NE(shown, nullptr);
  korvel::tabs_ui::CPropertyTab& page = *shown;
  QAbstractButton* load = korvel::app::testing::ButtonCaptioned(page, "Load");
  ASSERT_NE(load, nullptr);
  LoadTheDancerTheDialogOffers(load);
  ASSERT_NE(korvel::app::ProgramEditData().GetHeaderValue(0), 0) << "slot 1 holds a dancer";
  korvel::timeline::TimelineSceneRuntime* runtime = korvel::app::ProgramSceneRuntime();
  ASSERT_NE(runtime, nullptr);
  const auto offset = [runtime] { return runtime->Motion().GetCharacterGroundOffset(0); };
  EXPECT_NEAR(offset().x, 0.0f, 0.05f);
  EXPECT_NEAR(offset().y, 0.0f, 0.05f) << "the toes on the ground";
  EXPECT_NEAR(offset().z, 0.0f, 0.05f);

  // X typed as -25: the dancer stands at -2.5, on its idle base there.
  QLineEdit* x = page.PositionEdit(korvel::tabs::PositionField::kX);
  x->setFocus();
  x->selectAll();
  QTest::keyClicks(x, QStringLiteral("-25"));
  QTest::keyClick(x, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_FLOAT_EQ(korvel::app::ProgramEditData().GetInitialPlacement().positions[0][0], -2.5f);
  EXPECT_NEAR(offset().x, 0.0f, 0.05f) << "not the move itself";
  EXPECT_NEAR(offset().y, 0.0f, 0.05f);
  EXPECT_NEAR(offset().z, 0.0f, 0.05f);
}

}  // namespace
