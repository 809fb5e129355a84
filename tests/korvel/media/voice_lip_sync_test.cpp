/*
 * Runs UpdateVoiceLipSync from the host's voice path through to the results it leaves. A sound
 * file is opened on the headless player and captured into a waveform, from which come the mouth
 * segments and the gain; a sequence file is read as notes with no capture. The recording host
 * supplies the path, plays the part of the progress dialog and notes what was rebuilt, cleared or
 * reopened. Waveform, segments and the installed host are global, so every test must end with the
 * voice data released while a host is still installed.
 */
#include "korvel/media/voice_lip_sync.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "korvel/media/media_player.h"
#include "korvel/media/voice_segments.h"
#include "korvel/media/waveform_capture.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"
#include "tests/korvel/media/media_test_env.h"
#include "tests/korvel/media/recording_host.h"
#include "tests/korvel/media/vsq_builder.h"

namespace sf = soundfixtures;

namespace {

class VoiceLipSyncTest : public mediatest::PlayerTest {
 protected:
  void SetUp() override {
    // The base opens the output device that the capture needs.
    PlayerTest::SetUp();
    // The progress dialog: polls until the capture is done.
    m_host.progressResult = [](uint8_t** points, int32_t* length) {
      // Waiting first means a single poll finds the finished capture and takes its points; any
      // result but S_OK counts as a failed capture.
      korvel::WaitForWaveformCapture();
      int32_t progress = 0;
      return PollWaveformCapture(points, length, 100, &progress) == S_OK;
    };
  }
  void TearDown() override {
    // Releasing voice data calls the host to clear its lists, so it happens while m_host is still
    // alive.
    ReleaseVoiceData();
    PlayerTest::TearDown();
  }
  // Two seconds of 8-bit sound at 8 kHz, silent but for the last sample of
  // each 80-sample point: 150, or every other point the loudest value.
  std::string Voice(const char* name, uint8_t loudest) {
    std::vector<uint8_t> samples(16000, 128);
    // 16000 samples in groups of 80 make 200 points. Sample 79 belongs to point 0 and gets the
    // loudest value, sample 159 to point 1 and gets 150, and so on in turn.
    for (size_t i = 79; i < samples.size(); i += 80) samples[i] = (i / 80) % 2 ? 150 : loudest;
    return Wav(name, snd::MakePcmFormat(1, 8000, 8), samples);
  }

