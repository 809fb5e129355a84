// A tour of the side panel's event page in the real main window: the page
// chosen by a click on its tab, a kind chosen by its letter in the strip, the
// fields typed and the checks, radios and buttons clicked as a user does, and
// what the user then sees checked: the event row's item with its name and
// records, the step in the history, the fields the buttons fill, the
// character the preview moves.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "korvel/preview/character_scene.h"
#include "korvel/shell/editor_access.h"
#include "korvel/tabs/event/event_page_layout.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/event/event_tab.h"
#include "korvel/tabs_ui/event/event_tab_menu.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/sample_data.h"

namespace {

using namespace korvel::tabs::event_ctl;
using korvel::timeline::DragItem;

class EventPageTour : public korvel::app::testing::KorvelWindowTour {
 public:  // the table's steps reach the page
  EventPageTour() {
    panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageEvent);
    EXPECT_NE(panel, nullptr);
  }
  korvel::tabs_ui::CEventTab& Page() { return *panel->GetEventTab(); }
  korvel::timeline::TimelinePanel& Events() { return TimelinePanelOf(korvel::timeline::panel::kEvent); }
  // The kind's letter in the page's strip clicked.
  void ChooseKind(int category) {
    QTest::mouseClick(panel->GetEventTabMenu()->LetterButton(category), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(Page().Page().GetCategory(), category);
  }
  // The field's text replaced by typing, then left with Tab.
  void Type(int id, const char* text) {
    SCOPED_TRACE(id);
    korvel::app::testing::TypeAndLeave(Page().Edit(id), text);
  }
  void Click(int id) { korvel::app::testing::ClickShownButton(Page().Button(id)); }
  // The list stepped down from its first entry with the keys.
  void ChooseWithKeys(int id, int index) {
    QComboBox* list = Page().Combo(id);
    ASSERT_TRUE(list->isVisible());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
  }
  DragItem* LastItem() {
    const int count = Events().GetItemCount(0);
    return count > 0 ? Events().GetItemAt(0, count - 1) : nullptr;
  }
  int Ticks(int frames) const { return frames * 4; }  // 30 frames a second, 120 ticks a second

  korvel::tabs_ui::CPropertyDialog* panel = nullptr;
};

// Each kind composed from the page's controls and inserted with 挿入 is one
// new item on the event row, one step of the history, with its name and the
// values of the controls in its record.
TEST_F(EventPageTour, EachKindComposedOnThePageBecomesTheEventRowsItemAsOneStep) {
  const std::string chime = (testsupport::SampleDataPath() / "sound" / "se_chime.wav").string();
  struct Case {
    const char* what;
    int category;
    std::function<void(EventPageTour&)> compose;
    int start, length;  // frames
    const char* name;
    std::function<void(const DragItem&)> check;
  };
  const Case cases[] = {
      {"a character hidden and moved along X only", 0,
       [](EventPageTour& t) {
         t.Click(kRadioCharacter2);
         t.Click(kRadioHide);
         t.Click(kCheckY);
         t.Click(kCheckDirection);
         t.Type(kEditX, "-15");
         t.Type(kEditZ, "25");
       },
       10, 45, "",
       [](const DragItem& item) {
         ASSERT_TRUE(item.m_Event && item.m_Event->m_Chara);
         const korvel::timeline::EventCharaRecord& c = *item.m_Event->m_Chara;
         EXPECT_EQ(item.m_Event->m_Type, 0);
         EXPECT_EQ(c.character, 1);
         EXPECT_EQ(c.shown, 0);
         EXPECT_EQ(c.positionSet, 1);
         EXPECT_EQ((std::array<int, 4>{c.xSet, c.ySet, c.zSet, c.directionSet}), (std::array<int, 4>{1, 0, 1, 0}));
         EXPECT_FLOAT_EQ(c.position[0], -1.5f);
         EXPECT_FLOAT_EQ(c.position[2], 2.5f);
       }},
      {"a sound played as the music", 1,
       [&chime](EventPageTour& t) {
         korvel::app::testing::AnswerFileDialogWith(chime);
         t.Click(kButtonLoad);
         EXPECT_EQ(t.Page().Label(kLabelFile)->text().toStdString(), chime);
         EXPECT_FALSE(t.Page().Button(kCheckLoop)->isVisible()) << "a sound offers no loop";
         t.Click(kCheckUseAsBgm);
       },
       100, 30, "BGM se_chime.wav",
       [&chime](const DragItem& item) {
         ASSERT_TRUE(item.m_Event && item.m_Event->m_Sound);
         EXPECT_EQ(item.m_Event->m_Type, 4);
         EXPECT_EQ(item.m_Event->m_Sound->path, os::Utf8ToCp932Path(chime));
         EXPECT_EQ(item.m_Event->m_Sound->bgmFlag, 1);
       }},
      {"a weather changed gradually", 2,
       [](EventPageTour& t) {
         t.ChooseWithKeys(kComboWeather, 7);
         ASSERT_EQ(t.Page().Button(kCheckLoop)->text(), QString::fromUtf8("徐々に変化させる"));
         t.Click(kCheckLoop);
       },
       200, 60, "天候変更 雪(夕)",
       [](const DragItem& item) {
         ASSERT_TRUE(item.m_Event && item.m_Event->m_Weather && item.m_Event->m_WeatherExtra);
         EXPECT_EQ(item.m_Event->m_Type, 5);
         EXPECT_EQ(item.m_Event->m_Weather->values[0], 2);
         EXPECT_EQ(item.m_Event->m_WeatherExtra->values[0], 1);
         EXPECT_EQ(item.m_Event->m_Weather->values[2], 1) << "徐々に変化させる";
       }},
  };
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  int items = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(ChooseKind(c.category));
    ASSERT_NO_FATAL_FAILURE(c.compose(*this));
    Type(kEditStart, std::to_string(c.start).c_str());
    Type(kEditLength, std::to_string(c.length).c_str());
    const int steps = access.GetHistoryIndex();
    const korvel::app::testing::Seen seen = Press([this] { Click(kButtonAction); });
    EXPECT_TRUE(seen.dialogs.empty() && seen.boxes.empty()) << testsupport::Joined(seen.boxes);
    ASSERT_EQ(Events().GetItemCount(0), ++items);
    const DragItem& item = *LastItem();
    EXPECT_EQ(item.m_Start, Ticks(c.start));
    EXPECT_EQ(item.m_SourceLength, Ticks(c.length));
    if (*c.name) {
      EXPECT_EQ(os::Cp932ToUtf8(item.m_Name), c.name);
    }
    c.check(item);
    EXPECT_EQ(access.GetHistoryIndex(), steps + 1);
  }
}

