// MP3 files as encoders and taggers write them: a metadata frame first (with
// or without the LAME tag that makes playback gapless), ID3v2.4 footers, and
// padding or junk behind the tag.
#include <cmath>
#include <cstring>

#include "engine/sound/sound_decoder_state.h"
#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

// Every sample the source gives from where it stands, chunk by chunk.
std::vector<int16_t> DecodeRest(SoundSlot& s) {
  std::vector<int16_t> all;
  // An empty chunk marks the end of the sound. A failed decode ends the loop too, and what was
  // read so far is kept.
  while (DecodeMp3Frames(s, 40000) && s.dataChunk.size > 0) {
    size_t at = all.size();
    all.resize(at + s.dataChunk.size / 2);
    s.dataReader.Read(all.data() + at, s.dataChunk.size);
  }
  return all;
}

// Encodes one second of stereo tone and decodes the plain file once as the yardstick: a tagged
// file must give the same samples, less what its tag trims. m_pcm is the source, m_raw the full
// decode with delay and padding still in it, and m_offsets the byte positions of the frames in the
// untagged file. Without an MP3 encoder SetUp skips, and the test bodies do not run.
class SoundMp3TagTest : public SoundSystemTest {
 protected:
  void SetUp() override {
    SoundSystemTest::SetUp();
    if (!sf::HaveMp3Encoder()) GTEST_SKIP() << "no MP3 encoder in this FFmpeg";
    m_pcm = sf::Tone16(2, 44100, kFrames);
    m_mp3 = sf::EncodeMp3(m_pcm, 2, 44100, 128000, &m_delay);
    ASSERT_FALSE(m_mp3.empty());
    ASSERT_GT(m_delay, 0);
    SoundSlot raw;
    ASSERT_EQ(OpenMp3Source(File("raw.mp3", m_mp3).c_str(), raw), S_OK);
    m_frames = uint32_t(raw.mp3->frameOffsets.size());
    m_offsets = raw.mp3->frameOffsets;
    m_raw = DecodeRest(raw);
    ASSERT_EQ(m_raw.size(), size_t(m_frames) * 1152 * 2);
    // Delay, sound and padding together fill the frames exactly. With 40 frames and a delay of
    // 576, say, 46080 - 576 - 44100 leaves 1404.
    m_padding = m_frames * 1152 - uint32_t(m_delay) - kFrames;
  }
  // The file with a metadata frame first, as an encoder writes it.
  std::vector<uint8_t> Tagged(const char* encoder) const {
    // A null encoder name leaves the LAME part out, and with it the delay and padding.
    std::vector<uint8_t> f = sf::Mp3TagFrame(m_mp3.data(), m_frames, uint32_t(m_mp3.size()), encoder,
                                             uint32_t(m_delay), m_padding);
    f.insert(f.end(), m_mp3.begin(), m_mp3.end());
    return f;
  }

  static constexpr uint32_t kFrames = 44100;
  std::vector<int16_t> m_pcm, m_raw;
  std::vector<uint8_t> m_mp3;
  int m_delay = 0;
  uint32_t m_frames = 0, m_padding = 0;
  std::vector<uint32_t> m_offsets;
};

