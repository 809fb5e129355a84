// Ogg Vorbis streams as damaged copies and chaining tools leave them: a page
// missing (a hole), links of other formats and links under the same serial
// number, granule positions that jump; and a source that fails while it
// streams.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/sound/sound_decoder_state.h"
#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "platform/media/audio_file_decoder.h"
#include "platform/media/ogg_vorbis_stream.h"
#include "tests/engine/sound/sound_test_env.h"
#include "platform/os/paths.h"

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

// Periods of the tone in the left channel of mixed stereo frames [from, to):
// its frequency times the seconds. A rise counts from below -3000 to above
// 3000, so the fixtures' ramp and the codec's noise add none.
int UpwardCrossings(const std::vector<int16_t>& mixed, size_t from, size_t to) {
  int n = 0;
  bool low = false;
  for (size_t i = from; i < to && 2 * i < mixed.size(); ++i) {
    int16_t v = mixed[2 * i];
    if (v < -3000) low = true;
    if (v > 3000 && low) {
      ++n;
      low = false;
    }
  }
  return n;
}

struct ChainLink {
  uint16_t channels;
  uint32_t rate;
  uint32_t serial;
  float hz;  // of its first channel
};

struct ChainCase {
  const char* name;
  std::vector<ChainLink> links;  // two seconds each
};

// Every link of a chain plays, in the first link's format and at its own
// pitch, whatever the links' rates and channels and whether a link reuses
// the serial of the one before (two files joined end to end).
TEST_F(SoundOggChainTest, every_link_of_a_chain_plays_converted_to_the_first_links_format) {
  const std::vector<ChainCase> cases = {
      {"another rate", {{2, 44100, 1, 441}, {2, 22050, 2, 300}}},
      {"another channel count", {{2, 44100, 3, 441}, {1, 44100, 4, 300}}},
      {"the same serial", {{2, 44100, 7, 441}, {2, 44100, 7, 300}}},
      {"the same serial, another format", {{2, 48000, 5, 441}, {1, 22050, 5, 300}}},
      {"three links, two stretches", {{2, 44100, 6, 441}, {1, 32000, 6, 300}, {2, 22050, 8, 500}}},
      {"a mono first link", {{1, 22050, 9, 441}, {2, 44100, 10, 300}}},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> chain;
    for (const ChainLink& l : c.links) {
      chain = Join(chain, sf::EncodeOgg(sf::Tone16(l.channels, l.rate, l.rate * 2, l.hz), l.channels, l.rate, l.serial));
    }
    ASSERT_EQ(LoadSoundSlot(File("chain.ogg", chain).c_str(), 0, 0, 1, nullptr, 0), S_OK);
    const uint32_t ms = uint32_t(c.links.size()) * 2000;
    EXPECT_NEAR(double(GetSoundLength(0)), ms, 20.0);
    const snd::WaveFormat made = SoundSlotAt(0).buffers[0]->Desc().format;
    EXPECT_EQ(made.channels, c.links[0].channels);
    EXPECT_EQ(made.samplesPerSec, c.links[0].rate);

    // The export holds every link.
    const std::string wav = PathIn("chain.wav");
    ASSERT_EQ(SaveSoundAsWave(wav.c_str(), 0), S_OK);
    std::unique_ptr<media::AudioFileDecoder> exported = media::AudioFileDecoder::Open(os::ToFileSystemPath(wav).string());
    ASSERT_NE(exported, nullptr);
    EXPECT_NEAR(exported->Info().durationSeconds, ms / 1000.0, 0.02);

    std::vector<int16_t> out = PlayOnce(0);
    EXPECT_FALSE(IsSoundPlaying(0));
    EXPECT_NEAR(double(out.size() / 2), ms * 44.1, 44100 / 4);
    // The middle second of each link carries that link's tone, not one
    // played at the first link's speed.
    for (size_t i = 0; i < c.links.size(); ++i) {
      SCOPED_TRACE(i);
      size_t start = (2 * i + 1) * 44100 - 44100 / 2;
      EXPECT_NEAR(UpwardCrossings(out, start, start + 44100), c.links[i].hz, c.links[i].hz * 0.03);
    }

    // A seek lands in the link that holds the time, looping back to the
    // first link at the end.
    if (c.links[0].channels == 2) {
      ASSERT_EQ(PlaySoundSlot(0, 0, DSBPLAY_LOOPING), S_OK);
      ASSERT_EQ(SetSoundTime(0, ms - 1500), S_OK);
      std::vector<int16_t> tail = PullStreaming(44100 * 2);
      EXPECT_NEAR(UpwardCrossings(tail, 0, 44100), c.links.back().hz, c.links.back().hz * 0.03);
      EXPECT_NEAR(UpwardCrossings(tail, 44100 * 31 / 20, 44100 * 39 / 20), c.links[0].hz * 0.4, c.links[0].hz * 0.03);
      StopSoundSlot(0);
    }
    FreeSoundSlot(0);
  }
}

