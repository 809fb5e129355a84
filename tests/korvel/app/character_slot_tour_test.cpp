// The project page's Load and データ破棄 in the real program with its own
// preview device over the sample content: a database character picked in the
// open dialog stands in the slot shown (its name, its picture, the project's
// slot in use), and データ破棄 answered with はい takes it away again.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "editors/open_dialog_ui/character_open_dialog.h"
#include "korvel/app/program_objects.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/message_box.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

class CharacterSlotTour : public korvel::app::testing::KorvelWindowTour {
 public:
  CharacterSlotTour() : KorvelWindowTour(WithPreviewDevice{}) {}
};

// The slot's picture as the page shows it.
QImage SlotPicture(const korvel::tabs_ui::CPropertyTab& page) {
  return page.Thumbnail()->pixmap().toImage();
}

TEST_F(CharacterSlotTour, ADatabaseCharacterLoadedStandsInItsSlotAndDataDiscardTakesItAway) {
  korvel::tabs_ui::CPropertyDialog* panel =
      korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageProperty);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CPropertyTab& page = *panel->GetPropertyTab();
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

}  // namespace
