#include "korvel/media/media_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/media/audio_file_decoder.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"
#include "tests/korvel/media/media_fixtures.h"
#include "tests/korvel/media/media_test_env.h"
#include "tests/support/temp_home.h"

namespace sf = soundfixtures;

namespace {

using mediatest::PlayerTest;

// A mono 44.1 kHz tone, so that the mixer's stereo output carries each
// sample unchanged on both sides.
std::vector<int16_t> MonoTone(double seconds) { return sf::Tone16(1, 44100, uint32_t(seconds * 44100)); }

TEST_F(PlayerTest, audio_files_of_every_kind_open_stopped_with_their_duration) {
  const std::vector<int16_t> tone = sf::Tone16(2, 44100, 44100 * 3);
  struct Case {
    std::string path;
    double tolerance;
  };
  std::vector<Case> cases = {
      {Wav("tone.wav", snd::MakePcmFormat(2, 44100, 16), sf::Bytes(tone)), 1e-6},
      {Wav("tone8.wav", snd::MakePcmFormat(1, 22050, 8), sf::Tone8(1, 22050, 22050 * 3)), 1e-6},
      {Write("tone.ogg", sf::EncodeOgg(tone, 2, 44100)), 0.05},
  };
  if (sf::HaveMp3Encoder()) cases.push_back({Write("tone.mp3", sf::EncodeMp3(tone, 2, 44100)), 0.1});
  if (mediatest::WriteMuxedFile((m_dir.Path() / "tone.wma").string(), "asf", "wmav2", tone, 2, 44100, false))
    cases.push_back({PathOf("tone.wma"), 0.1});
  ASSERT_GE(cases.size(), 4u);
  for (const Case& c : cases) {
    ASSERT_EQ(LoadAudioFile(nullptr, c.path.c_str()), S_OK) << c.path;
    EXPECT_NEAR(GetMediaDuration(), 3.0, c.tolerance) << c.path;
    EXPECT_EQ(GetMediaState(), 0) << c.path;
    EXPECT_EQ(GetMediaPosition(), 0.0) << c.path;
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_EQ(CloseMedia(), S_OK);
  EXPECT_EQ(CloseMedia(), E_FAIL);
}

// The length the player reports is what it plays, where the container's own
// estimate says otherwise: a chain of links of different formats, and a file
// with a page missing from its middle.
TEST_F(PlayerTest, the_duration_is_what_plays_for_chained_or_damaged_ogg_files) {
  std::vector<uint8_t> chained = sf::EncodeOgg(sf::Tone16(2, 44100, 44100 * 2), 2, 44100, 1);
  const std::vector<uint8_t> second = sf::EncodeOgg(sf::Tone16(1, 22050, 22050), 1, 22050, 2);
  chained.insert(chained.end(), second.begin(), second.end());

  std::vector<uint8_t> holed = sf::EncodeOgg(sf::Tone16(2, 44100, 44100 * 3), 2, 44100);
  std::vector<size_t> pages;
  for (size_t at = 0; at + 4 <= holed.size(); ++at)
    if (std::memcmp(holed.data() + at, "OggS", 4) == 0) pages.push_back(at);
  ASSERT_GE(pages.size(), 6u);
  const size_t cut = pages.size() / 2;
  holed.erase(holed.begin() + long(pages[cut]), holed.begin() + long(pages[cut + 1]));

  const std::string chainedPath = Write("chained.ogg", chained), holedPath = Write("holed.ogg", holed);
  auto played = [](const std::string& path) {
    auto d = media::AudioFileDecoder::Open(os::ToFileSystemPath(path).string());
    std::vector<int16_t> buffer(4096 * 2);
    int64_t frames = 0;
    while (size_t got = d->Read(buffer.data(), 4096)) frames += int64_t(got);
    return double(frames) / d->Info().sampleRate;
  };
  ASSERT_EQ(LoadAudioFile(nullptr, chainedPath.c_str()), S_OK);
  EXPECT_NEAR(GetMediaDuration(), 3.0, 0.05) << "both links";
  const double holedPlays = played(holedPath);
  ASSERT_LT(holedPlays, 2.95) << "the missing page shortens what plays";
  ASSERT_EQ(LoadAudioFile(nullptr, holedPath.c_str()), S_OK);
  EXPECT_NEAR(GetMediaDuration(), holedPlays, 0.001);
  EXPECT_EQ(CloseMedia(), S_OK);
}

TEST_F(PlayerTest, a_movie_or_an_unreadable_file_fails_with_the_message_and_leaves_the_player_closed) {
  const std::vector<int16_t> tone = sf::Tone16(2, 44100, 44100);
  ASSERT_TRUE(mediatest::WriteMuxedFile((m_dir.Path() / "movie.avi").string(), "avi", "pcm_s16le", tone, 2, 44100, true));
  const std::string wav = Wav("ok.wav", snd::MakePcmFormat(2, 44100, 16), sf::Bytes(tone));
  // An MP3 frame header before 64 KiB of noise opens as MP3 and decodes to nothing.
  std::vector<uint8_t> headedNoise = {0xFF, 0xFB, 0x90, 0x64};
  uint32_t x = 2463534242u;
  while (headedNoise.size() < 4 + 65536) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    headedNoise.push_back(uint8_t(x >> 24));
  }
  std::filesystem::create_directory(m_dir.Path() / "folder.wav");
  // Headers of rates outside what the mixer plays: 20 Hz, which no recording
  // has, and 384 kHz.
  const std::vector<int16_t> few(8, 100);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {PathOf("movie.avi"), "映像の入ったファイルです。音声だけのファイルを選んでください。"},
      {Write("noise.mp3", std::vector<uint8_t>(3000, 0x5A)), "音声として読み込めない形式のファイルです。"},
      {Write("headed_noise.mp3", headedNoise), "再生できる音声が入っていません。"},
      {PathOf("missing.wav"), "ファイルが見つかりません。"},
      {PathOf("folder.wav"), "ファイルではなくフォルダです。"},
      {Wav("low.wav", snd::MakePcmFormat(1, 20, 16), sf::Bytes(few)),
       "サンプリング周波数が 20 Hz と低すぎます（100 Hz 以上の音声をお使いください）。"},
      {Wav("high.wav", snd::MakePcmFormat(1, 384000, 16), sf::Bytes(few)),
       "サンプリング周波数が 384000 Hz と高すぎます（200000 Hz までの音声をお使いください）。"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string& path = c.path;
    ASSERT_EQ(LoadAudioFile(nullptr, wav.c_str()), S_OK);
    const size_t before = m_boxes.Count();
    EXPECT_LT(LoadAudioFile(nullptr, path.c_str()), 0) << path;
    ASSERT_EQ(m_boxes.Count(), before + 1) << path;
    // The box names the file and why it cannot be played.
    const std::string shownPath = os::ToFileSystemPath(path).string();
    EXPECT_EQ(m_boxes.Last().TextUtf8(),
              path.empty() ? "オーディオファイルの読み込みに失敗しました。"
                           : os::FailureMessageText("オーディオファイルの読み込みに失敗しました。", c.reason, shownPath));
    EXPECT_TRUE(path.empty() || DidMediaFailOn(path.c_str())) << path;
    EXPECT_EQ(MediaFailureReason(), c.reason) << path;
    EXPECT_EQ(m_boxes.Last().TitleUtf8(), "オーディオファイル");
    EXPECT_EQ(m_boxes.Last().flags & os::MB_ICONMASK, os::MB_ICONERROR);
    // Closed: every operation is refused, the getters give 0.
    EXPECT_EQ(GetMediaState(), 0);
    EXPECT_EQ(GetMediaDuration(), 0.0);
    EXPECT_EQ(RunMedia(), E_FAIL);
    EXPECT_EQ(PauseMedia(), E_FAIL);
    EXPECT_EQ(SeekMedia(1.0), E_FAIL);
    EXPECT_EQ(SetMediaRate(1.0), E_FAIL);
    EXPECT_EQ(SetMediaVolume(50, 50), E_FAIL);
    EXPECT_EQ(CloseMedia(), E_FAIL);
  }
}

TEST_F(PlayerTest, volume_and_balance_map_to_hundredths_of_a_decibel_and_pause_keeps_the_level) {
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("t.wav", snd::MakePcmFormat(1, 44100, 16), sf::Bytes(MonoTone(1))).c_str()),
            S_OK);
  struct Case {
    int volume, balance;
    HRESULT result;
    int32_t expectVolume, expectPan;
  } cases[] = {
      {50, 50, S_OK, -2500, 0},      {0, -1, S_OK, -10000, 0},     {80, 100, S_OK, -1000, 10000},
      {-1, 0, S_OK, -1000, -10000},  {1, -1, S_OK, -4950, -10000}, {100, 75, S_OK, 0, 5000},
      {101, -1, E_FAIL, 0, 5000},    {-2, 50, E_FAIL, 0, 5000},    {50, 101, E_FAIL, 0, 5000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetMediaVolume(c.volume, c.balance), c.result) << c.volume << "," << c.balance;
    int32_t v = 1, b = 1;
    ASSERT_EQ(korvel::GetMediaVolumeForTesting(&v, &b), S_OK);
    EXPECT_EQ(v, c.expectVolume) << c.volume << "," << c.balance;
    EXPECT_EQ(b, c.expectPan) << c.volume << "," << c.balance;
  }

  int32_t v = 0, b = 0;
  ASSERT_EQ(SetMediaVolume(75, 50), S_OK);
  EXPECT_EQ(PauseMedia(), S_OK);
  korvel::GetMediaVolumeForTesting(&v, &b);
  EXPECT_EQ(v, -1250);
  EXPECT_EQ(GetMediaState(), 1);
  ASSERT_EQ(SetMediaVolume(0, -1), S_OK);
  EXPECT_EQ(PauseMedia(), S_OK);
  korvel::GetMediaVolumeForTesting(&v, &b);
  EXPECT_EQ(v, -10000);
}