// The granule positions of the file's pages that end a packet, in order.
std::vector<int64_t> Granules(const std::vector<uint8_t>& ogg) {
  std::vector<int64_t> granules;
  for (size_t at : Pages(ogg)) {
    int64_t g = 0;
    std::memcpy(&g, ogg.data() + at + 6, 8);
    if (g > 0) granules.push_back(g);
  }
  return granules;
}

// A link whose granule positions jump (a page's position behind the one
// before it, or further on than its packets can give) plays every sample its
// packets give, as FFmpeg's Ogg reader plays it, so that the engine, the
// media player and the movie (both count a file by FFmpeg's decoding) give
// the file one length, alone and behind another link; a seek in it lands on
// the sample asked for. A file whose positions are as written keeps its end
// trimmed to its last one, in both.
TEST_F(SoundOggChainTest, a_link_whose_granule_positions_jump_plays_every_sample_its_packets_give) {
  const std::vector<uint8_t> plain = Stereo(2, 44100 * 3 + 4410);
  const std::vector<int64_t> written = Granules(plain);
  ASSERT_GE(written.size(), 3u);
  auto with = [&](size_t page, int64_t granule) {
    std::vector<int64_t> g(written.size(), -1);
    g[page] = granule;
    return g;
  };
  const size_t last = written.size() - 1;
  struct Case {
    const char* name;
    std::vector<int64_t> granules;
  };
  const Case cases[] = {
      {"as written", {}},
      {"the last falls back to 5", with(last, 5)},
      {"one in the middle leaps ahead", with(last / 2, int64_t(1) << 40)},
      {"the last claims far more than a slot holds", with(last, int64_t(1) << 40)},
      {"every one wild", {1000000000, 3, int64_t(1) << 50, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> ogg = sf::SetOggGranules(plain, c.granules);
    const std::string path = File("jumps.ogg", ogg);
    const int64_t frames = media::CountDecodedAudioFrames(os::ToFileSystemPath(path).string());
    ASSERT_GT(frames, 44100 * 3);
    ASSERT_LT(frames, 44100 * 3 + 4410 + 2048);

    auto stream = media::OggVorbisStream::Open(media::OggByteSource::FromMemory(ogg));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Samples(0), frames);
    std::vector<int16_t> all, tail;
    int link = 0;
    while (stream->Read(&all, &link) > 0) {
    }
    EXPECT_EQ(int64_t(all.size() / 2), frames);
    ASSERT_TRUE(stream->SeekSample(frames / 2));
    while (stream->Read(&tail, &link) > 0) {
    }
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), all.end() - long(tail.size())) &&
                int64_t(tail.size() / 2) == frames - frames / 2);

    ASSERT_EQ(LoadSoundSlot(path.c_str(), 0, 0, 1, nullptr, 0), S_OK);
    EXPECT_NEAR(double(GetSoundLength(0)), double(frames) * 1000 / 44100, 1.0);
    EXPECT_NEAR(double(PlayOnce(0).size() / 2), double(frames), 44100 / 4);
    FreeSoundSlot(0);

    const std::string chain = File("chain.ogg", Join(Stereo(1), ogg));
    const int64_t chainFrames = media::CountDecodedAudioFrames(os::ToFileSystemPath(chain).string());
    EXPECT_NEAR(double(chainFrames), double(44100 * 3 + frames), 256);
    ASSERT_EQ(LoadSoundSlot(chain.c_str(), 0, 0, 1, nullptr, 0), S_OK);
    EXPECT_NEAR(double(GetSoundLength(0)), double(chainFrames) * 1000 / 44100, 10.0);
    FreeSoundSlot(0);
  }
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

}  // namespace
