// Ogg Vorbis sources: the memory reader, decoding into chunks, and playback.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/limits.h"
#include "engine/sound/sound_decoder_state.h"
#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "platform/media/ogg_vorbis_stream.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

// The whole stream decoded in one go, for comparison with what the chunks
// and the slot give.
std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& ogg, int* channels) {
  std::unique_ptr<media::OggVorbisStream> stream;
  std::vector<int16_t> out;
  // Success is 1 here, not 0 or S_OK. On failure the result is empty and *channels keeps the
  // caller's value.
  if (OpenOggMemory(ogg, &stream) != 1) return out;
  *channels = stream->Channels(0);
  int link = 0;
  // Read appends to out, so the loop gathers the whole stream until it returns 0 or less.
  while (stream->Read(&out, &link) > 0) {
  }
  return out;
}

TEST(OggDecoder, the_decoder_is_available) {
  EXPECT_EQ(LoadOggDecoder(nullptr), 0);
}

// Gives each test a 2.5 second stereo Ogg file together with its decoded samples. Vorbis is lossy,
// so playback is compared with m_decoded and not with m_pcm, the tone that went into the encoder.
class SoundOggTest : public SoundSystemTest {
 protected:
  void SetUp() override {
    SoundSystemTest::SetUp();
    m_pcm = sf::Tone16(2, 44100, 44100 * 5 / 2);
    m_ogg = sf::EncodeOgg(m_pcm, 2, 44100);
    ASSERT_FALSE(m_ogg.empty());
    m_decoded = DecodeAll(m_ogg, &m_channels);
    // m_channels starts at 0 and DecodeAll sets it once the stream has opened, so this also
    // catches a reference that could not be decoded.
    ASSERT_EQ(m_channels, 2);
  }
  std::vector<int16_t> m_pcm, m_decoded;
  std::vector<uint8_t> m_ogg;
  int m_channels = 0;
};