TEST_F(PlayerTest, playback_streams_the_whole_file_through_the_mixer_and_stops_at_its_end) {
  const std::vector<int16_t> tone = MonoTone(5.0);
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("t.wav", snd::MakePcmFormat(1, 44100, 16), sf::Bytes(tone)).c_str()), S_OK);
  EXPECT_EQ(RunMedia(), S_OK);
  EXPECT_EQ(GetMediaState(), 2);
  const std::vector<int16_t> out = Pull(44100 * 6);
  size_t mismatches = 0;
  for (size_t i = 0; i < tone.size(); ++i) mismatches += out[2 * i] != tone[i] || out[2 * i + 1] != tone[i];
  EXPECT_EQ(mismatches, 0u);
  size_t after = 0;
  for (size_t i = tone.size() * 2; i < out.size(); ++i) after += out[i] != 0;
  EXPECT_EQ(after, 0u);
  EXPECT_NEAR(GetMediaPosition(), 5.0, 1e-9);
  EXPECT_EQ(GetMediaState(), 2);
}

// An end time stops the music at that sample, from the start or after a
// seek, and one beyond the file's end lets the whole file play.
TEST_F(PlayerTest, an_end_time_stops_the_music_at_its_sample_wherever_it_plays_from) {
  const std::vector<int16_t> tone = MonoTone(2.0);
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("t.wav", snd::MakePcmFormat(1, 44100, 16), sf::Bytes(tone)).c_str()), S_OK);
  EXPECT_EQ(SetMediaEndTime(1.5), S_OK);
  // Heard from `from` up to the end (in the file's frames), silence after.
  const auto played = [&](size_t from, size_t to, const char* what) {
    const std::vector<int16_t> out = Pull(44100 * 3);
    size_t wrong = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
      const int16_t expected = from + i < to ? tone[from + i] : 0;
      wrong += out[2 * i] != expected || out[2 * i + 1] != expected;
    }
    EXPECT_EQ(wrong, 0u) << what;
    EXPECT_FALSE(IsMediaPlayingToEndTime()) << what;
  };
  ASSERT_EQ(RunMedia(), S_OK);
  EXPECT_TRUE(IsMediaPlayingToEndTime());
  played(0, 66150, "from the start");
  EXPECT_NEAR(GetMediaPosition(), 1.5, 1e-9);
  ASSERT_EQ(SeekMedia(1.0), S_OK);
  EXPECT_TRUE(IsMediaPlayingToEndTime());
  played(44100, 66150, "after a seek");
  EXPECT_EQ(SetMediaEndTime(5.0), S_OK);
  ASSERT_EQ(SeekMedia(1.0), S_OK);
  played(44100, tone.size(), "an end beyond the file");
  // A file opened again plays to its own end.
  ASSERT_EQ(LoadAudioFile(nullptr, PathOf("t.wav").c_str()), S_OK);
  ASSERT_EQ(RunMedia(), S_OK);
  EXPECT_FALSE(IsMediaPlayingToEndTime()) << "no end time";
  played(0, tone.size(), "opened again");
}

