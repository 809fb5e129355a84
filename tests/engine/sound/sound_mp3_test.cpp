// MP3 sources: frame headers, tags, hostile files and playback.
#include <cmath>
#include <cstring>

#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

// The expected lengths follow from the other columns: samples per frame times bytes per second,
// divided by the sampling rate and rounded down. The first row gives 1152 * 16000 / 44100 = 417.9,
// so 417; the second, with MPEG-2's 576 samples, gives 576 * 10000 / 22050 = 261.2, so 261. The
// padding bit adds one byte, which makes 418 of the same 417.
TEST(MpegFrameHeader, layer_three_headers_give_their_frame_length_and_format) {
  const struct {
    uint8_t h[4];
    // The parser hands the frame length back through its HRESULT, so a positive byte count means
    // success and a negative code such as E_FAIL means refusal.
    HRESULT length;
    uint16_t channels;
    uint32_t rate, bytesPerSec, flags;
  } cases[] = {
      {{0xFF, 0xFB, 0x90, 0x64}, 417, 2, 44100, 16000, MPEGLAYER3_FLAG_PADDING_OFF},
      {{0xFF, 0xF3, 0x90, 0xC4}, 261, 1, 22050, 10000, MPEGLAYER3_FLAG_PADDING_OFF},
      {{0xFF, 0xFB, 0x92, 0x64}, 418, 2, 44100, 16000, MPEGLAYER3_FLAG_PADDING_ON},
      {{0xFF, 0xFB, 0xE4, 0x00}, 960, 2, 48000, 40000, MPEGLAYER3_FLAG_PADDING_OFF},
      // MPEG-2.5: MPEG-2's bit rates and frame size at half its sampling rates.
      {{0xFF, 0xE3, 0x90, 0x64}, 522, 2, 11025, 10000, MPEGLAYER3_FLAG_PADDING_OFF},
      {{0xFF, 0xE3, 0x18, 0xC4}, 72, 1, 8000, 1000, MPEGLAYER3_FLAG_PADDING_OFF},
  };
  for (const auto& c : cases) {
    Mpeg3WaveFormat f;
    ASSERT_EQ(ParseMpegFrameHeader(c.h, &f), c.length);
    EXPECT_EQ(f.wfx.formatTag, 0x55);
    EXPECT_EQ(f.wfx.channels, c.channels);
    EXPECT_EQ(f.wfx.samplesPerSec, c.rate);
    EXPECT_EQ(f.wfx.avgBytesPerSec, c.bytesPerSec);
    EXPECT_EQ(f.wfx.blockAlign, 1);
    EXPECT_EQ(f.wfx.extraSize, 12);
    EXPECT_EQ(f.wID, MPEGLAYER3_ID_MPEG);
    EXPECT_EQ(f.fdwFlags, c.flags);
    EXPECT_EQ(f.nBlockSize, uint16_t(c.length));
    EXPECT_EQ(f.nFramesPerBlock, 1);
    EXPECT_EQ(f.nCodecDelay, 1393);
  }
  const uint8_t refused[][4] = {
      {0xFE, 0xFB, 0x90, 0x64},  // no sync
      {0xFF, 0x1B, 0x90, 0x64},  // sync bits missing in byte 1
      {0xFF, 0xEB, 0x90, 0x64},  // reserved version
      {0xFF, 0xFD, 0x90, 0x64},  // layer II
      {0xFF, 0xFB, 0x9C, 0x64},  // reserved sampling rate
  };
  // The format pointer may be null when just the length or the verdict is wanted.
  for (const auto& h : refused) EXPECT_EQ(ParseMpegFrameHeader(h, nullptr), E_FAIL);
  // Bit-rate indexes 0 and 15 give lengths the frame walk refuses.
  const uint8_t free[4] = {0xFF, 0xFB, 0x00, 0x64}, bad[4] = {0xFF, 0xFB, 0xF2, 0x64};
  // Four bytes is the size of the header itself, so a walk that stepped by a smaller length could
  // stand still or go backwards.
  EXPECT_LT(ParseMpegFrameHeader(free, nullptr), 4);
  EXPECT_LT(ParseMpegFrameHeader(bad, nullptr), 4);
}