TEST_F(SoundOggTest, ogg_loads_with_its_total_length_whatever_the_case_of_its_name) {
  ASSERT_EQ(LoadSoundSlot(File("TUNE.OGG", m_ogg).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  SoundSlot& s = SoundSlotAt(0);
  EXPECT_EQ(s.fromWav, 0);
  EXPECT_EQ(s.streamed, 1);
  EXPECT_EQ(s.waveFormat.bitsPerSample, 16);
  // Two channels of two bytes for each frame: 110250 frames make 441000 bytes.
  EXPECT_EQ(s.totalBytes, 2u * 2u * uint32_t(DecodedSourceTotalSamples(s)));
  EXPECT_EQ(s.totalBytes, m_decoded.size() * 2);
  EXPECT_EQ(GetSoundLength(0), 2500u);
}

TEST_F(SoundOggTest, decoded_chunk_is_a_wav_image_of_the_requested_size) {
  SoundSlot slot;
  ASSERT_EQ(OpenOggSource(File("a.ogg", m_ogg).c_str(), slot), S_OK);
  ASSERT_TRUE(DecodeOggChunk(slot, 10003));  // not a multiple of the 4096-byte requests nor of a frame
  const std::vector<uint8_t>& image = slot.dataReader.OwnedBytes();
  // The request is cut down to whole four-byte frames, 10003 to 10000. The 46 bytes in front are
  // 12 of RIFF header, 8 + 18 of fmt chunk and 8 of data chunk header.
  ASSERT_EQ(image.size(), 46u + 10000u);
  // The sizes in the image describe this chunk, not the whole stream: the RIFF size 0x2736 is
  // 10038, or 46 + 10000 - 8, and the data size 0x2710 is 10000.
  const uint8_t head[] = {'R', 'I', 'F', 'F', 0x36, 0x27, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18, 0, 0, 0,
                          1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 18, 0, 'd', 'a', 't', 'a',
                          0x10, 0x27, 0, 0};
  EXPECT_EQ(0, std::memcmp(image.data(), head, sizeof head));
  EXPECT_EQ(0, std::memcmp(image.data() + 46, m_decoded.data(), 10000));
  EXPECT_EQ(slot.dataChunk.dataOffset, 46u);
  // At the end of the stream the chunk is short, then empty.
  ASSERT_EQ(SeekDecodedSource(slot, 2.4), S_OK);
  // About 0.1 second is left, some 17640 bytes, against a request for 176400. Running out is not a
  // failure: the call still returns true, and the caller must look at the chunk's size.
  ASSERT_TRUE(DecodeOggChunk(slot, 44100 * 4));
  EXPECT_LT(slot.dataChunk.size, 44100u * 4);
  ASSERT_TRUE(DecodeOggChunk(slot, 4096));
  EXPECT_EQ(slot.dataChunk.size, 0u);
}

TEST_F(SoundOggTest, a_stream_decoded_chunk_by_chunk_holds_no_more_than_a_chunk_and_a_read_whatever_its_length) {
  SoundSlot slot;
  ASSERT_EQ(OpenOggSource(File("a.ogg", m_ogg).c_str(), slot), S_OK);
  const uint32_t chunk = 10003;
  std::vector<uint8_t> all;
  size_t held = 0;
  // The end shows as an empty chunk, so the size has to be tested as well as the result.
  while (DecodeOggChunk(slot, chunk) && slot.dataChunk.size > 0) {
    size_t at = all.size();
    all.resize(at + slot.dataChunk.size);
    slot.dataReader.Read(all.data() + at, slot.dataChunk.size);
    held = std::max(held, slot.oggState->pending.size());
  }
  // pending is what was decoded but not yet handed out. Without this bound it could grow towards
  // the stream's full 441000 bytes.
  EXPECT_LE(held, size_t(chunk) + kOggReadRequestBytes);
  ASSERT_EQ(all.size(), m_decoded.size() * 2);
  EXPECT_EQ(0, std::memcmp(all.data(), m_decoded.data(), all.size()));
}

TEST_F(SoundOggTest, streamed_ogg_plays_the_decoded_pcm_and_seeks_by_time) {
  ASSERT_EQ(LoadSoundSlot(File("a.ogg", m_ogg).c_str(), 1, 0, 1, nullptr, 0), S_OK);
  PlaySoundSlot(1, 0, 0);
  std::vector<int16_t> out = PullUntilStopped(1, 5 * 44100);
  EXPECT_EQ(FirstMismatch(out, 0, m_decoded, 0, m_decoded.size()), -1);
  EXPECT_FALSE(IsSoundPlaying(1));
  ASSERT_EQ(SetSoundTime(1, 1000), S_OK);
  PlaySoundSlot(1, 0, 0);
  out = PullStreaming(44100);
  // One second in is sample 44100 * 2. The second pulled ends at 2.0 of 2.5 seconds, so the end of
  // the sound is not touched.
  EXPECT_EQ(FirstMismatch(out, 0, m_decoded, 44100 * 2, out.size()), -1);
}

TEST_F(SoundOggTest, corrupt_or_missing_ogg_is_refused) {
  // A hundred bytes still begin like an Ogg file but cannot hold all the Vorbis headers.
  std::vector<uint8_t> broken(m_ogg.begin(), m_ogg.begin() + 100);
  EXPECT_EQ(LoadSoundSlot(File("b.ogg", broken).c_str(), 2, 0, 1, nullptr, 0), E_FAIL);
  EXPECT_EQ(LoadSoundSlot(File("c.ogg", {1, 2, 3}).c_str(), 2, 0, 1, nullptr, 0), E_FAIL);
  EXPECT_EQ(LoadSoundSlot(PathIn("none.ogg").c_str(), 2, 0, 1, nullptr, 0), E_FAIL);
  EXPECT_EQ(SoundSlotAt(2).loaded, 0);
}

}  // namespace
