// A tour of the side panel's project page in the real main window: the page
// chosen by a click on its tab, then each of its buttons clicked, and what the
// user sees checked: the dialog that opens (closed again at once), the group's
// caption, the buttons greyed while there is nothing for them to discard.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs/project/project_time_model.h"
#include "korvel/tabs_ui/project/project_sound_block.h"
#include "korvel/tabs_ui/project/project_time_block.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/media/voice_segments.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_limits.h"
#include "platform/os/cp932.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/gui/typing.h"
#include "tests/support/sample_data.h"

namespace {

using korvel::app::testing::Seen;
using ProjectPageTour = korvel::app::testing::KorvelWindowTour;

// The project page shown by a click on its tab, as a user chooses it.
korvel::tabs_ui::CPropertyTab* ShowProjectPage(korvel::app::KorvelMainWindow& main) {
  auto* panel = korvel::app::testing::ShowSidePanelPage(main, korvel::tabs::kPageProperty);
  return panel ? panel->GetPropertyTab() : nullptr;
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
    QAbstractButton* button = korvel::app::testing::ButtonCaptioned(*page, c.text);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->isEnabled(), c.enabled);
    const Seen seen = Press([button] { QTest::mouseClick(button, Qt::LeftButton); });
    testsupport::ExpectOneStartingWith(seen.dialogs, c.window);
    testsupport::ExpectOneStartingWith(seen.boxes, "");
  }
  // 読み込み開始 stays hidden.
  const QAbstractButton* loadAll = korvel::app::testing::ButtonCaptioned(*page, "読み込み開始");
  ASSERT_NE(loadAll, nullptr);
  EXPECT_FALSE(loadAll->isVisible());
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

// The field's text replaced by typing, then Enter, as a user commits it.
void TypeAndEnter(QLineEdit* edit, const char* text) {
  ASSERT_TRUE(edit->isVisible() && edit->isEnabled());
  edit->setFocus();
  edit->selectAll();
  testsupport::TypeText(edit, QString::fromUtf8(text));
  QTest::keyClick(edit, Qt::Key_Return);
}

