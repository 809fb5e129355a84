// Slot controls: numbers, volume, speed, frequency, seeking, status.
#include <cmath>

#include "engine/model/mesh/clock/time_ctrl.h"
#include "engine/sound/sound_slot.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

const snd::WaveFormat kStereo = snd::MakePcmFormat(2, 44100, 16);

class SoundSlotTest : public SoundSystemTest {
 protected:
  // A stereo 16-bit WAV of the given length in frames, loaded into the slot.
  void LoadTone(short slot, uint32_t frames, int is3D = 0, uint16_t channels = 2) {
    // A 3D slot takes mono sounds alone, so callers that pass is3D must also pass one channel. The
    // ASSERT below leaves just this helper; the calling test goes on after a failed load.
    snd::WaveFormat f = snd::MakePcmFormat(channels, 44100, 16);
    m_wav = sf::Wav(f, sf::Bytes(sf::Tone16(channels, 44100, frames)));
    ASSERT_EQ(LoadSoundSlot(File("tone.wav", m_wav).c_str(), slot, is3D, 1, nullptr, 0), S_OK);
  }
  int32_t Volume(short slot) {
    // No expected volume is above 0, so 1 remains visible if GetVolume fails to write a value.
    int32_t v = 1;
    SoundSlotAt(slot).buffers[0]->GetVolume(&v);
    return v;
  }
  uint32_t Frequency(short slot) {
    uint32_t hz = 0;
    SoundSlotAt(slot).buffers[0]->GetFrequency(&hz);
    return hz;
  }
  std::vector<uint8_t> m_wav;
};

TEST_F(SoundSlotTest, volume_follows_six_decibels_per_halving_down_to_silence) {
  LoadTone(3, 1000);
  // The level is 600 * log2(volume) in hundredths of a decibel with the fraction dropped: 0.1
  // gives -1993.2, so -1993. From 0.004 down it jumps to the floor of -10000 where the formula
  // would give about -4779. Negative values and NaN count as silence and values above 1 as full
  // volume, all with S_OK. The order matters for NaN: it follows a level of 0, so its -10000
  // cannot be a leftover.
  const struct {
    float volume;
    int32_t centiBels;
  } cases[] = {{1.0f, 0}, {0.5f, -600}, {0.1f, -1993}, {0.01f, -3986}, {0.0041f, -4758},
               {0.004f, -10000}, {0.0f, -10000}, {-0.5f, -10000}, {2.0f, 0}, {NAN, -10000}};
  for (const auto& c : cases) {
    ASSERT_EQ(SetSoundVolume(3, c.volume), S_OK) << c.volume;
    EXPECT_EQ(Volume(3), c.centiBels) << c.volume;
  }
}

TEST_F(SoundSlotTest, speed_scales_the_original_frequency_within_its_limits) {
  LoadTone(0, 1000);
  // Ratios that leave the range of 100 to 200000 Hz are clamped: 10.0 would be 441000. The last
  // row shows that each ratio applies to the file's own rate, as 1.5 gives 66150 even though the
  // buffer was at 200000 just before.
  const struct {
    double ratio;
    uint32_t hz;
  } cases[] = {{1.0, 44100}, {0.5, 22050}, {0.0, 100}, {10.0, 200000}, {1.5, 66150}};
  for (const auto& c : cases) {
    ASSERT_EQ(SetSoundSpeed(0, c.ratio), S_OK) << c.ratio;
    EXPECT_EQ(Frequency(0), c.hz) << c.ratio;
  }
  EXPECT_EQ(SetSoundSpeed(0, -1.0), E_FAIL);
  EXPECT_EQ(Frequency(0), 66150u);  // unchanged
  // Unlike a speed ratio, a frequency outside the limits is refused and not clamped.
  EXPECT_EQ(SetSoundFrequency(0, 99), E_FAIL);
  EXPECT_EQ(SetSoundFrequency(0, 200001), E_FAIL);
  EXPECT_EQ(SetSoundFrequency(0, 8000), S_OK);
  EXPECT_EQ(Frequency(0), 8000u);
}

TEST_F(SoundSlotTest, three_d_slot_has_no_volume_or_frequency_control) {
  LoadTone(1, 1000, 1, 1);
  // Just the refusal is checked, not which error code reports it.
  EXPECT_NE(SetSoundVolume(1, 0.5f), S_OK);
  EXPECT_NE(SetSoundSpeed(1, 2.0), S_OK);
  EXPECT_NE(SetSoundFrequency(1, 8000), S_OK);
  // A 3D slot wants a mono sound.
  std::vector<uint8_t> stereo = sf::Wav(kStereo, sf::Bytes(sf::Tone16(2, 44100, 100)));
  EXPECT_EQ(LoadSoundSlot(File("s.wav", stereo).c_str(), 2, 1, 1, nullptr, 0), E_FAIL);
  EXPECT_EQ(SoundSlotAt(2).loaded, 0);
}

