// The tap-tempo dialog on screen: taps on a scripted clock fill its fields, a
// reset starts over, "反映" gives the rounded tempo; the music plays at the
// dialog's volume through a player of its own and stops with Escape; Enter on
// the tap button taps and closes nothing; a file chosen in it becomes its music.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "korvel/controls/fast_tap_button.h"
#include "korvel/media/audio_file_player.h"
#include "korvel/media/media_player.h"
#include "korvel/tabs_ui/project/bpm_create_dialog.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "platform/sound/device.h"
#include "platform/ui/open_file_dialog.h"
#include "tests/support/sample_data.h"

namespace korvel::tabs_ui {
namespace {

struct ScriptedClock {
  uint32_t now = 0;
  tabs::TapTempo::Clock Get() {
    return [this] { return now; };
  }
};

QString Text(CBpmCreateDialog& d, int id) { return d.Field(id)->text(); }

QPushButton* Button(CBpmCreateDialog& d, int id) {
  return d.findChild<QPushButton*>(QStringLiteral("BpmButton%1").arg(id));
}

// Runs body inside the dialog's modal loop.
void WhileOpen(CBpmCreateDialog& dialog, std::function<void()> body) {
  QTimer::singleShot(0, &dialog, [&dialog, body = std::move(body)] {
    QTRY_VERIFY(dialog.isVisible());
    body();
  });
}

std::string SampleMusic() {
  return os::Utf8ToCp932Path((testsupport::SampleDataPath() / "sound" / "loop_120bpm.wav").string());
}

TEST(BpmCreateDialog, TapsInTimeGiveTheTempoAndApplyGivesItRounded) {
  ScriptedClock clock;
  CBpmCreateDialog dialog(nullptr, clock.Get());
  WhileOpen(dialog, [&] {
    for (uint32_t t : {1000u, 1500u, 2000u, 2500u}) {
      clock.now = t;
      QTest::mousePress(dialog.TapButton(), Qt::LeftButton);
      QTest::mouseRelease(dialog.TapButton(), Qt::LeftButton);
    }
    EXPECT_EQ(Text(dialog, 1102), "3");
    EXPECT_EQ(Text(dialog, 1079), "500");
    EXPECT_EQ(Text(dialog, 1080), "500.00");
    EXPECT_EQ(Text(dialog, 1100), "120.00");
    EXPECT_EQ(Text(dialog, 1078), "120.00");
    // A reset empties the fields and the next tap is a first one.
    Button(dialog, 1065)->click();
    EXPECT_EQ(Text(dialog, 1102), "");
    EXPECT_EQ(dialog.TapButton()->CurrentImage(), 2);
    QTest::mousePress(dialog.TapButton(), Qt::LeftButton);
    EXPECT_EQ(Text(dialog, 1102), "0");
    EXPECT_EQ(Text(dialog, 1078), "0.00");
    // 60000 x 2 / 1004 ms = 119.52: rounded to 120.
    clock.now += 502;
    QTest::mousePress(dialog.TapButton(), Qt::LeftButton);
    clock.now += 502;
    QTest::mousePress(dialog.TapButton(), Qt::LeftButton);
    Button(dialog, 1)->click();
  });
  EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetRoundedAverageBpm(), 120);
}

TEST(BpmCreateDialog, TheMusicPlaysAtTheDialogsVolumeAndEscapeStopsItAndCancels) {
  std::unique_ptr<snd::Device> device = snd::Device::Open(snd::Device::Output::kHeadless);
  ASSERT_TRUE(device);
  SetMediaOutputDevice(device.get());
  CBpmCreateDialog dialog(nullptr);
  dialog.SetBgmPath(SampleMusic());
  dialog.SetVolume(80);
  EXPECT_EQ(dialog.FileLabel()->text(), "loop_120bpm.wav");
  WhileOpen(dialog, [&] {
    Button(dialog, 1059)->click();
    ASSERT_NE(dialog.Player(), nullptr);
    EXPECT_EQ(dialog.Player()->State(), kAudioRunning);
    int32_t volume = 0, balance = 0;
    ASSERT_EQ(dialog.Player()->GetMixerVolume(&volume, &balance), S_OK);
    EXPECT_EQ(volume, (80 - 100) * 50);
    // Enter on the tap button is a tap; the dialog stays.
    dialog.TapButton()->setFocus();
    QTest::keyClick(dialog.TapButton(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Text(dialog, 1102), "0");
    Button(dialog, 1066)->click();
    EXPECT_EQ(dialog.Player(), nullptr);
    Button(dialog, 1059)->click();
    EXPECT_NE(dialog.Player(), nullptr);
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
  EXPECT_EQ(dialog.Player(), nullptr);
  SetMediaOutputDevice(nullptr);
}

TEST(BpmCreateDialog, AFileChosenInTheDialogBecomesItsMusic) {
  CBpmCreateDialog dialog(nullptr);
  EXPECT_EQ(dialog.FileLabel()->text(), QString::fromUtf8("BGMが読み込まれていません"));
  std::vector<std::optional<std::string>> answers = {std::nullopt, "/music/café.wav"};
  size_t next = 0;
  ui::OpenFileDialogHandler previous =
      ui::SetOpenFileDialogHandler([&](const std::string&, const QString&) { return answers[next++]; });
  dialog.show();
  QTest::mouseClick(Button(dialog, 1240), Qt::LeftButton);  // BGM 読み込み, cancelled: nothing changes
  EXPECT_EQ(dialog.GetBgmPath(), "");
  QTest::mouseClick(Button(dialog, 1240), Qt::LeftButton);
  EXPECT_EQ(os::ToFileSystemPath(dialog.GetBgmPath()).string(), "/music/café.wav");
  EXPECT_EQ(dialog.FileLabel()->text(), QString::fromUtf8("café.wav"));
  ui::SetOpenFileDialogHandler(previous);
}

}  // namespace
}  // namespace korvel::tabs_ui