// Each kind's buttons show their whole caption (ファイル名をクリア
// of a sound among them) and lie over no other control the kind shows.
TEST_F(EventPageTour, EachKindsButtonsShowTheirWholeCaptionOverNoOtherControl) {
  for (int category : {0, 1, 2}) {
    SCOPED_TRACE(category);
    ASSERT_NO_FATAL_FAILURE(ChooseKind(category));
    QWidget& page = Page();
    std::vector<QWidget*> shown;
    for (QWidget* w : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (w->isVisible() && !qobject_cast<CCusCtrlGroupBox*>(w)) shown.push_back(w);
    int buttons = 0;
    for (QWidget* w : shown) {
      auto* button = qobject_cast<CCusCtrlColorButton*>(w);
      if (!button) continue;
      ++buttons;
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 4, button->width())
          << button->text().toStdString() << " cut";
      for (QWidget* other : shown)
        if (other != w) {
          EXPECT_FALSE(button->geometry().intersects(other->geometry()))
              << button->text().toStdString() << " over " << other->metaObject()->className() << " "
              << other->objectName().toStdString();
        }
    }
    EXPECT_GE(buttons, 2);
    if (category == 1) {
      QAbstractButton* clear = korvel::app::testing::ButtonCaptioned(page, "ファイル名をクリア");
      EXPECT_TRUE(clear && clear->isVisible());
    }
  }
}

// A sound without a file is refused with the page's message and puts nothing
// on the row; ファイル名をクリア empties a chosen file again.
TEST_F(EventPageTour, ASoundWithoutAFileIsRefusedAndTheClearButtonEmptiesTheChosenFile) {
  ASSERT_NO_FATAL_FAILURE(ChooseKind(1));
  ASSERT_EQ(Page().Button(kButtonInitialPosition)->text(), QString::fromUtf8("ファイル名をクリア"));
  korvel::app::testing::AnswerFileDialogWith((testsupport::SampleDataPath() / "sound" / "se_chime.wav").string());
  Click(kButtonLoad);
  ASSERT_FALSE(Page().Label(kLabelFile)->text().isEmpty());
  Click(kButtonInitialPosition);
  EXPECT_TRUE(Page().Label(kLabelFile)->text().isEmpty());
  const korvel::app::testing::Seen seen = Press([this] { Click(kButtonAction); });
  testsupport::ExpectOneStartingWith(seen.boxes, "サウンドファイルを選択してください。");
  EXPECT_EQ(Events().GetItemCount(0), 0);
}