TEST_F(SoundMp3TagTest, a_lame_tag_trims_delay_and_padding_so_the_sound_starts_on_time_and_ends_with_the_source) {
  for (const char* encoder : {"LAME3.100", "Lavf60.16"}) {
    SCOPED_TRACE(encoder);
    ASSERT_EQ(LoadSoundSlot(File("gapless.mp3", Tagged(encoder)).c_str(), 0, 0, 1, nullptr, 0), S_OK);
    SoundSlot& s = SoundSlotAt(0);
    EXPECT_EQ(DecodedSourceTotalSamples(s), int64_t(kFrames));
    EXPECT_EQ(s.totalBytes, kFrames * 4);
    EXPECT_EQ(GetSoundLength(0), 1000u);
    ASSERT_EQ(SeekDecodedSource(s, 0.0), S_OK);
    std::vector<int16_t> got = DecodeRest(s);
    ASSERT_EQ(got.size(), size_t(kFrames) * 2);
    // The decoded sound from behind the encoder and decoder delay, no more.
    size_t lead = (size_t(m_delay) + 529) * 2;
    EXPECT_EQ(FirstMismatch(got, 0, m_raw, lead, got.size()), -1);
  }
  // And that is where the source's own samples line up: no shift fits better.
  ASSERT_EQ(LoadSoundSlot(File("gapless.mp3", Tagged("LAME3.100")).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  ASSERT_EQ(SeekDecodedSource(SoundSlotAt(0), 0.0), S_OK);
  std::vector<int16_t> got = DecodeRest(SoundSlotAt(0));
  ASSERT_EQ(got.size(), size_t(kFrames) * 2);
  auto error = [&](int shift) {
    double sum = 0;
    // Compares the left channel. The range keeps i + shift inside the source for the shifts tried:
    // 4000 - 64 = 3936 at the low end, and 39999 + 1152 = 41151, below 44100, at the high end.
    for (size_t i = 4000; i < 40000; ++i) sum += std::fabs(double(got[2 * i]) - m_pcm[2 * (i + shift)]);
    return sum;
  };
  double aligned = error(0);
  for (int shift : {-64, -8, -1, 1, 8, 64, 529, 1152}) EXPECT_LT(aligned, error(shift)) << shift;
}

TEST_F(SoundMp3TagTest, seeking_a_gapless_file_lands_on_the_trimmed_time) {
  ASSERT_EQ(LoadSoundSlot(File("gapless.mp3", Tagged("LAME3.100")).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  SoundSlot& s = SoundSlotAt(0);
  ASSERT_EQ(SeekDecodedSource(s, 0.5), S_OK);
  std::vector<int16_t> got = DecodeRest(s);
  ASSERT_EQ(got.size(), size_t(kFrames - 22050) * 2);
  // A jump decodes from one frame early, so the samples match the straight
  // decode closely rather than bit for bit.
  size_t from = (22050 + size_t(m_delay) + 529) * 2;
  double diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += std::fabs(double(got[i]) - m_raw[from + i]);
  EXPECT_LT(diff / double(got.size()), 50.0);
}

TEST_F(SoundMp3TagTest, any_chunk_size_gives_the_same_trimmed_sound_from_the_start_and_after_a_seek) {
  ASSERT_EQ(LoadSoundSlot(File("gapless.mp3", Tagged("LAME3.100")).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  SoundSlot& s = SoundSlotAt(0);
  // Gathers bytes and not samples, because a chunk of 6 or 4607 bytes can end in the middle of a
  // stereo pair or a sample.
  auto bytesInChunks = [&](uint32_t chunk) {
    std::vector<uint8_t> all;
    while (DecodeMp3Frames(s, chunk) && s.dataChunk.size > 0) {
      EXPECT_LE(s.dataChunk.size, chunk);
      size_t at = all.size();
      all.resize(at + s.dataChunk.size);
      s.dataReader.Read(all.data() + at, s.dataChunk.size);
    }
    return all;
  };
  ASSERT_EQ(SeekDecodedSource(s, 0.0), S_OK);
  // 16 MiB is far more than the 176400 bytes of the sound, so the chunk limit does not cut this
  // pass up and it can serve as the reference.
  const std::vector<uint8_t> whole = bytesInChunks(1u << 24);
  ASSERT_EQ(whole.size(), size_t(kFrames) * 4);
  ASSERT_EQ(SeekDecodedSource(s, 0.25), S_OK);
  const std::vector<uint8_t> sought = bytesInChunks(1u << 24);
  ASSERT_EQ(sought.size(), size_t(kFrames - 11025) * 4);
  // Chunks smaller than the start padding, than a frame (4608 bytes) or a
  // sample, one byte to either side of a frame, and the refills' half second.
  for (uint32_t chunk : {6u, 1000u, 4607u, 4608u, 4609u, 88200u}) {
    SCOPED_TRACE(chunk);
    ASSERT_EQ(SeekDecodedSource(s, 0.0), S_OK);
    EXPECT_TRUE(bytesInChunks(chunk) == whole);
    ASSERT_EQ(SeekDecodedSource(s, 0.25), S_OK);
    EXPECT_TRUE(bytesInChunks(chunk) == sought);
  }
}

TEST_F(SoundMp3TagTest, a_metadata_frame_without_a_lame_tag_is_skipped_not_played_as_silence) {
  ASSERT_EQ(LoadSoundSlot(File("info.mp3", Tagged(nullptr)).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  SoundSlot& s = SoundSlotAt(0);
  // Without a delay to go by, nothing is trimmed. The metadata frame itself is not counted, so the
  // total is that of the plain file.
  EXPECT_EQ(DecodedSourceTotalSamples(s), int64_t(m_frames) * 1152);
  ASSERT_EQ(SeekDecodedSource(s, 0.0), S_OK);
  std::vector<int16_t> got = DecodeRest(s);
  ASSERT_EQ(got.size(), m_raw.size());
  EXPECT_EQ(FirstMismatch(got, 0, m_raw, 0, got.size()), -1);
}

TEST_F(SoundMp3TagTest, id3_footers_and_junk_behind_the_tag_are_stepped_over_within_a_bound) {
  auto tag = [](uint8_t version, uint8_t flags, uint32_t body) {
    // The size is stored seven bits to a byte and leaves out the ten-byte header and footer: 300
    // is stored as 2 and 44, since 2 * 128 + 44 = 300. Bit 0x10 announces the footer, which makes
    // that whole tag 320 bytes long.
    std::vector<uint8_t> t = {'I', 'D', '3', version, 0, flags, 0, 0, uint8_t(body >> 7), uint8_t(body & 0x7F)};
    t.resize(10 + body, 0);
    if (flags & 0x10) t.insert(t.end(), {'3', 'D', 'I', version, 0, flags, 0, 0, uint8_t(body >> 7), uint8_t(body & 0x7F)});
    return t;
  };
  auto with = [&](std::vector<uint8_t> head) {
    head.insert(head.end(), m_mp3.begin(), m_mp3.end());
    return head;
  };
  std::vector<uint8_t> junk = tag(3, 0, 40);
  junk.insert(junk.end(), {'j', 'u', 'n', 'k', 0, 0, 0});
  std::vector<uint8_t> falseSync = tag(3, 0, 40);
  falseSync.insert(falseSync.end(), {0xFF, 0xFB, 0x90, 0x64, 1, 2, 3});  // a header with no frame behind it
  std::vector<uint8_t> farJunk = tag(3, 0, 40);
  // The 70000 zero bytes push the first frame past the search limit, so the file is refused
  // although its MP3 data is whole.
  farJunk.resize(farJunk.size() + 70000, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool plays;
  } cases[] = {
      {"v2.4 tag with a footer", with(tag(4, 0x10, 300)), true},
      {"v2.4 tag without one", with(tag(4, 0, 300)), true},
      {"junk behind the tag", with(junk), true},
      {"a lone frame header behind the tag", with(falseSync), true},
      {"junk beyond the search", with(farJunk), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRESULT hr = LoadSoundSlot(File("tagged.mp3", c.file).c_str(), 0, 0, 1, nullptr, 0);
    if (!c.plays) {
      EXPECT_EQ(hr, E_FAIL);
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    SoundSlot& s = SoundSlotAt(0);
    // An equal count shows that neither the junk nor the lone header was taken for a frame. The
    // first offset must then be the length of what was put in front.
    ASSERT_EQ(s.mp3->frameOffsets.size(), m_frames);
    EXPECT_EQ(s.mp3->frameOffsets[0], uint32_t(c.file.size() - m_mp3.size()));
    ASSERT_EQ(SeekDecodedSource(s, 0.0), S_OK);
    std::vector<int16_t> got = DecodeRest(s);
    EXPECT_EQ(FirstMismatch(got, 0, m_raw, 0, m_raw.size()), -1);
  }
}

TEST(Mp3InfoFrames, hostile_tags_are_read_within_the_frame) {
  std::vector<uint8_t> f(417, 0);
  f[0] = 0xFF, f[1] = 0xFB, f[2] = 0x90, f[3] = 0x64;
  std::memcpy(&f[36], "Xing", 4);
  f[43] = 0x0F;  // every optional field: the LAME tag starts 120 bytes later
  std::memcpy(&f[36 + 8 + 112], "LAME", 4);
  // Three bytes hold two 12-bit numbers, delay then padding, so all ones give 0xFFF = 4095 for
  // both.
  f[36 + 8 + 112 + 21] = 0xFF, f[36 + 8 + 112 + 22] = 0xFF, f[36 + 8 + 112 + 23] = 0xFF;
  Mp3InfoFrame info = ParseMp3InfoFrame(f.data(), uint32_t(f.size()));
  EXPECT_TRUE(info.isInfo);
  EXPECT_TRUE(info.hasGapless);
  EXPECT_EQ(info.encoderDelay, 4095u);
  EXPECT_EQ(info.padding, 4095u);
  // Cut short of the LAME fields: an info frame without them.
  info = ParseMp3InfoFrame(f.data(), 36 + 8 + 112 + 20);
  EXPECT_TRUE(info.isInfo);
  EXPECT_FALSE(info.hasGapless);
  // The four letters fill bytes 36 to 39, so a length of 39 cuts off the last one.
  EXPECT_FALSE(ParseMp3InfoFrame(f.data(), 39).isInfo);
  EXPECT_FALSE(ParseMp3InfoFrame(nullptr, 0).isInfo);
  std::memcpy(&f[36], "VBRI", 4);
  EXPECT_TRUE(ParseMp3InfoFrame(f.data(), uint32_t(f.size())).isInfo);
  std::memcpy(&f[36], "Xinh", 4);
  EXPECT_FALSE(ParseMp3InfoFrame(f.data(), uint32_t(f.size())).isInfo);
}

TEST_F(SoundMp3TagTest, a_lame_tag_claiming_more_delay_than_the_file_holds_leaves_an_empty_sound) {
  // Offset 2 is where the third frame starts, and so the byte length of the first two. They hold
  // 2304 samples, fewer than the claimed delay of 4095, and the length must come out as 0 and not
  // wrap below it.
  std::vector<uint8_t> f = sf::Mp3TagFrame(m_mp3.data(), 2, m_offsets[2], "LAME3.100", 4095, 4095);
  f.insert(f.end(), m_mp3.begin(), m_mp3.begin() + m_offsets[2]);
  HRESULT hr = LoadSoundSlot(File("short.mp3", f).c_str(), 0, 0, 1, nullptr, 0);
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(GetSoundLength(0), 0u);
  // Playing an empty sound is accepted but starts nothing.
  EXPECT_EQ(PlaySoundSlot(0, 0, 0), S_OK);
  EXPECT_FALSE(IsSoundPlaying(0));
}

}  // namespace