// Each time and tempo field typed and committed with Enter, one after the
// other, as a user sets a project up: the project the program keeps takes
// the value, and the fields that depend on it are recalculated where the
// user sees them. The frame rate is then picked from its list with the keys.
TEST_F(ProjectPageTour, EachTimeFieldTypedIsTheProjectsAndTheFieldsItMovesAreRecalculated) {
  using korvel::tabs::TimeField;
  korvel::tabs_ui::CPropertyTab* page = ShowProjectPage(Main());
  ASSERT_NE(page, nullptr);
  korvel::tabs_ui::ProjectTimeBlock* time = page->TimeBlock();
  const korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  struct Shown {
    TimeField field;
    const char* text;
  };
  struct Case {
    const char* what;
    TimeField field;
    const char* typed;
    std::vector<Shown> shown;                                   // the fields afterwards
    std::function<void(const korvel::timeline::CEditData&)> project;  // the project afterwards
  };
  const Case cases[] = {
      {"終端 1:00", TimeField::kEndMinutes, "1",
       {{TimeField::kBars, "120"}, {TimeField::kFrameCount, "1800"}},
       [](const auto& d) {
         EXPECT_EQ(d.GetLength(), 60 * 120);
         EXPECT_EQ(d.GetBarCount(), 120);
       }},
      {"BPM 150", TimeField::kBpm, "150",
       {{TimeField::kBars, "150"}, {TimeField::kEndMinutes, "1"}},
       [](const auto& d) {
         EXPECT_EQ(d.GetTempo(), 150);
         EXPECT_EQ(d.GetBarCount(), 150);
       }},
      {"拍子 3", TimeField::kBeatsPerBar, "3",
       {{TimeField::kBars, "50"}},
       [](const auto& d) {
         EXPECT_EQ(d.GetBeatsPerBar(), 3);
         EXPECT_EQ(d.GetBarCount(), 50);
       }},
      {"小節数 10 moves the end", TimeField::kBars, "10",
       {{TimeField::kEndMinutes, "0"}, {TimeField::kEndSeconds, "12"}, {TimeField::kFrameCount, "360"}},
       [](const auto& d) { EXPECT_EQ(d.GetLength(), 12 * 120); }},
      {"先頭 0:02", TimeField::kStartSeconds, "2",
       {{TimeField::kFrameCount, "300"}},
       [](const auto& d) {
         EXPECT_EQ(d.GetStartTime(), 2 * 120);
         EXPECT_EQ(d.GetLength(), 10 * 120);
       }},
      {"frames 600 move the end", TimeField::kFrameCount, "600",
       {{TimeField::kEndSeconds, "22"}, {TimeField::kFrameCount, "600"}},
       [](const auto& d) { EXPECT_EQ(d.GetLength(), 600 * 4); }},
      {"BGM開始フレーム 45", TimeField::kBgmStartFrame, "45",
       {{TimeField::kBgmStartFrame, "45"}},
       [](const auto& d) { EXPECT_EQ(d.GetBgmStartTime(), 45 * 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypeAndEnter(time->Edit(c.field), c.typed);
    for (const Shown& s : c.shown)
      EXPECT_EQ(time->Edit(s.field)->text().toStdString(), s.text) << static_cast<int>(s.field);
    c.project(data);
  }

  // フレームレート: 60 picked with the keys converts the frames shown, and
  // the project's ticks stay.
  QComboBox* rates = time->FrameRateList();
  ASSERT_EQ(rates->currentText(), QStringLiteral("30"));
  rates->setFocus();
  QTest::keyClick(rates, Qt::Key_Down);
  ASSERT_EQ(rates->currentText(), QStringLiteral("60"));
  EXPECT_EQ(data.GetFps(), 60);
  EXPECT_EQ(time->Edit(TimeField::kFrameCount)->text(), QStringLiteral("1200"));
  EXPECT_EQ(time->Edit(TimeField::kBgmStartFrame)->text(), QStringLiteral("90"));
  EXPECT_EQ(data.GetLength(), 600 * 4);
  EXPECT_EQ(data.GetBgmStartTime(), 45 * 4);
}

// X, Z and 向き typed for the character shown place that character in the
// project the program keeps; ≫ shows the next one's own fields.
TEST_F(ProjectPageTour, ThePlacementFieldsPlaceTheCharacterShownInTheProject) {
  using korvel::tabs::PositionField;
  korvel::tabs_ui::CPropertyTab* page = ShowProjectPage(Main());
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->NextButton(), Qt::LeftButton);
  TypeAndEnter(page->PositionEdit(PositionField::kX), "-25");
  TypeAndEnter(page->PositionEdit(PositionField::kZ), "12");
  TypeAndEnter(page->PositionEdit(PositionField::kDirection), "90");
  const korvel::timeline::InitialPlacement& placed = korvel::app::ProgramEditData().GetInitialPlacement();
  EXPECT_FLOAT_EQ(placed.positions[1][0], -2.5f);
  EXPECT_FLOAT_EQ(placed.positions[1][2], 1.2f);
  EXPECT_FLOAT_EQ(placed.directions[1], 90.0f);
  QTest::mouseClick(page->NextButton(), Qt::LeftButton);
  EXPECT_NE(page->PositionEdit(PositionField::kX)->text(), QStringLiteral("-25")) << "character 3 shows its own X";
  QTest::mouseClick(page->PrevButton(), Qt::LeftButton);
  EXPECT_EQ(page->PositionEdit(PositionField::kX)->text(), QStringLiteral("-25"));
  EXPECT_EQ(page->PositionEdit(PositionField::kDirection)->text(), QStringLiteral("90"));
}

// BGM選択 takes the chosen music: its name shown, the question whether the
// timeline fits it answered yes, the end set to its length, BGM破棄 enabled;
// BGM破棄 confirmed takes it away again and greys itself. 口パク用音声選択 and
// 口パク破棄 do the same for the lip-sync voice.
TEST_F(ProjectPageTour, TheMusicAndVoiceChosenAreTheProjectsAndTheirDiscardButtonsTakeThemAway) {
  using korvel::tabs::TimeField;
  korvel::app::InstallProgramHosts();  // the music and the voice reach the player through them, as in the program
  struct HostsOff {
    ~HostsOff() { korvel::SetSceneHost(nullptr); }
  } hostsOff;
  korvel::tabs_ui::CPropertyTab* page = ShowProjectPage(Main());
  ASSERT_NE(page, nullptr);
  korvel::tabs_ui::ProjectSoundBlock* sound = page->SoundBlock();
  const korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const std::filesystem::path folder = testsupport::SampleDataPath() / "sound";
  struct Case {
    const char* what;
    QAbstractButton* select;
    QAbstractButton* discard;
    QLabel* label;
    const char* file;
    std::function<std::string()> path;
  };
  const Case cases[] = {
      {"music", sound->SelectBgmButton(), sound->DiscardBgmButton(), sound->BgmLabel(), "loop_120bpm.wav",
       [&data] { return data.GetBgmPath(); }},
      {"voice", sound->SelectVoiceButton(), sound->DiscardVoiceButton(), sound->VoiceLabel(), "voice_song_01.vsq",
       [&data] { return data.GetVoicePath(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = (folder / c.file).string();
    korvel::app::testing::AnswerFileDialogWith(file);
    const size_t boxesBefore = boxes.Count();
    QTest::mouseClick(c.select, Qt::LeftButton);
    EXPECT_EQ(os::Cp932ToUtf8(c.path()), file);
    EXPECT_EQ(c.label->text().toStdString(), c.file);
    EXPECT_TRUE(c.discard->isEnabled());
    if (c.select == sound->SelectBgmButton()) {
      std::vector<std::string> asked;
      for (size_t i = boxesBefore; i < boxes.Count(); ++i) asked.push_back(boxes.Requests()[i].TextUtf8());
      EXPECT_EQ(asked, std::vector<std::string>{"BGMの長さにタイムラインの長さを合わせますか？"});
      EXPECT_EQ(page->TimeBlock()->Edit(TimeField::kEndSeconds)->text(), QStringLiteral("4"));
      EXPECT_EQ(data.GetLength(), 4 * 120);
    }

    const Seen discarded = Press([&c] { QTest::mouseClick(c.discard, Qt::LeftButton); });
    EXPECT_EQ(discarded.boxes.size(), 1u) << "asked first";
    EXPECT_TRUE(c.path().empty());
    EXPECT_EQ(c.label->text(), QString::fromUtf8("読み込まれていません"));
    EXPECT_FALSE(c.discard->isEnabled());
  }
}

// A sound file chosen as the lip-sync voice drives the mouth of a lip clip by
// its own loudness: open where the voice is loud, shut where it is silent,
// whatever the music does (this project has none).
TEST_F(ProjectPageTour, AVoiceFileChosenForLipSyncOpensTheMouthByItsOwnLoudness) {
  korvel::app::InstallProgramHosts();  // the voice reaches the scene through them, as in the program
  struct HostsOff {
    ~HostsOff() {
      korvel::SetSceneHost(nullptr);
      ReleaseVoiceData();
    }
  } hostsOff;
  korvel::tabs_ui::CPropertyTab* page = ShowProjectPage(Main());
  ASSERT_NE(page, nullptr);
  korvel::app::testing::AnswerFileDialogWith(
      std::filesystem::absolute(testsupport::SampleDataPath() / "sound" / "se_clap.wav").string());
  QTest::mouseClick(page->SoundBlock()->SelectVoiceButton(), Qt::LeftButton);
  int32_t count = 0;
  const uint8_t* voice = GetVoiceWaveform(&count);
  ASSERT_TRUE(voice && count > 2 * korvel::kMorphBlendWindow) << "the voice's waveform was captured";
  ASSERT_TRUE(korvel::app::ProgramEditData().GetBgmPath().empty());

  // The waveform's loudest point, and a silent one past the clap.
  int loudest = 0;
  for (int i = 0; i < count; ++i)
    if (std::abs(voice[i] - 128) > std::abs(voice[loudest] - 128)) loudest = i;
  int silent = -1;
  for (int i = loudest; i + korvel::kMorphBlendWindow < count && silent < 0; ++i) {
    bool quiet = true;
    for (int k = 0; k < korvel::kMorphBlendWindow; ++k) quiet = quiet && voice[i + k] == 128;
    if (quiet) silent = i;
  }
  ASSERT_GE(silent, 0) << "the clap dies away";
  const auto mouthAt = [](int point) {
    // A playing lip clip of full mouth size, its mouth not fixed.
    korvel::SetCharacterMorphBlend(0, 1.0, 0);
    korvel::SetCharacterMorphBlendActive(0, 1);
    korvel::UpdateCharacterMorphBlend(0, (point + korvel::kMorphBlendOffset) / double(korvel::kWaveformPointsPerSecond));
    return korvel::GetCharacterMorphBlendAmount(0);
  };
  EXPECT_GT(mouthAt(loudest), 0.0) << "open on the clap";
  EXPECT_EQ(mouthAt(silent), 0.0) << "shut in the silence after it";
  korvel::SetCharacterMorphBlendActive(0, 0);
}

}  // namespace