// 音源の長さにアイテムの長さを合わせる greys the length and gives the item the
// sound's whole seconds; unticked, the typed length counts again.
TEST_F(EventPageTour, FittingTheLengthToTheSoundGreysTheFieldAndTakesTheFilesSeconds) {
  ASSERT_NO_FATAL_FAILURE(ChooseKind(1));
  const std::string chime = (testsupport::SampleDataPath() / "sound" / "se_chime.wav").string();
  korvel::app::testing::AnswerFileDialogWith(chime);
  Click(kButtonLoad);
  Type(kEditLength, "75");
  Click(kCheckFitLength);
  EXPECT_FALSE(Page().Edit(kEditLength)->isEnabled());
  Click(kButtonAction);
  ASSERT_EQ(Events().GetItemCount(0), 1);
  EXPECT_EQ(LastItem()->m_SourceLength, 120) << "the whole second of the 1.5 s file";

  Click(kCheckFitLength);
  EXPECT_TRUE(Page().Edit(kEditLength)->isEnabled());
  Type(kEditStart, "300");
  Type(kEditLength, "75");
  Click(kButtonAction);
  ASSERT_EQ(Events().GetItemCount(0), 2);
  EXPECT_EQ(LastItem()->m_SourceLength, Ticks(75));
}

// フレーム and 秒 switch the unit of the time fields and the caption beside
// them; an item inserted in seconds has the same ticks; 現在位置取得 puts the
// current position into the start field in the unit shown.
TEST_F(EventPageTour, TheUnitRadiosSwitchTheTimeFieldsAndTheCurrentTimeButtonTakesThePosition) {
  ASSERT_NO_FATAL_FAILURE(ChooseKind(2));
  Type(kEditStart, "90");
  Type(kEditLength, "60");
  EXPECT_EQ(Page().Label(kLabelOneSecond)->text(), QString::fromUtf8("一秒=30フレーム"));
  Click(kRadioSeconds);
  EXPECT_EQ(Page().Edit(kEditStart)->text(), QStringLiteral("3"));
  EXPECT_EQ(Page().Edit(kEditLength)->text(), QStringLiteral("2"));
  EXPECT_NE(Page().Label(kLabelOneSecond)->text(), QString::fromUtf8("一秒=30フレーム"));
  Click(kButtonAction);
  ASSERT_EQ(Events().GetItemCount(0), 1);
  EXPECT_EQ(LastItem()->m_Start, Ticks(90));
  EXPECT_EQ(LastItem()->m_SourceLength, Ticks(60));

  Click(kRadioFrames);
  EXPECT_EQ(Page().Label(kLabelOneSecond)->text(), QString::fromUtf8("一秒=30フレーム"));
  Type(kEditStart, "77");
  // The position stepped on with the arrow key on a row of the timeline:
  // one step of the first zoom is 30 frames.
  korvel::timeline_ui::TimelineRowWindow* row = nullptr;
  for (auto* candidate : Timeline().findChildren<korvel::timeline_ui::TimelineRowWindow*>())
    if (candidate->isVisible()) row = candidate;
  ASSERT_NE(row, nullptr);
  row->setFocus();
  QTest::keyClick(row, Qt::Key_Right);
  ASSERT_EQ(korvel::app::ProgramEditorWindows().GetCurrentPosition(), Ticks(30));
  Click(kButtonCurrentTime);
  EXPECT_EQ(Page().Edit(kEditStart)->text(), QStringLiteral("30"));
}