TEST_F(SoundSlotTest, slot_numbers_outside_the_table_are_refused) {
  // 255 is the last valid slot, so 256 below is the first number past the table.
  LoadTone(255, 1000);
  EXPECT_EQ(PlaySoundSlot(255, 0, 0), S_OK);
  EXPECT_TRUE(IsSoundPlaying(255));
  std::string path = File("t.wav", m_wav);
  uint32_t value = 0;
  for (short bad : {short(256), short(-1)}) {
    EXPECT_EQ(LoadSoundSlot(path.c_str(), bad, 0, 1, nullptr, 0), E_FAIL);
    EXPECT_EQ(PlaySoundSlot(bad, 0, 0), E_FAIL);
    EXPECT_EQ(SetSoundTime(bad, 0), E_FAIL);
    EXPECT_EQ(GetSoundPosition(bad, &value), E_FAIL);
    EXPECT_EQ(GetSoundLength(bad), 0u);
    EXPECT_EQ(GetSoundLevel(bad), 0.0f);
    EXPECT_EQ(GetSoundLoopFlag(bad), 0u);
    EXPECT_FALSE(IsSoundPlaying(bad));
  }
  // An empty slot.
  EXPECT_EQ(PlaySoundSlot(7, 0, 0), E_FAIL);
  EXPECT_EQ(StopSoundSlot(7), E_FAIL);
  EXPECT_EQ(GetSoundStatus(7, &value), E_FAIL);
  // Slot 255 is loaded, so it is the null pointer that is refused here.
  EXPECT_EQ(GetSoundStatus(255, nullptr), E_FAIL);
  EXPECT_EQ(GetSoundLength(7), 0u);
  EXPECT_EQ(LoadSoundSlot(nullptr, 7, 0, 1, nullptr, 0), E_FAIL);
  EXPECT_EQ(LoadSoundSlot("", 7, 0, 1, nullptr, 0), E_FAIL);
}

TEST_F(SoundSlotTest, one_second_of_data_is_streamed_and_one_byte_less_is_static) {
  std::vector<uint8_t> second = sf::Bytes(sf::Tone16(2, 44100, 44100));
  ASSERT_EQ(LoadSoundSlot(File("a.wav", sf::Wav(kStereo, second)).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  // One second is 44100 * 4 = 176400 bytes. The limit is tested in bytes: 176399 is already
  // static, although just part of the last frame is gone.
  second.pop_back();
  ASSERT_EQ(LoadSoundSlot(File("b.wav", sf::Wav(kStereo, second)).c_str(), 1, 0, 1, nullptr, 0), S_OK);
  EXPECT_EQ(SoundSlotAt(0).streamed, 1);
  EXPECT_EQ(SoundSlotAt(1).streamed, 0);
  EXPECT_EQ(GetSoundLength(0), 1000u);
}

TEST_F(SoundSlotTest, seek_rounds_down_to_ten_milliseconds_and_refuses_beyond_the_end) {
  LoadTone(4, 3 * 44100);
  uint32_t ms = 0;
  // The time is cut to a multiple of 10 ms, so 2999 lands on 2990. Exactly the end, 3000, is still
  // a valid position.
  const struct {
    uint32_t asked, got;
  } cases[] = {{1234, 1230}, {9, 0}, {2999, 2990}, {3000, 3000}};
  for (const auto& c : cases) {
    ASSERT_EQ(SetSoundTime(4, c.asked), S_OK) << c.asked;
    ASSERT_EQ(GetSoundPosition(4, &ms), S_OK);
    EXPECT_EQ(ms, c.got) << c.asked;
  }
  // 3010 is used because it stays beyond the end after rounding down; the smaller overshoots would
  // be cut back to 3000.
  EXPECT_EQ(SetSoundTime(4, 3010), E_INVALIDARG);
  ASSERT_EQ(GetSoundPosition(4, &ms), S_OK);
  EXPECT_EQ(ms, 3000u);  // nothing changed
}

TEST_F(SoundSlotTest, sound_clock_reads_the_slot_position_and_running_state) {
  LoadTone(5, 3 * 44100);
  CDirectSoundTimeCtrl clock(5, true);
  SetSoundTime(5, 500);
  // The clock counts in seconds, the slot in milliseconds. A stopped slot still has a time but
  // does not count as running.
  EXPECT_DOUBLE_EQ(clock.GetRawTime(), 0.5);
  EXPECT_FALSE(clock.IsRunning());
  PlaySoundSlot(5, 0, 0);
  PullStreaming(44100 / 4);
  EXPECT_TRUE(clock.IsRunning());
  // The 0.5 second seek plus the quarter second pulled; playback starts from the sought position,
  // not from zero.
  EXPECT_NEAR(clock.GetRawTime(), 0.75, 0.001);
}

}  // namespace
