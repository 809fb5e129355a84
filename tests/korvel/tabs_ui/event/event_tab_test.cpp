// The event page as the user meets it in the side panel: its strip and list
// switch the categories, a weather event and a sound event from the sample
// content go onto the event row, and the weather is changed in change mode,
// each one undo step; every caption of the page shows whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>

#include "korvel/controls/bitmap_button.h"
#include "korvel/tabs/event/event_page_layout.h"
#include "korvel/tabs_ui/event/event_tab.h"
#include "korvel/tabs_ui/event/event_tab_category.h"
#include "korvel/tabs_ui/event/event_tab_menu.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/cp932.h"
#include "platform/ui/frame_view.h"
#include "platform/ui/open_file_dialog.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

using namespace tabs::event_ctl;

class EventTabTest : public ::testing::Test {
 protected:
  EventTabTest() {
    m_panel = std::make_unique<CPropertyDialog>(tabs::PageServices{nullptr, &m_windows, nullptr});
    EventPageLinks links;
    links.project = m_project.get();
    links.eventPanel = &m_model.Event();
    links.history = &m_history;
    Page().Connect(std::move(links));
    m_panel->SelectTab(tabs::kPageEvent);
    m_panel->move(0, 0);
    m_panel->show();
    QApplication::processEvents();
  }
  ~EventTabTest() override { ui::SetOpenFileDialogHandler(nullptr); }

  CEventTab& Page() { return *m_panel->GetEventTab(); }
  timeline::DragItem* Item(int n) { return m_model.Event().GetItemAt(0, n); }
  void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void Type(int id, const char* text) {
    QLineEdit* edit = Page().Edit(id);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  void Press(int id) { QTest::mouseClick(Page().Button(id), Qt::LeftButton); }

  testsupport::TempHome m_home;
  std::unique_ptr<timeline::CEditData> m_project = std::make_unique<timeline::CEditData>();
  tabs::fixtures::RecordingPageWindows m_windows;
  timeline::TimeBase m_time;
  timeline::RowHost m_rowHost;
  timeline::TimelineModel m_model{m_time, m_rowHost, {}};
  timeline::testing::RecordingHistory m_history;
  std::unique_ptr<CPropertyDialog> m_panel;
};

TEST_F(EventTabTest, StripAndListSwitchTheCategoryAndThePageLaysItselfOut) {
  CEventTabMenu* strip = m_panel->GetEventTabMenu();
  EXPECT_TRUE(strip->isVisible());
  EXPECT_TRUE(Page().Control(kRadioCharacter1)->isVisible());
  EXPECT_FALSE(Page().Combo(kComboWeather)->isVisible());

  QTest::mouseClick(strip->LetterButton(2), Qt::LeftButton);
  Settle();
  EXPECT_EQ(strip->GetCategory(), 2);
  EXPECT_EQ(strip->TitleId(), 1118);
  EXPECT_TRUE(Page().Combo(kComboWeather)->isVisible());
  EXPECT_FALSE(Page().Control(kRadioCharacter1)->isVisible());
  EXPECT_EQ(Page().Button(kCheckLoop)->text(), QString::fromUtf8("徐々に変化させる"));

  // The list: the current category keeps it open, Sound picks and closes it.
  strip->PressList();
  CEventTabCategory* list = m_panel->GetEventTabCategory();
  EXPECT_TRUE(list->isVisible());
  QTest::mousePress(list, Qt::LeftButton, {}, list->Button(2)->geometry().center());
  Settle();
  EXPECT_TRUE(list->isVisible());
  QTest::mousePress(list, Qt::LeftButton, {}, list->Button(1)->geometry().center());
  Settle();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Page().Page().GetCategory(), 1);
  EXPECT_EQ(strip->TitleId(), 1119);
  EXPECT_EQ(Page().Button(kButtonInitialPosition)->text(), QString::fromUtf8("ファイル名をクリア"));
  EXPECT_TRUE(Page().Button(kCheckUseAsBgm)->isVisible());
  EXPECT_FALSE(Page().Button(kCheckLoop)->isVisible());
}

// The picture frame that view slot 1 draws an image event's preview into is
// the device's kind of window, and no category shows it; without a device an
// image event loaded for editing leaves the preview without a slot.
TEST_F(EventTabTest, ThePictureFrameIsADeviceWindowThatNoCategoryShows) {
  QWidget* frame = Page().Control(kPicture);
  ASSERT_NE(qobject_cast<ui::FrameView*>(frame), nullptr);
  for (int category = 0; category <= 4; ++category) {
    Page().SetCategory(category);
    Settle();
    EXPECT_FALSE(frame->isVisible()) << category;
  }
  timeline::DragItem* item = m_model.Event().AddItem(0, 1, 0.0, 0.0, 0, 1.0f, 120);
  item->m_Event = std::make_unique<timeline::DragItemEventData>();
  item->m_Event->m_Type = 6;
  item->m_Event->m_Image.emplace().path = "c:\\missing.png";
  Page().LoadItemForEdit(item);
  EXPECT_EQ(Page().ImagePreview().EventPreviewTextureSlot, -1);
  EXPECT_FALSE(frame->isVisible());
}

