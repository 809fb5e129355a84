// Playback through the mixer, sample by sample: static and streamed sounds,
// their ends, loops, pauses and seeks.
#include <cstring>

#include "engine/sound/sound_slot.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

constexpr uint32_t kRate = 44100;
const snd::WaveFormat kStereo = snd::MakePcmFormat(2, kRate, 16);

class SoundStreamTest : public SoundSystemTest {
 protected:
  // The file name carries the slot number, so tests that load several slots do not write over each
  // other's file.
  void LoadPcm(short slot, const std::vector<int16_t>& pcm, const sf::WavLayout& layout = {}) {
    ASSERT_EQ(LoadSoundSlot(File("s" + std::to_string(slot) + ".wav", sf::Wav(kStereo, sf::Bytes(pcm), layout)).c_str(),
                            slot, 0, 1, nullptr, 0),
              S_OK);
  }
  // from counts single samples, not frames. If it lies at or beyond the end there is nothing to
  // check and the answer is true, so the caller has to know that enough was pulled.
  static bool AllZero(const std::vector<int16_t>& v, size_t from) {
    for (size_t i = from; i < v.size(); ++i)
      if (v[i] != 0) return false;
    return true;
  }
};

TEST_F(SoundStreamTest, streamed_sound_plays_exactly_its_pcm_and_stops_after_its_last_sample) {
  // 3.1 s: the end falls inside a half of the ring, behind a refill.
  std::vector<int16_t> pcm = sf::Tone16(2, kRate, 3 * kRate + kRate / 10);
  LoadPcm(0, pcm);
  ASSERT_EQ(SoundSlotAt(0).streamed, 1);
  ASSERT_EQ(PlaySoundSlot(0, 0, 0), S_OK);
  std::vector<int16_t> out = PullUntilStopped(0, 6 * kRate);
  // Fatal, because the comparison and the size subtraction below both need at least the full sound
  // in out.
  ASSERT_GE(out.size(), pcm.size());
  EXPECT_EQ(FirstMismatch(out, 0, pcm, 0, pcm.size()), -1);
  EXPECT_TRUE(AllZero(out, pcm.size()));
  EXPECT_FALSE(IsSoundPlaying(0));
  // It stopped within the quarter second that held the last sample.
  EXPECT_LT(out.size() - pcm.size(), size_t(kRate / 4 * 2));
  uint32_t ms = 0;
  ASSERT_EQ(GetSoundPosition(0, &ms), S_OK);
  // After running out, the slot reports its full length and does not fall back to 0.
  EXPECT_EQ(ms, GetSoundLength(0));
}

TEST_F(SoundStreamTest, stream_ending_on_a_half_boundary_keeps_its_last_half_second) {
  // 2.5 seconds are exactly five halves of the one-second ring. The data then ends where a half
  // ends, and stopping one refill too early would lose the last half second.
  std::vector<int16_t> pcm = sf::Tone16(2, kRate, 2 * kRate + kRate / 2);
  LoadPcm(0, pcm);
  PlaySoundSlot(0, 0, 0);
  std::vector<int16_t> out = PullUntilStopped(0, 6 * kRate);
  EXPECT_EQ(FirstMismatch(out, 0, pcm, 0, pcm.size()), -1);
  EXPECT_TRUE(AllZero(out, pcm.size()));
  EXPECT_FALSE(IsSoundPlaying(0));
}

TEST_F(SoundStreamTest, short_static_sound_is_followed_by_silence_and_stops_at_its_end) {
  std::vector<int16_t> pcm = sf::Tone16(2, kRate, kRate * 3 / 10);
  LoadPcm(1, pcm);
  ASSERT_EQ(SoundSlotAt(1).streamed, 0);
  PlaySoundSlot(1, 0, 0);
  std::vector<int16_t> out = Pull(kRate / 2);
  EXPECT_EQ(FirstMismatch(out, 0, pcm, 0, pcm.size()), -1);
  EXPECT_TRUE(AllZero(out, pcm.size()));
  EXPECT_FALSE(IsSoundPlaying(1));
  // Looping, it repeats its own length, not the whole second.
  PlaySoundSlot(1, 0, DSBPLAY_LOOPING);
  // 0.7 second covers two laps of 0.3 and 0.1 of a third. The second and third laps are compared,
  // so both restarts are checked.
  out = Pull(kRate * 7 / 10);
  EXPECT_EQ(FirstMismatch(out, pcm.size(), pcm, 0, pcm.size()), -1);
  EXPECT_EQ(FirstMismatch(out, 2 * pcm.size(), pcm, 0, out.size() - 2 * pcm.size()), -1);
  EXPECT_TRUE(IsSoundPlaying(1));
  EXPECT_EQ(GetSoundLoopFlag(1), DSBPLAY_LOOPING);
}