TEST(MpegAudio, id3_tags_place_the_audio) {
  // The last four bytes hold the tag size at seven bits each: 0x02 * 128 + 0x01 = 257. The
  // ten-byte tag header is not included in it, so the audio starts at 267.
  uint8_t head[10] = {'I', 'D', '3', 3, 0, 0, 0x00, 0x00, 0x02, 0x01};
  uint8_t tail[128] = {'T', 'A', 'G'};
  uint32_t start = 0, length = 0;
  // The function sees just the first 10 and last 128 bytes plus the file size, so no 5000-byte
  // file has to exist here.
  ASSERT_TRUE(FindMpegAudio(head, 10, tail, 128, 5000, &start, &length));
  EXPECT_EQ(start, 267u);
  // The TAG trailer is present in this call too, yet its 128 bytes stay in the length: it is left
  // out when there is no ID3v2 tag in front, as the next case shows.
  EXPECT_EQ(length, 5000u - 267u);
  head[0] = 0xFF;  // no ID3v2: the ID3v1 trailer is left out
  ASSERT_TRUE(FindMpegAudio(head, 10, tail, 128, 5000, &start, &length));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(length, 5000u - 128u);
  tail[0] = 'X';
  ASSERT_TRUE(FindMpegAudio(head, 10, tail, 128, 5000, &start, &length));
  EXPECT_EQ(length, 5000u);
  // Four times 0x7F is the largest size the field can state, 268435455 bytes.
  uint8_t big[10] = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
  EXPECT_FALSE(FindMpegAudio(big, 10, tail, 128, 5000, &start, &length));  // tag larger than the file
}

class SoundMp3Test : public SoundSystemTest {};

// Builds a run of equal frames: the header h, then zeros up to frameBytes. frameBytes must be at
// least 4, or the resize would cut into the header just added; with exactly 4 the headers stand
// back to back.
std::vector<uint8_t> Repeat(const uint8_t (&h)[4], size_t frames, size_t frameBytes) {
  std::vector<uint8_t> v;
  for (size_t i = 0; i < frames; ++i) {
    v.insert(v.end(), h, h + 4);
    v.resize(v.size() + frameBytes - 4, 0);
  }
  return v;
}

// Each file must end in E_FAIL and leave slot 0 unloaded. The dangerous ones are those whose
// headers look valid but give no usable length, since a search that trusted such a length would
// never reach the end of the file.
TEST_F(SoundMp3Test, hostile_mp3_files_are_refused_without_hanging) {
  const uint8_t good[4] = {0xFF, 0xFB, 0x90, 0x64};
  const uint8_t freeFormat[4] = {0xFF, 0xFB, 0x00, 0x64};
  const uint8_t forbidden[4] = {0xFF, 0xFB, 0xF0, 0x64};
  std::vector<uint8_t> oversizedTag = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
  // The bytes behind the tag header are all 0xFF, so they resemble the start of a frame sync
  // should the search go on past the impossible tag size.
  oversizedTag.resize(600, 0xFF);
  // A tag size of 0 puts the start of the audio at byte 10, which is also the end of the file.
  std::vector<uint8_t> tagOnly = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> truncated = Repeat(good, 1, 417);
  // The header promises 417 bytes but 100 are left.
  truncated.resize(100);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"oversized ID3 tag", oversizedTag},
      {"ID3 tag and nothing else", tagOnly},
      {"bit-rate index 0", Repeat(freeFormat, 50, 4)},
      {"bit-rate index 15", Repeat(forbidden, 50, 4)},
      {"first frame truncated", truncated},
      {"not MPEG", std::vector<uint8_t>(5000, 0x55)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadSoundSlot(File("bad.mp3", c.file).c_str(), 0, 0, 1, nullptr, 0), E_FAIL);
    EXPECT_EQ(SoundSlotAt(0).loaded, 0);
  }
}

TEST_F(SoundMp3Test, junk_between_frames_is_stepped_over) {
  if (!sf::HaveMp3Encoder()) GTEST_SKIP() << "no MP3 encoder in this FFmpeg";
  std::vector<int16_t> pcm = sf::Tone16(2, 44100, 44100);
  std::vector<uint8_t> mp3 = sf::EncodeMp3(pcm, 2, 44100);
  std::vector<uint8_t> dirty(mp3.begin(), mp3.begin() + 417 * 3);
  // The junk begins with a complete header of bit-rate index 0, followed by broken sync patterns.
  // Its closing 0xFF 0xFB runs straight into the next bytes of the real stream, so the search must
  // not swallow them as part of a false header.
  const uint8_t junk[] = {0xFF, 0xFB, 0x00, 0x64, 0xFF, 0xFF, 0x00, 0xFF, 0xFB};
  dirty.insert(dirty.end(), junk, junk + sizeof junk);
  dirty.insert(dirty.end(), mp3.begin() + 417 * 3, mp3.end());
  SoundSlot clean, withJunk;
  ASSERT_EQ(OpenMp3Source(File("c.mp3", mp3).c_str(), clean), S_OK);
  ASSERT_EQ(OpenMp3Source(File("d.mp3", dirty).c_str(), withJunk), S_OK);
  // Equal totals show that the junk was neither counted as a frame nor cost a real one.
  EXPECT_EQ(DecodedSourceTotalSamples(withJunk), DecodedSourceTotalSamples(clean));
}

// Root mean square of n samples from index from; both count single samples, not stereo frames. The
// sum is always divided by n, so a vector that ends early reads as quieter, and n must not be 0.
double Rms(const std::vector<int16_t>& v, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n && i < v.size(); ++i) sum += double(v[i]) * v[i];
  return std::sqrt(sum / double(n));
}