// The page's rectangles were measured for narrower glyphs: every caption of
// every category shows whole, the project's frame rate in the one-second
// label included.
TEST_F(EventTabTest, EveryCaptionOfEveryCategoryShowsWhole) {
  CEventTabMenu* strip = m_panel->GetEventTabMenu();
  // The text's width at the control's font against the part of the control
  // the style draws text in.
  const auto cutCaptions = [this] {
    std::vector<std::string> cut;
    for (QWidget* w : Page().findChildren<QWidget*>()) {
      if (!w->isVisible() || w == Page().Label(kLabelFile)) continue;
      int text = 0, room = 0;
      if (auto* l = qobject_cast<QLabel*>(w)) {
        text = l->fontMetrics().horizontalAdvance(l->text());
        room = l->contentsRect().width() - 2 * l->margin();
      } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
        text = b->fontMetrics().horizontalAdvance(b->text());
        room = b->style()
                   ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, b)
                   .width();
      } else {
        continue;
      }
      if (text > room)
        cut.push_back(w->objectName().toStdString() + " needs " + std::to_string(text) + " of " + std::to_string(room));
    }
    return cut;
  };
  for (int category : {0, 1, 2}) {
    SCOPED_TRACE(category);
    QTest::mouseClick(strip->LetterButton(category), Qt::LeftButton);
    Settle();
    EXPECT_EQ(cutCaptions(), std::vector<std::string>());
  }
  ASSERT_TRUE(m_project->SetFps(60));
  Page().UpdateOneSecondLabel();
  EXPECT_EQ(Page().Label(kLabelOneSecond)->text(), QString::fromUtf8("一秒=60フレーム"));
  EXPECT_EQ(cutCaptions(), std::vector<std::string>());
}

TEST_F(EventTabTest, WeatherAndSoundEventsGoOnTheRowAndTheWeatherChangesInChangeMode) {
  CEventTabMenu* strip = m_panel->GetEventTabMenu();
  QTest::mouseClick(strip->LetterButton(2), Qt::LeftButton);
  Settle();
  Page().Combo(kComboWeather)->setCurrentIndex(7);
  Type(kEditLength, "60");
  Press(kButtonAction);
  ASSERT_EQ(m_model.Event().GetItemCount(0), 1);
  EXPECT_EQ(Item(0)->m_Name, os::Utf8ToCp932("天候変更 雪(夕)"));
  EXPECT_EQ(Item(0)->m_SourceLength, 240);

  // A sound from the sample content, chosen with "Load".
  QTest::mouseClick(strip->LetterButton(1), Qt::LeftButton);
  Settle();
  const std::string chime = (testsupport::SampleDataPath() / "sound" / "se_chime.wav").string();
  ui::SetOpenFileDialogHandler([&](const std::string&, const QString&) { return std::optional<std::string>(chime); });
  Press(kButtonLoad);
  EXPECT_EQ(Page().Label(kLabelFile)->text().toStdString(), chime);
  Type(kEditStart, "100");
  Press(kButtonAction);
  ASSERT_EQ(m_model.Event().GetItemCount(0), 2);
  EXPECT_EQ(Item(1)->m_Name, "SE se_chime.wav");
  EXPECT_EQ(Item(1)->m_Start, 400);
  EXPECT_EQ(Item(1)->m_Event->m_Sound->path, os::Utf8ToCp932(chime));

  // The weather item selected alone comes back for editing.
  QTest::mouseClick(strip->LetterButton(2), Qt::LeftButton);
  Settle();
  Item(0)->m_Selected = 1;
  m_panel->EventSelectionChanged({Item(0)});
  EXPECT_EQ(Page().Button(kButtonAction)->text(), QString::fromUtf8("変更"));
  EXPECT_EQ(Page().Combo(kComboWeather)->currentIndex(), 7);
  EXPECT_EQ(Page().Edit(kEditLength)->text(), QStringLiteral("60"));
  Page().Combo(kComboWeather)->setCurrentIndex(12);
  Press(kButtonAction);
  EXPECT_EQ(Item(0)->m_Name, os::Utf8ToCp932("天候変更 桜の花びら(昼)"));
  EXPECT_EQ(Item(0)->m_Event->m_Weather->values[0], 4);
  EXPECT_EQ(Page().Button(kButtonAction)->text(), QString::fromUtf8("挿入"));

  ASSERT_EQ(m_history.steps.size(), 3u);
  EXPECT_EQ(m_history.steps[0].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(m_history.steps[1].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(m_history.steps[2].opCode, timeline::op_code::kItemChange);
  EXPECT_EQ(m_history.steps[2].keys, std::vector<int>{60});
}

TEST_F(EventTabTest, NumberFieldsKeepValidTextsWhileTyping) {
  Type(kEditX, "-");
  EXPECT_EQ(Page().Edit(kEditX)->text(), QStringLiteral("-"));
  Type(kEditX, "6000");
  EXPECT_EQ(Page().Edit(kEditX)->text(), QStringLiteral("5000"));
  Type(kEditLength, "0");
  EXPECT_EQ(Page().Edit(kEditLength)->text(), QStringLiteral("1"));
  // The unit switch and back keeps the frames.
  Type(kEditLength, "45");
  Press(kRadioSeconds);
  EXPECT_EQ(Page().Edit(kEditLength)->text(), QStringLiteral("1"));
  EXPECT_EQ(Page().Label(kLabelOneSecond)->text(), QString::fromUtf8("秒単位"));
  Press(kRadioFrames);
  EXPECT_EQ(Page().Edit(kEditLength)->text(), QStringLiteral("45"));
}

}  // namespace
}  // namespace korvel::tabs_ui