// With プレビューで確認 ticked a typed X moves the character shown in the
// preview there, however many digits it took; 初期位置取得 fills the fields
// from the project page's placement and moves it there; unticked, typing
// moves it no more, and nothing of the preview reaches the row.
TEST_F(EventPageTour, ThePreviewCheckMovesTheCharacterAsTypedAndTheInitialPositionButtonTakesTheProjects) {
  ASSERT_NO_FATAL_FAILURE(ChooseKind(0));
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const auto x = [] {
    d3dx::Vector3 p{};
    korvel::GetCharacterPosition(&p, 0);
    return p.x;
  };
  const float placed = data.GetInitialPlacement().positions[0][0];
  Type(kEditX, "50");
  EXPECT_NEAR(x(), placed, 0.01f) << "without the preview the character stays";
  Click(kCheckPreview);
  ASSERT_TRUE(Page().Button(kCheckPreview)->isChecked());
  EXPECT_NEAR(x(), 5.0f, 0.01f) << "ticking previews the X typed";
  Type(kEditX, "200");
  EXPECT_NEAR(x(), 20.0f, 0.01f) << "X 200 puts the character at 20, not on from each digit";

  Click(kButtonInitialPosition);
  EXPECT_EQ(Page().Edit(kEditX)->text().toInt(), static_cast<int>(placed * 10));
  EXPECT_NEAR(x(), placed, 0.01f);
  Type(kEditX, "-120");
  EXPECT_NEAR(x(), -12.0f, 0.01f);

  Click(kCheckPreview);
  const float left = x();
  Type(kEditX, "300");
  EXPECT_EQ(x(), left) << "unticked, typing moves the character no more";
  EXPECT_EQ(Events().GetItemCount(0), 0) << "the preview puts nothing on the row";
}

// The character radios show their character's placement; 立ち位置を変更する
// unticked greys the axis checks and fields, and the event then sets no
// position.
TEST_F(EventPageTour, TheCharacterRadiosShowTheirPlacementAndUntickingTheStandingPositionGreysTheAxes) {
  ASSERT_NO_FATAL_FAILURE(ChooseKind(0));
  // キャラクター3 shows its own placement from the project page; 表示しない
  // and back to 表示する leaves the event a showing one.
  const korvel::timeline::InitialPlacement& placed = korvel::app::ProgramEditData().GetInitialPlacement();
  Click(kRadioCharacter3);
  EXPECT_EQ(Page().Edit(kEditX)->text().toInt(), static_cast<int>(placed.positions[2][0] * 10));
  EXPECT_FALSE(Page().Button(kRadioCharacter1)->isChecked());
  Click(kRadioHide);
  Click(kRadioShow);
  EXPECT_FALSE(Page().Button(kRadioHide)->isChecked());
  Click(kCheckChangePosition);
  for (int id : {kCheckX, kCheckY, kCheckZ, kCheckDirection, kEditX, kEditY, kEditZ, kEditDirection})
    EXPECT_FALSE(Page().Control(id)->isEnabled()) << id;
  Click(kButtonAction);
  ASSERT_EQ(Events().GetItemCount(0), 1);
  ASSERT_TRUE(LastItem()->m_Event && LastItem()->m_Event->m_Chara);
  EXPECT_EQ(LastItem()->m_Event->m_Chara->positionSet, 0);
  EXPECT_EQ(LastItem()->m_Event->m_Chara->character, 2);
  EXPECT_EQ(LastItem()->m_Event->m_Chara->shown, 1);
  Click(kCheckChangePosition);
  for (int id : {kCheckX, kEditX, kCheckDirection, kEditDirection})
    EXPECT_TRUE(Page().Control(id)->isEnabled()) << id;
}

// The placement fields' up-downs step their field by one and the preview
// follows; 現在位置取得 puts where the character stands (the project's
// placement for a character not loaded) into the fields and moves nothing.
TEST_F(EventPageTour, TheUpDownsStepThePlacementAndTheCurrentPlacementButtonTakesWhereTheCharacterStands) {
  ASSERT_NO_FATAL_FAILURE(ChooseKind(0));
  const auto x = [] {
    d3dx::Vector3 p{};
    korvel::GetCharacterPosition(&p, 0);
    return p.x;
  };
  Click(kCheckPreview);
  Type(kEditX, "100");
  QWidget* spin = Page().Control(kSpinX);
  ASSERT_TRUE(spin->isVisible());
  QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
  EXPECT_EQ(Page().Edit(kEditX)->text(), QStringLiteral("101"));
  EXPECT_NEAR(x(), 10.1f, 0.01f);
  QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 2));
  QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 2));
  EXPECT_EQ(Page().Edit(kEditX)->text(), QStringLiteral("99"));
  EXPECT_NEAR(x(), 9.9f, 0.01f);

  const korvel::timeline::InitialPlacement& placed = korvel::app::ProgramEditData().GetInitialPlacement();
  Click(kButtonCurrentPlacement);
  EXPECT_EQ(Page().Edit(kEditX)->text().toInt(), static_cast<int>(placed.positions[0][0] * 10));
  EXPECT_EQ(Page().Edit(kEditZ)->text().toInt(), static_cast<int>(placed.positions[0][2] * 10));
  EXPECT_NEAR(x(), 9.9f, 0.01f) << "the button moves nothing";
}