TEST_F(SoundMp3Test, mpeg_2_5_files_of_8_to_12_khz_load_and_play_their_length) {
  if (!sf::HaveMp3Encoder()) GTEST_SKIP() << "no MP3 encoder in this FFmpeg";
  for (uint32_t rate : {8000u, 11025u, 12000u}) {
    SCOPED_TRACE(rate);
    const uint32_t frames = rate * 2;
    std::vector<int16_t> pcm = sf::Tone16(1, rate, frames);
    std::vector<uint8_t> mp3 = sf::EncodeMp3(pcm, 1, rate);
    ASSERT_FALSE(mp3.empty());
    // These two bits of the second byte are the MPEG version, and 0 is MPEG-2.5: 0xE3 gives 0,
    // while MPEG-1's 0xFB gives 3. The check needs the encoder's output to begin directly with a
    // frame.
    ASSERT_EQ((mp3[1] >> 3) & 3, 0) << "the encoder wrote MPEG-2.5 frames";
    ASSERT_EQ(LoadSoundSlot(File("low.mp3", mp3).c_str(), 2, 0, 1, nullptr, 0), S_OK);
    SoundSlot& s = SoundSlotAt(2);
    EXPECT_EQ(s.waveFormat.samplesPerSec, rate);
    const int64_t total = DecodedSourceTotalSamples(s);
    EXPECT_GE(total, int64_t(frames));
    // An MPEG-2.5 frame holds 576 samples, so the codec may add less than three frames. At 8000 Hz
    // that is 1728 samples or 216 ms, which is why the length below is allowed 250 ms.
    EXPECT_LT(total, int64_t(frames) + 3 * 576);
    EXPECT_NEAR(double(GetSoundLength(2)), 2000.0, 250.0);
  }
}

TEST_F(SoundMp3Test, mp3_slot_streams_its_whole_decoded_length_and_seeks) {
  if (!sf::HaveMp3Encoder()) GTEST_SKIP() << "no MP3 encoder in this FFmpeg";
  const uint32_t frames = 44100 * 5 / 2;
  std::vector<int16_t> pcm = sf::Tone16(2, 44100, frames);
  std::vector<uint8_t> mp3 = sf::EncodeMp3(pcm, 2, 44100);
  ASSERT_FALSE(mp3.empty());
  // Behind an ID3v2 tag and in a name with capitals.
  std::vector<uint8_t> file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x02, 0x01};
  // Ten bytes of tag header and the 257 bytes its size field states.
  file.resize(267, 0);
  file.insert(file.end(), mp3.begin(), mp3.end());
  ASSERT_EQ(LoadSoundSlot(File("Song.MP3", file).c_str(), 3, 0, 1, nullptr, 0), S_OK);
  SoundSlot& s = SoundSlotAt(3);
  EXPECT_EQ(s.streamed, 1);
  EXPECT_EQ(s.fromWav, 0);
  int64_t total = DecodedSourceTotalSamples(s);
  // The total counts stereo frames, each of two 16-bit samples, hence four bytes apiece.
  EXPECT_EQ(s.totalBytes, uint32_t(total * 4));
  // The decoder's length exceeds the source by the encoder's delay and padding.
  EXPECT_GE(total, int64_t(frames));
  EXPECT_LT(total, int64_t(frames) + 3 * 1152);
  PlaySoundSlot(3, 0, 0);
  // The limit of five seconds is twice the length of the sound, so a slot that fails to stop shows
  // up below as still playing or as too long.
  std::vector<int16_t> out = PullUntilStopped(3, 5 * 44100);
  EXPECT_FALSE(IsSoundPlaying(3));
  // It played its whole length and then stopped: the last quarter second
  // pulled holds the end.
  size_t played = out.size() / 2;
  EXPECT_GE(played, size_t(total));
  EXPECT_LT(played, size_t(total) + 44100 / 4);
  // Real sound, not silence: about as loud as the tone.
  EXPECT_NEAR(Rms(out, 44100, 44100), Rms(pcm, 44100, 44100), Rms(pcm, 44100, 44100) * 0.1);
  ASSERT_EQ(SetSoundTime(3, 1000), S_OK);
  uint32_t ms = 0;
  GetSoundPosition(3, &ms);
  EXPECT_EQ(ms, 1000u);
  PlaySoundSlot(3, 0, 0);
  std::vector<int16_t> after = PullStreaming(44100 / 2);
  // The same stretch as the first pass played one second in.
  double diff = 0;
  // One second of stereo is 44100 * 2 samples into the first pass. The mean difference is bounded
  // instead of demanding equal samples, because MP3 frames draw on the ones before them and
  // decoding from a seek need not match bit for bit.
  for (size_t i = 0; i < after.size(); ++i) diff += std::fabs(double(after[i]) - out[44100 * 2 + i]);
  EXPECT_LT(diff / double(after.size()), 50.0);
}

}  // namespace
