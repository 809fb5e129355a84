// Ogg Vorbis streams as damaged copies and chaining tools leave them: a page
// missing (a hole), a second link under the same serial number, a second link
// of another format; and a source that fails while it streams.
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "engine/sound/ogg_chain_scan.h"
#include "engine/sound/sound_decoder_state.h"
#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

// File offsets of the pages of an Ogg file.
std::vector<size_t> Pages(const std::vector<uint8_t>& ogg) {
  std::vector<size_t> pages;
  for (size_t at = 0; at + 27 <= ogg.size();) {
    pages.push_back(at);
    size_t segments = ogg[at + 26], length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += ogg[at + 27 + i];
    at += length;
  }
  return pages;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SoundOggChainTest : public SoundSystemTest {
 protected:
  // Three seconds of stereo at 44.1 kHz; more than one page of sound.
  std::vector<uint8_t> Stereo(uint32_t serial, uint32_t frames = 44100 * 3) {
    return sf::EncodeOgg(sf::Tone16(2, 44100, frames), 2, 44100, serial);
  }
  // Plays the slot once to its end (at most 10 seconds); the frames mixed.
  std::vector<int16_t> PlayOnce(short slot, uint32_t flags = 0) {
    EXPECT_EQ(PlaySoundSlot(slot, 0, flags), S_OK);
    return PullUntilStopped(slot, 10 * 44100);
  }
};

TEST_F(SoundOggChainTest, a_missing_page_is_stepped_over_and_the_sound_still_ends) {
  std::vector<uint8_t> ogg = Stereo(1);
  std::vector<size_t> pages = Pages(ogg);
  ASSERT_GE(pages.size(), 8u);
  size_t drop = pages.size() / 2;
  std::vector<uint8_t> holed(ogg.begin(), ogg.begin() + long(pages[drop]));
  holed.insert(holed.end(), ogg.begin() + long(pages[drop + 1]), ogg.end());
  ASSERT_EQ(LoadSoundSlot(File("hole.ogg", holed).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  std::vector<int16_t> out = PlayOnce(0);
  EXPECT_FALSE(IsSoundPlaying(0));
  // It played on behind the hole: nearly three seconds, and sound in the
  // last of them.
  size_t played = out.size() / 2;
  EXPECT_GT(played, size_t(44100 * 5 / 2));
  EXPECT_LT(played, size_t(44100 * 7 / 2));
  int peak = 0;
  for (size_t i = 2 * 44100 * 2; i < 2 * size_t(44100 * 5 / 2); ++i) peak = std::max(peak, std::abs(int(out[i])));
  EXPECT_GT(peak, 1000);
}

TEST_F(SoundOggChainTest, a_second_link_under_the_same_serial_ends_the_sound_with_the_first) {
  ASSERT_EQ(LoadSoundSlot(File("same.ogg", Join(Stereo(7), Stereo(7, 44100))).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  EXPECT_EQ(GetSoundLength(0), 3000u);
  std::vector<int16_t> out = PlayOnce(0);
  EXPECT_FALSE(IsSoundPlaying(0));
  size_t played = out.size() / 2;
  EXPECT_GE(played, size_t(44100 * 3));
  EXPECT_LT(played, size_t(44100 * 3 + 44100 / 4));
}

TEST_F(SoundOggChainTest, a_link_of_another_format_ends_the_sound_in_the_first_links_format) {
  std::vector<uint8_t> mono = sf::EncodeOgg(sf::Tone16(1, 22050, 22050 * 2), 1, 22050, 9);
  ASSERT_EQ(LoadSoundSlot(File("chain.ogg", Join(Stereo(8), mono)).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  SoundSlot& s = SoundSlotAt(0);
  const snd::WaveFormat made = s.buffers[0]->Desc().format;
  EXPECT_EQ(made.channels, 2);
  EXPECT_EQ(made.samplesPerSec, 44100u);
  EXPECT_EQ(GetSoundLength(0), 3000u);
  std::vector<int16_t> out = PlayOnce(0);
  size_t played = out.size() / 2;
  EXPECT_GE(played, size_t(44100 * 3));
  EXPECT_LT(played, size_t(44100 * 3 + 44100 / 4));
  // The slot's format is still the one its buffers were made for.
  EXPECT_EQ(s.waveFormat.channels, 2);
  EXPECT_EQ(s.waveFormat.samplesPerSec, 44100u);
  // Looping, the first link starts again where the second would begin.
  EXPECT_EQ(PlaySoundSlot(0, 0, DSBPLAY_LOOPING), S_OK);
  ASSERT_EQ(SetSoundTime(0, 2500), S_OK);
  PullStreaming(44100);
  EXPECT_TRUE(IsSoundPlaying(0));
  uint32_t ms = 0;
  ASSERT_EQ(GetSoundPosition(0, &ms), S_OK);
  EXPECT_LT(ms, 1000u);
}

TEST_F(SoundOggChainTest, a_source_that_fails_while_streaming_stops_at_its_last_good_sample_looping_or_not) {
  if (!sf::HaveMp3Encoder()) GTEST_SKIP() << "no MP3 encoder in this FFmpeg";
  std::vector<uint8_t> mp3 = sf::EncodeMp3(sf::Tone16(2, 44100, 44100 * 4), 2, 44100);
  for (uint32_t flags : {0u, uint32_t(DSBPLAY_LOOPING)}) {
    SCOPED_TRACE(flags);
    ASSERT_EQ(LoadSoundSlot(File("fails.mp3", mp3).c_str(), 0, 0, 1, nullptr, 0), S_OK);
    // A frame two seconds in can no longer be read (as when the file
    // changed under the reader).
    Mp3SourceState& m = *SoundSlotAt(0).mp3;
    m.frameOffsets[2 * 44100 / 1152] = 1;
    std::vector<int16_t> out = PlayOnce(0, flags);
    EXPECT_FALSE(IsSoundPlaying(0));
    size_t played = out.size() / 2;
    EXPECT_GT(played, size_t(44100 * 3 / 2));
    EXPECT_LT(played, size_t(44100 * 5 / 2));
  }
}

TEST(OggChainScan, a_reused_serial_is_found_where_its_link_begins) {
  std::vector<uint8_t> a = sf::EncodeOgg(sf::Tone16(1, 8000, 8000), 1, 8000, 1);
  std::vector<uint8_t> b = sf::EncodeOgg(sf::Tone16(1, 8000, 8000), 1, 8000, 2);
  EXPECT_EQ(OggReusedSerialOffset(a), a.size());
  EXPECT_EQ(OggReusedSerialOffset(Join(a, b)), a.size() + b.size());  // an ordinary chain
  EXPECT_EQ(OggReusedSerialOffset(Join(a, a)), a.size());
  EXPECT_EQ(OggReusedSerialOffset(Join(Join(a, b), b)), a.size() + b.size());
  std::vector<uint8_t> cut = Join(a, a);
  cut.resize(a.size() + 20);  // a page header cut short ends the walk
  EXPECT_EQ(OggReusedSerialOffset(cut), cut.size());
  EXPECT_EQ(OggReusedSerialOffset({}), 0u);
}

}  // namespace