TEST_F(SoundStreamTest, looping_stream_restarts_at_zero_without_a_gap) {
  std::vector<int16_t> pcm = sf::Tone16(2, kRate, kRate * 3 / 2);
  LoadPcm(2, pcm);
  PlaySoundSlot(2, 0, DSBPLAY_LOOPING);
  std::vector<int16_t> out = PullStreaming(kRate * 4);
  // Four seconds of a 1.5 second loop make two full laps and one second of a third; n shortens the
  // last comparison to what was pulled.
  for (size_t lap = 0; lap * pcm.size() < out.size(); ++lap) {
    size_t n = std::min(pcm.size(), out.size() - lap * pcm.size());
    EXPECT_EQ(FirstMismatch(out, lap * pcm.size(), pcm, 0, n), -1) << "lap " << lap;
  }
  EXPECT_TRUE(IsSoundPlaying(2));
  uint32_t ms = 0;
  GetSoundPosition(2, &ms);
  EXPECT_EQ(ms, 1000u);  // 4 s into a 1.5 s loop
}

TEST_F(SoundStreamTest, pause_then_play_resumes_at_the_paused_position_in_ten_milliseconds) {
  std::vector<int16_t> pcm = sf::Tone16(2, kRate, 3 * kRate);
  LoadPcm(3, pcm);
  PlaySoundSlot(3, 0, 0);
  PullStreaming(kRate / 4);
  // Moves the position to 11802 frames, or 267.6 ms, so that rounding has something to do.
  Pull(777);  // off the 10 ms grid
  ASSERT_EQ(PauseSoundSlot(3), S_OK);
  EXPECT_FALSE(IsSoundPlaying(3));
  uint32_t ms = 0;
  GetSoundPosition(3, &ms);
  uint32_t paused = uint32_t((kRate / 4 + 777) * 1000ull / kRate);
  EXPECT_EQ(ms, paused);
  ASSERT_EQ(PlaySoundSlot(3, 0, 0), S_OK);
  std::vector<int16_t> out = PullStreaming(kRate);
  // The pause reports 267 ms, but play resumes at 260: frame 11466, sample 22932. The 336 frames
  // from there to the pause are heard twice, so a caller must not expect a seamless resume from a
  // stream.
  size_t from = size_t(paused / 10 * 10) * kRate / 1000 * 2;
  EXPECT_EQ(FirstMismatch(out, 0, pcm, from, out.size()), -1);
}

TEST_F(SoundStreamTest, stop_keeps_the_position_and_playing_a_playing_stream_changes_nothing) {
  // Half a second is short enough to be static, and a static sound resumes on the exact frame,
  // without the 10 ms rounding of a paused stream.
  std::vector<int16_t> pcm = sf::Tone16(2, kRate, kRate / 2);
  LoadPcm(4, pcm);
  PlaySoundSlot(4, 0, 0);
  Pull(1000);
  ASSERT_EQ(StopSoundSlot(4), S_OK);
  std::vector<int16_t> out = Pull(100);
  EXPECT_TRUE(AllZero(out, 0));
  PlaySoundSlot(4, 0, 0);
  out = Pull(100);
  // Index 2000 is frame 1000: the 100 frames pulled while stopped did not move the position.
  EXPECT_EQ(FirstMismatch(out, 0, pcm, 2000, 200), -1);

  std::vector<int16_t> longer = sf::Tone16(2, kRate, 2 * kRate);
  LoadPcm(5, longer);
  PlaySoundSlot(5, 0, 0);
  PullStreaming(kRate / 2);
  EXPECT_EQ(PlaySoundSlot(5, 0, DSBPLAY_LOOPING), S_OK);
  out = PullStreaming(kRate / 4);
  // The index counts samples, so kRate is frame 22050, half a second in. The second play call
  // succeeded but did not restart the stream.
  EXPECT_EQ(FirstMismatch(out, 0, longer, kRate, out.size()), -1);
}