  lipsynctest::RecordingHost m_host;
};

TEST_F(VoiceLipSyncTest, a_voice_file_gives_a_waveform_segments_and_a_mouth_gain_and_the_music_comes_back) {
  m_host.voicePath = Voice("voice.wav", 192);
  m_host.bgmOpen = true;
  UpdateVoiceLipSync(1);

  EXPECT_EQ(m_host.progressCaptions, (std::vector<std::string>{"口パクデータ生成中"}));
  int32_t n = 0;
  const uint8_t* points = GetVoiceWaveform(&n);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(n, 200);
  // 200 points at 100 per second are 2 seconds, with 20 segments for each.
  EXPECT_EQ(GetVoiceSegmentTable()->count, 40);
  EXPECT_EQ(m_host.rebuilds, 1);
  // The loudest point is (128 + 192) / 2 = 160, 32 from silence: gain 4.
  EXPECT_EQ(points[0], 160);
  // Each point averages silence with the peak of its samples: (128 + 150) / 2 = 139.
  EXPECT_EQ(points[1], 139);
  EXPECT_DOUBLE_EQ(m_host.gain, 4.0);
  EXPECT_EQ(IsVoiceDataAbsent(), 0);
  EXPECT_EQ(GetMediaState(), 0);
  EXPECT_EQ(CloseMedia(), E_FAIL);  // the voice was closed again
  // The music was open before the capture took over the player, so it is opened again exactly
  // once.
  EXPECT_EQ(m_host.bgmReopens, 1);
  // A successful capture keeps the path; only failure or cancelling clears it.
  EXPECT_FALSE(m_host.voicePath.empty());
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(VoiceLipSyncTest, a_silent_voice_keeps_the_mouth_gain_at_1) {
  m_host.voicePath = Wav("silent.wav", snd::MakePcmFormat(1, 8000, 8), std::vector<uint8_t>(16000, 128));
  UpdateVoiceLipSync(0);
  // A silent voice has a peak distance of 0, which cannot be scaled up to full, so the gain stays
  // neutral.
  EXPECT_EQ(m_host.gain, 1.0);
  EXPECT_EQ(m_host.rebuilds, 1);
}

TEST_F(VoiceLipSyncTest, a_voice_that_cannot_be_captured_or_is_cancelled_clears_the_voice_path) {
  struct Case {
    const char* what;
    std::string path;
    bool cancel;
    std::string message;  // names the file and why
    const char* title;
    bool discardDisabled;
  } cases[] = {
      {"six channels", Wav("six.wav", snd::MakePcmFormat(6, 44100, 16), std::vector<uint8_t>(44100 * 12, 1)), false,
       os::FailureMessageText("波形の取得に失敗しました。", "6 チャンネルの音声の波形は取得できません（2 チャンネルまで）。",
                              os::ToFileSystemPath(PathOf("six.wav")).string()),
       "口パク用音声選択", true},
      {"cancelled", Voice("v.wav", 190), true, "", nullptr, true},
      {"unreadable", Write("bad.wav", std::vector<uint8_t>(500, 0x33)), false,
       os::FailureMessageText("オーディオファイルの読み込みに失敗しました。", "音声として読み込めない形式のファイルです。",
                              os::ToFileSystemPath(PathOf("bad.wav")).string()),
       "オーディオファイル", false},
  };
  for (const Case& c : cases) {
    // A host per case starts with fresh counters. Its constructor takes the place of m_host as the
    // installed host.
    lipsynctest::RecordingHost host;
    host.voicePath = c.path;
    if (c.cancel) host.progressResult = [](uint8_t**, int32_t*) { return false; };
    else host.progressResult = m_host.progressResult;
    const size_t boxesBefore = m_boxes.Count();
    UpdateVoiceLipSync(1);
    EXPECT_TRUE(host.voicePath.empty()) << c.what;
    // The discard button is disabled when the capture fails or is cancelled, but not when the file
    // could not even be opened as sound.
    EXPECT_EQ(host.discardDisabled, c.discardDisabled) << c.what;
    EXPECT_EQ(host.rebuilds, 0) << c.what;
    EXPECT_EQ(GetMediaState(), 0) << c.what;
    if (!c.message.empty()) {
      ASSERT_EQ(m_boxes.Count(), boxesBefore + 1) << c.what;
      EXPECT_EQ(m_boxes.Last().TextUtf8(), c.message);
      EXPECT_EQ(m_boxes.Last().TitleUtf8(), c.title);
    } else {
      // Cancelling is the user's own choice, so no message follows.
      EXPECT_EQ(m_boxes.Count(), boxesBefore) << c.what;
    }
  }
  // The last case's host uninstalled itself when destroyed. TearDown releases the voice data and
  // needs a host again.
  korvel::SetLipSyncHost(&m_host);
}

TEST_F(VoiceLipSyncTest, a_sequence_file_is_read_as_notes_whatever_the_case_of_its_extension) {
  const vsqtest::Bytes file = vsqtest::File(
      {vsqtest::MasterTrack(), vsqtest::VoiceTrack({{960, 480, os::Utf8ToCp932("お")}})});
  m_host.voicePath = Write("SONG.VSQ", std::vector<uint8_t>(file.begin(), file.end()));
  UpdateVoiceLipSync(0);
  ASSERT_EQ(m_host.rebuiltFrom.size(), 1u);
  // Frame 30 is one second in at the host's 30 frames per second.
  EXPECT_EQ(m_host.rebuiltFrom[0].startFrame, 30);
  // Notes need no waveform, so the progress dialog is not shown.
  EXPECT_TRUE(m_host.progressCaptions.empty());
  EXPECT_EQ(IsVoiceDataAbsent(), 0);
}

}  // namespace
