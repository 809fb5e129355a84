/*
 * Runs the project music functions against a fake scene host that logs its calls as text, so a
 * test can check a result together with the exact order of host calls. Message boxes go to a
 * script object that counts them and keeps their text. The scene state is shared by all tests, so
 * the fixture resets it before and after each one. Tests that look at a later step open the music
 * first and clear the log in between.
 */
#include "korvel/scene/bgm_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_scene_host.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"
#include "korvel/scene/scene_state.h"
#include "platform/os/message_box.h"
#include "tests/support/message_box_script.h"

namespace korvel {
namespace {

using Calls = std::vector<std::string>;

class BgmControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSceneState();
    host.bgmPath = "music.ogg";
    host.duration = 90.0;
    // With 90 s of music and a filled capture the waveform can be read by default; a test breaks
    // just the condition it is about.
    host.capturedPoints = std::vector<uint8_t>(9000, 128);
  }
  void TearDown() override { ResetSceneState(); }

  testing::FakeSceneHost host;
  testsupport::MessageBoxScript boxes;
};

TEST_F(BgmControlTest, OpeningReadsTheWaveformIntoTheStrip) {
  EXPECT_EQ(OpenProjectBgm(0), 1);
  EXPECT_EQ(IsBgmOpen(), 1);
  EXPECT_EQ(host.calls, (Calls{"open music.ogg", "free waveform", "capture", "dialog BGM読み込み中", "set waveform"}));
  EXPECT_EQ(host.bgmWave.size(), 9000u);
  EXPECT_EQ(boxes.Count(), 0u);
}

// Argument 1 leaves the waveform alone, so no capture entry follows the open.
TEST_F(BgmControlTest, ReopeningClosesThePlayerByClearingAndRestoringThePath) {
  OpenProjectBgm(1);
  host.calls.clear();
  EXPECT_EQ(OpenProjectBgm(1), 1);
  EXPECT_EQ(host.calls, (Calls{"clear path", "set path music.ogg", "open music.ogg"}));
  EXPECT_EQ(host.bgmPath, "music.ogg");
}

TEST_F(BgmControlTest, APlayerHoldingTheProjectsMusicKeepsItUnlessTheWaveformIsToBeRead) {
  OpenProjectBgm(1);
  // This flag alone makes the difference to the test above, where the same second call closes and
  // reopens the player.
  host.bgmFileOpen = true;
  host.calls.clear();
  EXPECT_EQ(OpenProjectBgm(1), 1);
  EXPECT_EQ(host.calls, Calls{}) << "the music stays open as it is";
  EXPECT_EQ(OpenProjectBgm(0), 1);
  EXPECT_EQ(host.calls.front(), "clear path") << "a music picked again is read again, with its waveform";
}

TEST_F(BgmControlTest, AFileThatDoesNotOpenLeavesTheMusicClosed) {
  OpenProjectBgm(1);
  // The first open succeeded, so the closed state and the empty path below are the work of the
  // failed reopening.
  host.openResult = -1;
  EXPECT_EQ(OpenProjectBgm(0), 0);
  EXPECT_EQ(IsBgmOpen(), 0);
  EXPECT_TRUE(host.bgmPath.empty());
  EXPECT_EQ(host.calls.back(), "open music.ogg") << "no waveform is read";
}

// The message names the music and why its waveform could not be had.
TEST_F(BgmControlTest, AFailedCaptureOrMusicShorterThanABeatIsReported) {
  host.captureResult = -1;
  host.captureRefusal = "サンプリング周波数 200 Hz の音声の波形は取得できません（4000～48000 Hz）。";
  const std::string music = os::ToFileSystemPath("music.ogg").string();
  // The result is 1 for failure and 0 for success, the reverse of OpenProjectBgm.
  EXPECT_EQ(ReadBgmWaveform(), 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), os::FailureMessageText("波形の取得に失敗しました。", host.captureRefusal, music));
  EXPECT_EQ(boxes.Last().TitleUtf8(), "BGM選択");
  EXPECT_EQ(boxes.Last().flags & os::MB_ICONMASK, os::MB_ICONERROR);

  host.captureResult = 0;
  host.duration = 0.49;  // at 120 BPM a beat lasts 0.5 s
  EXPECT_EQ(ReadBgmWaveform(), 1);
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().TextUtf8(), os::FailureMessageText("波形の取得に失敗しました。", "音声の長さが1拍に足りません。", music));
  // The limit is inclusive: 60 / 120 = 0.5 s is exactly one beat and passes without another box.
  host.duration = 0.5;
  EXPECT_EQ(ReadBgmWaveform(), 0);
  EXPECT_EQ(boxes.Count(), 2u);

  // The music still opens; only its waveform is missing.
  host.captureResult = -1;
  EXPECT_EQ(OpenProjectBgm(0), 1);
  EXPECT_TRUE(host.bgmWave.empty());
}

TEST_F(BgmControlTest, ACancelledProgressDialogLeavesTheStripEmpty) {
  // Old points are put in first, so an empty strip proves that cancelling clears it. Cancelling
  // counts as failure (1) but raises no message.
  host.bgmWave.assign(10, 200);
  host.dialogOk = false;
  EXPECT_EQ(ReadBgmWaveform(), 1);
  EXPECT_TRUE(host.bgmWave.empty());
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(BgmControlTest, ClosingOnlyActsOnOpenMusic) {
  CloseProjectBgm();
  EXPECT_TRUE(host.calls.empty());
  OpenProjectBgm(1);
  CloseProjectBgm();
  EXPECT_EQ(host.calls.back(), "clear path");
  EXPECT_EQ(IsBgmOpen(), 0);
}

TEST_F(BgmControlTest, TransportCallsReachThePlayer) {
  PlayBgm();
  PauseBgm();
  SeekBgm(12.5);
  EXPECT_EQ(host.calls, (Calls{"run", "pause", "seek 12.500000"}));
  host.calls.clear();
  CueBgmAtStart();
  // Cueing runs the player briefly after the seek and ends with it paused at 0.
  EXPECT_EQ(host.calls, (Calls{"pause", "seek 0.000000", "run", "pause"}));
}

}  // namespace
}  // namespace korvel