TEST_F(SoundStreamTest, seek_in_a_wav_with_extra_chunks_and_an_18_byte_fmt_lands_on_the_data) {
  std::vector<int16_t> pcm = sf::Tone16(2, kRate, 3 * kRate);
  // With these chunks and the longer fmt the data no longer starts at the usual byte 44, so a seek
  // must add its offset to the place where the data chunk was really found.
  sf::WavLayout layout;
  layout.fmtSize = 18;
  layout.listBeforeData = true;
  layout.factBeforeFmt = true;
  LoadPcm(6, pcm, layout);
  ASSERT_EQ(SetSoundTime(6, 1500), S_OK);
  PlaySoundSlot(6, 0, 0);
  std::vector<int16_t> out = PullStreaming(kRate);
  EXPECT_EQ(FirstMismatch(out, 0, pcm, size_t(kRate) * 3 / 2 * 2, out.size()), -1);
  // The same from a memory block the caller keeps.
  StopSoundSlot(6);
  std::vector<uint8_t> wav = sf::Wav(kStereo, sf::Bytes(pcm), layout);
  // When a memory block is passed the sound comes from it and the name is not opened. The block
  // has to outlive the streaming, as refills go on reading from it.
  ASSERT_EQ(LoadSoundSlot("ignored.wav", 7, 0, 1, wav.data(), uint32_t(wav.size())), S_OK);
  ASSERT_EQ(SetSoundTime(7, 2000), S_OK);
  PlaySoundSlot(7, 0, 0);
  out = PullStreaming(kRate / 2);
  EXPECT_EQ(FirstMismatch(out, 0, pcm, size_t(kRate) * 2 * 2, out.size()), -1);
}

TEST_F(SoundStreamTest, eight_bit_sounds_keep_unsigned_silence) {
  snd::WaveFormat mono8 = snd::MakePcmFormat(1, 22050, 8);
  // 29400 frames, a third of a second into the second lap of the ring.
  std::vector<uint8_t> data = sf::Tone8(1, 22050, 22050 + 22050 / 3);  // streamed, ends mid-half
  ASSERT_EQ(LoadSoundSlot(File("e.wav", sf::Wav(mono8, data)).c_str(), 8, 0, 1, nullptr, 0), S_OK);
  PlaySoundSlot(8, 0, 0);
  std::vector<int16_t> out = PullUntilStopped(8, 4 * kRate);
  // Behind the sound the ring holds 0x80, which mixes to exact silence.
  size_t soundFrames = data.size() * 2;  // 22,050 Hz played at 44,100
  // Two output frames behind the end are skipped before exact silence is demanded.
  EXPECT_TRUE(AllZero(out, soundFrames * 2 + 4));
  void* p = nullptr;
  uint32_t n = 0;
  ASSERT_EQ(SoundSlotAt(8).buffers[0]->Lock(0, 0, true, &p, &n, nullptr, nullptr), snd::Status::kOk);
  // The last refill put the tail in the second half and silence behind it.
  EXPECT_EQ(static_cast<uint8_t*>(p)[n - 1], 0x80);
  // A written size of 0 tells the buffer that nothing was changed; the lock was taken just to
  // look.
  SoundSlotAt(8).buffers[0]->Unlock(p, 0, nullptr, 0);
  // A short 8-bit sound leaves 0x80 in the rest of its buffer.
  ASSERT_EQ(LoadSoundSlot(File("f.wav", sf::Wav(mono8, {0x10, 0x20})).c_str(), 9, 0, 1, nullptr, 0), S_OK);
  ASSERT_EQ(SoundSlotAt(9).buffers[0]->Lock(0, 0, true, &p, &n, nullptr, nullptr), snd::Status::kOk);
  const auto* b = static_cast<uint8_t*>(p);
  EXPECT_EQ(b[1], 0x20);
  // Zero would be the lowest level in unsigned 8-bit sound, not silence, so an unfilled rest would
  // be heard.
  for (uint32_t i = 2; i < n; ++i) ASSERT_EQ(b[i], 0x80) << i;
  SoundSlotAt(9).buffers[0]->Unlock(p, 0, nullptr, 0);
}

TEST_F(SoundStreamTest, volume_and_speed_reach_the_mixed_output) {
  // A constant level makes the effect of the volume readable from a single sample.
  std::vector<int16_t> pcm(2 * 100, 10000);
  LoadPcm(10, pcm);
  SetSoundVolume(10, 0.5f);
  PlaySoundSlot(10, 0, 0);
  std::vector<int16_t> out = Pull(10);
  // Half volume is -6.00 dB, a factor of 0.5012, so 10000 becomes 5012 and not 5000.
  EXPECT_NEAR(out[0], 5012, 2);
  SetSoundVolume(10, 0.0f);
  out = Pull(10);
  EXPECT_EQ(out[0], 0);
  SetSoundVolume(10, 1.0f);
  SetSoundSpeed(10, 2.0);
  Pull(20);  // 40 source frames
  uint32_t cursor = 0;
  SoundSlotAt(10).buffers[0]->GetCurrentPosition(&cursor, nullptr);
  // The cursor is in bytes, four per frame. The 20 frames are the two pulls at normal speed; the
  // silent one counts, because volume 0 does not halt the sound. At double speed the last 20
  // output frames use up 40, which gives 240 and stays within the 100 frames loaded.
  EXPECT_EQ(cursor, (20 + 40) * 4u);
}

}  // namespace