// None of the strip's three kinds shows the fade fields or the picture, which
// belong to events the page cannot make.
TEST_F(EventPageTour, NoneOfTheThreeKindsShowsTheFadeFieldsOrThePicture) {
  for (int category : {0, 1, 2}) {
    SCOPED_TRACE(category);
    ASSERT_NO_FATAL_FAILURE(ChooseKind(category));
    for (int id : {kGroupFadeIn, kGroupFadeOut, kEditFadeIn, kEditFadeOut, kComboFadeIn, kComboFadeOut, kPicture})
      EXPECT_FALSE(Page().Control(id)->isVisible()) << id;
  }
}

// A weather event pressed on its row loads into the page with the button
// 変更; another weather chosen and 変更 pressed change that item as one step,
// and the page is back to 挿入.
TEST_F(EventPageTour, AnEventPressedOnItsRowLoadsIntoThePageAndChangeRewritesItAsOneStep) {
  ASSERT_NO_FATAL_FAILURE(ChooseKind(2));
  ChooseWithKeys(kComboWeather, 4);
  Type(kEditStart, "30");
  Type(kEditLength, "90");
  Click(kButtonAction);
  ASSERT_EQ(Events().GetItemCount(0), 1);
  ASSERT_TRUE(korvel::app::testing::ClickRowAtTick(Timeline(), korvel::timeline::panel::kEvent, *Events().GetLine(0),
                                                   Ticks(30 + 45)));
  EXPECT_EQ(Page().Button(kButtonAction)->text(), QString::fromUtf8("変更"));
  EXPECT_EQ(Page().Combo(kComboWeather)->currentIndex(), 4);
  EXPECT_EQ(Page().Edit(kEditLength)->text(), QStringLiteral("90"));

  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  const int steps = access.GetHistoryIndex();
  ChooseWithKeys(kComboWeather, 12);
  Click(kButtonAction);
  ASSERT_EQ(Events().GetItemCount(0), 1) << "changed, not added";
  EXPECT_EQ(os::Cp932ToUtf8(LastItem()->m_Name), "天候変更 桜の花びら(昼)");
  EXPECT_EQ(access.GetHistoryIndex(), steps + 1);
  EXPECT_EQ(Page().Button(kButtonAction)->text(), QString::fromUtf8("挿入"));
}

// An event inserted where another starts inside its span asks first:
// キャンセル puts nothing on the row, OK inserts it and pushes the other on.
TEST_F(EventPageTour, AnInsertOverAnotherEventAsksAndOkPushesTheOtherOnWhereCancelInsertsNothing) {
  ASSERT_NO_FATAL_FAILURE(ChooseKind(2));
  Type(kEditStart, "60");
  Type(kEditLength, "30");
  Click(kButtonAction);
  ASSERT_EQ(Events().GetItemCount(0), 1);
  for (const int answer : {os::IDCANCEL, os::IDOK}) {
    SCOPED_TRACE(answer);
    Type(kEditStart, "40");
    Type(kEditLength, "60");
    boxes.Answer(answer);
    const korvel::app::testing::Seen seen = Press([this] { Click(kButtonAction); });
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_NE(seen.boxes[0].find("挿入"), std::string::npos) << seen.boxes[0];
    EXPECT_EQ(Events().GetItemCount(0), answer == os::IDOK ? 2 : 1);
  }
  int starts[2] = {Events().GetItemAt(0, 0)->m_Start, Events().GetItemAt(0, 1)->m_Start};
  std::sort(std::begin(starts), std::end(starts));
  EXPECT_EQ(starts[0], Ticks(40));
  EXPECT_GE(starts[1], Ticks(100)) << "the other event pushed past the new one";
}

}  // namespace