// The engine hands its mixer over at start-up and takes it back before it
// closes it: a file playing on the mixer is closed with the hand-back, so no
// ring is left on a destroyed mixer; a file on a mixer of its own plays on.
TEST_F(PlayerTest, a_file_on_a_withdrawn_mixer_is_closed_and_one_on_its_own_mixer_stays_open) {
  const std::string path = Wav("t.wav", snd::MakePcmFormat(1, 44100, 16), sf::Bytes(MonoTone(2.0)));
  ASSERT_EQ(LoadAudioFile(nullptr, path.c_str()), S_OK);
  ASSERT_EQ(RunMedia(), S_OK);
  Pull(4410);
  korvel::SetMediaOutputDevice(nullptr);
  EXPECT_EQ(GetMediaState(), 0);
  EXPECT_EQ(GetMediaDuration(), 0.0) << "closed";
  m_device.reset();

  ASSERT_EQ(LoadAudioFile(nullptr, path.c_str()), S_OK) << "without a mixer given, on one of its own";
  std::unique_ptr<snd::Device> engine = snd::Device::Open(snd::Device::Output::kHeadless);
  korvel::SetMediaOutputDevice(engine.get());
  EXPECT_NEAR(GetMediaDuration(), 2.0, 1e-6) << "still open";
  EXPECT_EQ(RunMedia(), S_OK);
  korvel::SetMediaOutputDevice(nullptr);
  EXPECT_EQ(GetMediaState(), 2) << "its own mixer was never withdrawn";
  EXPECT_EQ(CloseMedia(), S_OK);
}

