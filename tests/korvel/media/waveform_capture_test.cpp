#include "korvel/media/waveform_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "korvel/media/media_player.h"
#include "tests/korvel/media/media_test_env.h"

namespace sf = soundfixtures;

namespace {

using mediatest::PlayerTest;

// Runs the capture to its end the way the progress dialog does: polls until
// S_OK, recording the progress seen on the way.
HRESULT CaptureAll(uint8_t** points, int32_t* length, uint32_t perSecond, std::vector<int32_t>* progress = nullptr) {
  for (int i = 0; i < 1000000; ++i) {
    int32_t p = -5;
    HRESULT hr = PollWaveformCapture(points, length, perSecond, &p);
    if (progress) progress->push_back(p);
    if (hr == S_OK) return hr;
    if (p < 0) return hr;
    if (i % 64 == 63) korvel::WaitForWaveformCapture();
  }
  return E_FAIL;
}

class CaptureTest : public PlayerTest {
 protected:
  void TearDown() override {
    std::free(m_points);
    PlayerTest::TearDown();
  }
  uint8_t* m_points = nullptr;
  int32_t m_length = 0;
};

// Declared first: under CTest each test runs in a process of its own, so no
// capture has been made yet.
TEST_F(CaptureTest, polls_before_any_capture_or_without_an_open_file_fail) {
  int32_t progress = 42;
  EXPECT_EQ(PollWaveformCapture(&m_points, &m_length, 100, &progress), E_FAIL);
  EXPECT_EQ(progress, -1);  // nothing open
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("a.wav", snd::MakePcmFormat(1, 8000, 8), sf::Tone8(1, 8000, 8000)).c_str()),
            S_OK);
  progress = 42;
  EXPECT_EQ(PollWaveformCapture(&m_points, &m_length, 100, &progress), E_FAIL);
  EXPECT_EQ(progress, 42);
  EXPECT_EQ(m_points, nullptr);
  CloseMedia();
  EXPECT_EQ(StartWaveformCapture(0, 0), E_FAIL);
}

TEST_F(CaptureTest, a_90_second_file_gives_9000_points_and_later_polls_leave_them_alone) {
  // 8-bit at 8 kHz: every point is 80 samples of 200, which the running
  // halving average takes from 128 up to 199.
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("long.wav", snd::MakePcmFormat(1, 8000, 8),
                                       std::vector<uint8_t>(8000 * 90, 200)).c_str()),
            S_OK);
  for (double stop : {0.0, 500.0}) {
    ASSERT_EQ(StartWaveformCapture(0, stop), S_OK);
    std::vector<int32_t> progress;
    ASSERT_EQ(CaptureAll(&m_points, &m_length, 100, &progress), S_OK);
    ASSERT_EQ(m_length, 9000);
    EXPECT_EQ(progress.back(), 100);
    for (size_t i = 1; i + 1 < progress.size(); ++i) {
      EXPECT_GE(progress[i], progress[i - 1]);
      EXPECT_LT(progress[i], 100);
    }
    size_t off = 0;
    for (int32_t i = 0; i < m_length; ++i) off += m_points[i] != 199;
    EXPECT_EQ(off, 0u);
  }
  uint8_t* before = m_points;
  m_points[0] = 7;
  int32_t progress = 0;
  EXPECT_EQ(PollWaveformCapture(&m_points, &m_length, 100, &progress), S_OK);
  EXPECT_EQ(progress, 100);
  EXPECT_EQ(m_points, before);
  EXPECT_EQ(m_points[0], 7);
  EXPECT_EQ(m_length, 9000);
}