TEST_F(PlayerTest, the_position_follows_the_mixer_at_the_playback_rate_and_pausing_holds_it) {
  const std::vector<int16_t> tone = MonoTone(4.0);
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("t.wav", snd::MakePcmFormat(1, 44100, 16), sf::Bytes(tone)).c_str()), S_OK);
  Pull(4410);
  EXPECT_EQ(GetMediaPosition(), 0.0);  // stopped: nothing plays
  RunMedia();
  Pull(4410);
  EXPECT_NEAR(GetMediaPosition(), 0.1, 1e-9);
  EXPECT_EQ(SetMediaRate(2.0), S_OK);
  Pull(4410);
  EXPECT_NEAR(GetMediaPosition(), 0.3, 1e-9);
  EXPECT_EQ(SetMediaRate(0.5), S_OK);
  Pull(8820);
  EXPECT_NEAR(GetMediaPosition(), 0.4, 1e-9);
  EXPECT_EQ(SetMediaRate(0.0), E_INVALIDARG);
  EXPECT_EQ(SetMediaRate(-1.0), E_INVALIDARG);
  EXPECT_EQ(SetMediaRate(1.0), S_OK);

  PauseMedia();
  const std::vector<int16_t> paused = Pull(4410);
  EXPECT_NEAR(GetMediaPosition(), 0.4, 1e-9);
  EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](int16_t s) { return s == 0; }));
  RunMedia();
  const std::vector<int16_t> resumed = Pull(100);
  EXPECT_EQ(resumed[0], tone[17640]);  // 0.4 s on
  EXPECT_EQ(resumed[198], tone[17739]);
}

TEST_F(PlayerTest, seeking_a_running_player_pauses_moves_and_runs_it_and_a_paused_one_only_moves) {
  const std::vector<int16_t> tone = MonoTone(6.0);
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("t.wav", snd::MakePcmFormat(1, 44100, 16), sf::Bytes(tone)).c_str()), S_OK);
  std::vector<int> states;
  korvel::SetMediaStateObserverForTesting([&](int s) { states.push_back(s); });
  RunMedia();
  Pull(1000);
  states.clear();
  EXPECT_EQ(SeekMedia(3.5), S_OK);
  EXPECT_EQ(states, (std::vector<int>{1, 2}));
  EXPECT_NEAR(GetMediaPosition(), 3.5, 1e-9);
  std::vector<int16_t> out = Pull(50);
  EXPECT_EQ(out[0], tone[154350]);
  EXPECT_EQ(out[98], tone[154399]);

  PauseMedia();
  states.clear();
  EXPECT_EQ(SeekMedia(1.25), S_OK);
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(GetMediaState(), 1);
  EXPECT_NEAR(GetMediaPosition(), 1.25, 1e-9);
  EXPECT_EQ(SeekMedia(-1.0), E_INVALIDARG);
  EXPECT_EQ(SeekMedia(60.0), S_OK);  // beyond the end: at the end
  EXPECT_NEAR(GetMediaPosition(), 6.0, 1e-9);
  RunMedia();
  out = Pull(100);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  korvel::SetMediaStateObserverForTesting(nullptr);
}

TEST_F(PlayerTest, a_feeder_that_falls_behind_makes_the_mixer_wait_not_replay_old_sound) {
  const std::vector<int16_t> tone = MonoTone(5.0);
  ASSERT_EQ(LoadAudioFile(nullptr, Wav("t.wav", snd::MakePcmFormat(1, 44100, 16), sf::Bytes(tone)).c_str()), S_OK);
  RunMedia();
  // Three seconds pulled without a refill: the two-second ring plays out and stops.
  const std::vector<int16_t> starved = Pull(44100 * 3, false);
  const double stalledAt = GetMediaPosition();
  EXPECT_GT(stalledAt, 1.9);
  EXPECT_LT(stalledAt, 2.0);
  const size_t played = size_t(std::lround(stalledAt * 44100));
  for (size_t i = played * 2; i < starved.size(); ++i) ASSERT_EQ(starved[i], 0) << i;
  // The next refill starts it again where it stopped.
  korvel::RunMediaStreamPass();
  const std::vector<int16_t> resumed = Pull(200);
  for (size_t i = 0; i < 200; ++i) ASSERT_EQ(resumed[2 * i], tone[played + i]) << i;
}

}  // namespace

namespace {

// With no mixer given, the player opens its own on the audio device (SDL's
// dummy driver here) and its feeder thread keeps it playing.
TEST(SharedPlayerOnTheAudioDevice, plays_on_its_own_thread_until_paused) {
  testsupport::TempDir dir;
  const auto path = dir.Path() / "t.wav";
  const std::vector<uint8_t> wav =
      sf::Wav(snd::MakePcmFormat(1, 44100, 16), sf::Bytes(sf::Tone16(1, 44100, 44100 * 4)));
  testsupport::WriteFileBytes(path, std::string(wav.begin(), wav.end()));
  ASSERT_EQ(LoadAudioFile(nullptr, testsupport::EnginePath(path).c_str()), S_OK);
  ASSERT_EQ(RunMedia(), S_OK);
  // Bounded wait for the device to consume sound; no timing is asserted.
  for (int i = 0; i < 500 && GetMediaPosition() < 2.5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(GetMediaPosition(), 2.5);  // beyond the first ring: the feeder refilled it
  EXPECT_EQ(PauseMedia(), S_OK);
  const double paused = GetMediaPosition();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(GetMediaPosition(), paused);
  EXPECT_EQ(CloseMedia(), S_OK);
}

// The window system ends the program with exit() when the display goes away;
// a file left open with its feeder running must not abort the process then.
TEST(MediaPlayerExit, a_program_that_exits_with_a_file_playing_ends_cleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Static, so that the exit below removes the folder as it ends.
        static testsupport::TempDir dir;
        const auto path = dir.Path() / "tone.wav";
        const std::vector<uint8_t> wav =
            sf::Wav(snd::MakePcmFormat(1, 44100, 16), sf::Bytes(MonoTone(2.0)));
        testsupport::WriteFileBytes(path, std::string(wav.begin(), wav.end()));
        std::unique_ptr<snd::Device> device = snd::Device::Open(snd::Device::Output::kHeadless);
        korvel::SetMediaOutputDevice(device.get());
        korvel::SetMediaManualModeForTesting(false);
        if (LoadAudioFile(nullptr, testsupport::EnginePath(path).c_str()) != S_OK || RunMedia() != S_OK) std::_Exit(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