TEST_F(CaptureTest, a_stereo_44100_hz_file_takes_882_values_per_point_with_the_last_ones_weighing_most) {
  // Each point spans 441 frames; odd points end with one sample of -A on the
  // right, which pulls the average of +A (A - 1) down to 0, that is 128.
  const int16_t a = 12800;
  std::vector<int16_t> pcm(size_t(441) * 2 * 200, a);
  for (size_t p = 1; p < 200; p += 2) pcm[(p * 441 + 440) * 2 + 1] = int16_t(-a);
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("sq.wav", snd::MakePcmFormat(2, 44100, 16), sf::Bytes(pcm)).c_str()), S_OK);
  ASSERT_EQ(StartWaveformCapture(0, 0), S_OK);
  ASSERT_EQ(CaptureAll(&m_points, &m_length, 100), S_OK);
  ASSERT_EQ(m_length, 200);
  for (int32_t i = 0; i < m_length; ++i) ASSERT_EQ(m_points[i], i % 2 ? 128 : 128 + (a - 1) / 256) << i;

  // Half the file, negative samples: (-(A - 1)) / 256 + 128, truncated toward zero.
  std::vector<int16_t> negative(size_t(441) * 2 * 100, int16_t(-a));
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("neg.wav", snd::MakePcmFormat(2, 44100, 16), sf::Bytes(negative)).c_str()),
            S_OK);
  ASSERT_EQ(StartWaveformCapture(0, 0.5), S_OK);
  ASSERT_EQ(CaptureAll(&m_points, &m_length, 100), S_OK);
  ASSERT_EQ(m_length, 50);
  EXPECT_EQ(m_points[49], 128 - (a - 1) / 256);
}

TEST_F(CaptureTest, more_points_per_second_than_samples_give_one_point_per_sample_frame) {
  std::vector<uint8_t> samples(4000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7);
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("s.wav", snd::MakePcmFormat(1, 4000, 8), samples).c_str()), S_OK);
  ASSERT_EQ(StartWaveformCapture(0, 0), S_OK);
  ASSERT_EQ(CaptureAll(&m_points, &m_length, 50000), S_OK);
  ASSERT_EQ(m_length, 4000);
  for (int32_t i = 0; i < m_length; ++i) ASSERT_EQ(m_points[i], (128 + samples[size_t(i)]) / 2) << i;
}

// Each refusal says why, for the message that tells it: 200 Hz and
// 192 kHz/24-bit music plays and goes into movies, but has no waveform.
TEST_F(CaptureTest, sound_with_more_than_two_channels_a_rate_above_48000_or_24_bit_samples_is_refused_with_why) {
  struct Case {
    const char* name;
    snd::WaveFormat format;
    HRESULT result;
    const char* refusal;
  } cases[] = {
      {"six.wav", snd::MakePcmFormat(6, 44100, 16), E_FAIL, "6 チャンネルの音声の波形は取得できません（2 チャンネルまで）。"},
      {"hi.wav", snd::MakePcmFormat(2, 96000, 16), E_FAIL,
       "サンプリング周波数 96000 Hz の音声の波形は取得できません（4000～48000 Hz）。"},
      {"deep.wav", snd::MakePcmFormat(2, 44100, 24), E_FAIL, "24 ビットの音声の波形は取得できません（8～16 ビット）。"},
      {"low.wav", snd::MakePcmFormat(1, 3000, 16), E_FAIL,
       "サンプリング周波数 3000 Hz の音声の波形は取得できません（4000～48000 Hz）。"},
      {"r200.wav", snd::MakePcmFormat(1, 200, 16), E_FAIL,
       "サンプリング周波数 200 Hz の音声の波形は取得できません（4000～48000 Hz）。"},
      {"r192k24.wav", snd::MakePcmFormat(2, 192000, 24), E_FAIL,
       "サンプリング周波数 192000 Hz の音声の波形は取得できません（4000～48000 Hz）。"},
      {"edge.wav", snd::MakePcmFormat(2, 48000, 16), S_OK, ""},
      {"floor.wav", snd::MakePcmFormat(1, 4000, 8), S_OK, ""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data(size_t(c.format.avgBytesPerSec) / 2, 0x40);
    ASSERT_EQ(LoadAudioFile(nullptr, Wav(c.name, c.format, data).c_str()), S_OK) << c.name;
    EXPECT_EQ(StartWaveformCapture(0, 0), c.result) << c.name;
    EXPECT_EQ(korvel::WaveformCaptureRefusal(), c.refusal) << c.name;
  }
  CloseMedia();
  EXPECT_EQ(StartWaveformCapture(0, 0), E_FAIL);
  EXPECT_EQ(korvel::WaveformCaptureRefusal(), "音声ファイルが開かれていません。");
}

}  // namespace
