// WAV parsing through the slot loader: accepted layouts and refused files.
#include <algorithm>
#include <cstring>

#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

const snd::WaveFormat kMono = snd::MakePcmFormat(1, 8000, 16);

using SoundWaveSourceTest = SoundSystemTest;

// The chunks have to be found by their headers, not at fixed offsets: a fact chunk precedes the
// format, a LIST chunk precedes the data, and the format chunk has 18 bytes instead of 16.
TEST_F(SoundWaveSourceTest, parse_finds_format_and_data_behind_other_chunks) {
  std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6};
  sf::WavLayout layout;
  layout.fmtSize = 18;
  layout.listBeforeData = true;
  layout.factBeforeFmt = true;
  std::vector<uint8_t> wav = sf::Wav(kMono, data, layout);
  SoundSlot slot;
  ASSERT_EQ(OpenWaveMemory(wav.data(), uint32_t(wav.size()), slot), S_OK);
  EXPECT_EQ(slot.waveFormat.channels, 1);
  EXPECT_EQ(slot.waveFormat.samplesPerSec, 8000u);
  EXPECT_EQ(slot.waveFormat.extraSize, 0);
  EXPECT_EQ(slot.dataChunk.size, 6u);
  EXPECT_EQ(slot.dataReader.Tell(), slot.dataChunk.dataOffset);
  EXPECT_EQ(slot.fromWav, 1);
  EXPECT_EQ(CloseWaveReader(slot), S_OK);
  // A second close must report failure, since the slot's reader is closed already.
  EXPECT_EQ(CloseWaveReader(slot), E_FAIL);
}

// The patched cases start from a valid 48-byte file with a 16-byte format chunk. Its offsets are 8
// for the form type, 16 format size, 22 channels, 28 bytes per second, 32 block align, 34 bits per
// sample, 36 data tag, 40 data size and 44 the samples.
TEST_F(SoundWaveSourceTest, unusable_files_are_refused_and_leave_the_slot_empty) {
  std::vector<uint8_t> pcm = {0, 0, 1, 0};
  auto with = [&](auto change) {
    std::vector<uint8_t> w = sf::Wav(kMono, pcm);
    change(w);
    return w;
  };
  sf::WavLayout compressed;
  compressed.formatTag = 0x55;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"not RIFF", with([](std::vector<uint8_t>& w) { w[0] = 'X'; })},
      {"not WAVE", with([](std::vector<uint8_t>& w) { w[8] = 'X'; })},
      {"compressed", sf::Wav(kMono, pcm, compressed)},
      {"fmt of 14 bytes", with([](std::vector<uint8_t>& w) { w[16] = 14; })},
      {"no data chunk", with([](std::vector<uint8_t>& w) { w[36] = 'x'; })},
      {"data beyond the end with no frame there", with([](std::vector<uint8_t>& w) {
         // The size becomes 65535 while one data byte stays in the file, half of a 2-byte frame.
         // With whole frames left such a file loads, as the test of cut files below shows.
         w[40] = 0xFF;
         w[41] = 0xFF;
         w.resize(45);
       })},
      {"truncated", with([](std::vector<uint8_t>& w) { w.resize(30); })},
      {"zero channels", with([](std::vector<uint8_t>& w) { w[22] = 0; })},
      {"eight channels of 16 bits", with([](std::vector<uint8_t>& w) { w[22] = 8; })},
      {"block align beyond 16 bits", with([](std::vector<uint8_t>& w) { w[22] = 0xFF; w[23] = 0xFF; w[34] = 0xF8; w[35] = 0xFF; })},
      {"three channels", with([](std::vector<uint8_t>& w) { w[22] = 3; w[32] = 6; w[28] = 0x80; w[29] = 0xBB; })},
  };
  // Two cases need their numbers: 65535 channels of 65528 bits would take 536797185 bytes a frame,
  // far beyond a 16-bit block align. The three-channel file has a matching block align of 6 and
  // 48000 bytes per second, so it is the channel count that is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadSoundSlot(File("bad.wav", c.file).c_str(), 0, 0, 1, nullptr, 0), E_FAIL);
    EXPECT_EQ(SoundSlotAt(0).loaded, 0);
    EXPECT_TRUE(SoundSlotAt(0).buffers.empty());
    EXPECT_EQ(GetSoundLength(0), 0u);
  }
  EXPECT_EQ(LoadSoundSlot(File("bad.wav", {}).c_str(), 0, 0, 1, nullptr, 0), E_FAIL);
  EXPECT_EQ(LoadSoundSlot(PathIn("missing.wav").c_str(), 0, 0, 1, nullptr, 0), E_FAIL);
}

// At 16 bytes per millisecond the file on disk lasts 1000 ms and the block 50 ms, so the length
// tells which of them was read.
TEST_F(SoundWaveSourceTest, a_wav_name_with_a_memory_block_reads_the_block) {
  std::vector<uint8_t> onDisk = sf::Wav(kMono, std::vector<uint8_t>(16000, 0));      // one second
  std::vector<uint8_t> inMemory = sf::Wav(kMono, std::vector<uint8_t>(800, 0));      // 50 ms
  std::string path = File("x.wav", onDisk);
  ASSERT_EQ(LoadSoundSlot(path.c_str(), 0, 0, 1, inMemory.data(), uint32_t(inMemory.size())), S_OK);
  EXPECT_EQ(GetSoundLength(0), 50u);
}

TEST_F(SoundWaveSourceTest, a_data_chunk_past_the_end_of_the_file_plays_the_whole_frames_there) {
  const snd::WaveFormat stereo = snd::MakePcmFormat(2, 8000, 16);
  std::vector<uint8_t> pcm(4000, 7);  // 1,000 frames
  struct Case {
    const char* name;
    uint32_t riffSize, dataSize;
    size_t keep;  // bytes of the data chunk left in the file
    // What the slot must keep: whole 4-byte frames, so 2003 bytes give 500 frames or 2000 bytes.
    uint32_t bytes;
  } cases[] = {
      {"interrupted recording", 0, 0, 2003, 2000},  // sizes as written, data cut with half a frame
      {"written to a pipe", 0xFFFFFFFF, 0xFFFFFFFF, 4000, 4000},
      {"sizes of a longer file", 40000, 39964, 4000, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> w = sf::Wav(stereo, pcm);
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) w[at + i] = uint8_t(v >> (8 * i));
    };
    // A zero leaves the field as written for all 4000 data bytes, so that cutting the file below
    // makes it claim too much.
    if (c.riffSize) put32(4, c.riffSize);
    if (c.dataSize) put32(40, c.dataSize);
    w.resize(44 + c.keep);
    ASSERT_EQ(LoadSoundSlot(File("cut.wav", w).c_str(), 0, 0, 1, nullptr, 0), S_OK);
    EXPECT_EQ(SoundSlotAt(0).totalBytes, c.bytes);
    // The division drops the fraction: 2000 bytes are 62.5 ms and read as 62.
    EXPECT_EQ(GetSoundLength(0), c.bytes / 32u);  // 32 bytes per millisecond
  }
}

// Block align and bytes per second follow from the other fields: 2 x 16 / 8 = 4 and 22050 x 4 =
// 88200. Taking the file's values instead would spoil the length: 88200 bytes at 44100 a second
// would read as 2000 ms, not 1000.
TEST_F(SoundWaveSourceTest, pcm_with_wrong_block_align_or_bytes_per_second_plays_with_the_fields_computed) {
  const snd::WaveFormat stereo = snd::MakePcmFormat(2, 22050, 16);
  std::vector<uint8_t> pcm(88200, 0);  // one second
  auto put = [](std::vector<uint8_t>& w, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w[at + i] = uint8_t(v >> (8 * i));
  };
  struct Case {
    const char* name;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
  } cases[] = {
      {"bytes per second of mono", 44100, 4},
      {"block align of mono", 88200, 2},
      {"both zero", 0, 0},
      {"both huge", 0xFFFFFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> w = sf::Wav(stereo, pcm);
    put(w, 28, c.bytesPerSecond, 4);
    put(w, 32, c.blockAlign, 2);
    ASSERT_EQ(LoadSoundSlot(File("fields.wav", w).c_str(), 0, 0, 1, nullptr, 0), S_OK);
    EXPECT_EQ(SoundSlotAt(0).waveFormat.blockAlign, 4);
    EXPECT_EQ(SoundSlotAt(0).waveFormat.avgBytesPerSec, 88200u);
    EXPECT_EQ(GetSoundLength(0), 1000u);
  }
}

// Playing succeeds, yet the slot must not count as playing afterwards. Looping is tried as well
// because a loop over zero bytes could never advance.
TEST_F(SoundWaveSourceTest, a_wav_with_an_empty_data_chunk_starts_and_ends_at_once) {
  std::vector<uint8_t> w = sf::Wav(kMono, {});
  for (uint32_t flags : {0u, uint32_t(DSBPLAY_LOOPING)}) {
    ASSERT_EQ(LoadSoundSlot(File("empty.wav", w).c_str(), 0, 0, 1, nullptr, 0), S_OK);
    EXPECT_EQ(GetSoundLength(0), 0u);
    EXPECT_EQ(PlaySoundSlot(0, 0, flags), S_OK);
    EXPECT_FALSE(IsSoundPlaying(0));
    EXPECT_FALSE(GetSoundPlayingFlag(0));
    Pull(4410);
    EXPECT_FALSE(IsSoundPlaying(0));
  }
}

}  // namespace

namespace {

// A WAV of the given format tag and depth; extensible files carry the tag as
// their sub-format in a 40-byte "fmt " chunk.
std::vector<uint8_t> WavOf(uint16_t tag, uint16_t bits, bool extensible, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> w;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w.push_back(uint8_t(v >> (8 * i)));
  };
  auto tag4 = [&](const char* t) {
    for (int i = 0; i < 4; ++i) w.push_back(uint8_t(t[i]));
  };
  const uint32_t fmtSize = extensible ? 40 : 16;
  tag4("RIFF");
  // The RIFF size counts what follows it: 36 bytes plus the data for a plain file, 60 plus the
  // data for an extensible one. No pad byte is written, so callers pass an even number of data
  // bytes.
  put(uint32_t(4 + 8 + fmtSize + 8 + data.size()), 4);
  tag4("WAVE");
  tag4("fmt ");
  put(fmtSize, 4);
  put(extensible ? 0xFFFE : tag, 2);
  put(1, 2);                       // mono
  put(8000, 4);
  put(8000u * bits / 8, 4);
  put(bits / 8, 2);
  put(bits, 2);
  if (extensible) {
    // The extension is 2 bytes of valid bits, 4 of channel mask and 16 of GUID. With this 2-byte
    // size and the 16 plain bytes that makes 40.
    put(22, 2);
    put(bits, 2);                  // valid bits
    put(4, 4);                     // channel mask: front centre
    put(tag, 2);                   // the sub-format GUID's leading tag ...
    const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    for (uint8_t b : rest) w.push_back(b);  // ... and the rest of it
  }
  tag4("data");
  put(uint32_t(data.size()), 4);
  for (uint8_t b : data) w.push_back(b);
  return w;
}

std::vector<uint8_t> Samples(uint16_t tag, uint16_t bits, const std::vector<double>& values) {
  std::vector<uint8_t> out;
  for (double v : values) {
    uint64_t raw = 0;
    if (tag == snd::kFormatIeeeFloat && bits == 32) {
      float f = float(v);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      raw = u;
    } else if (tag == snd::kFormatIeeeFloat) {
      std::memcpy(&raw, &v, 8);
    } else {
      // The clamp keeps 1.5 inside the depth: at 16 bits it becomes 32767, while -1.0 becomes
      // -32768. Floats skip this, so 1.5 reaches the file as it is and the reader has to limit it.
      const double scale = double(int64_t(1) << (bits - 1));
      raw = uint64_t(int64_t(std::clamp(v * scale, -scale, scale - 1)));
    }
    // Negative values are sign-extended in raw, so the low bytes alone keep their two's complement
    // form: -0.25 at 24 bits is -2097152, stored as 00 00 E0.
    for (int i = 0; i < bits / 8; ++i) out.push_back(uint8_t(raw >> (8 * i)));
  }
  return out;
}

// The converted samples are expected as value x 32767, rounded and limited: 0.5 gives 16383.5, so
// 16384, and -1.0 gives -32767. The extensible 16-bit file has the right width already, so its
// -32768 has to come through unchanged.
TEST_F(SoundWaveSourceTest, wav_files_of_wider_or_float_samples_or_the_extensible_format_read_as_16_bit_pcm) {
  const std::vector<double> values = {0.5, -0.25, 1.5, -1.0};
  const struct {
    const char* name;
    uint16_t tag, bits;
    bool extensible;
    std::vector<int16_t> expected;
  } cases[] = {
      {"extensible 16-bit PCM", snd::kFormatPcm, 16, true, {16384, -8192, 32767, -32768}},
      {"24-bit PCM", snd::kFormatPcm, 24, false, {16384, -8192, 32767, -32767}},
      {"extensible 24-bit PCM", snd::kFormatPcm, 24, true, {16384, -8192, 32767, -32767}},
      {"32-bit PCM", snd::kFormatPcm, 32, false, {16384, -8192, 32767, -32767}},
      {"32-bit float", snd::kFormatIeeeFloat, 32, false, {16384, -8192, 32767, -32767}},
      {"extensible 32-bit float", snd::kFormatIeeeFloat, 32, true, {16384, -8192, 32767, -32767}},
      {"64-bit float", snd::kFormatIeeeFloat, 64, false, {16384, -8192, 32767, -32767}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> wav = WavOf(c.tag, c.bits, c.extensible, Samples(c.tag, c.bits, values));
    SoundSlot slot;
    ASSERT_EQ(OpenWaveMemory(wav.data(), uint32_t(wav.size()), slot), S_OK);
    EXPECT_EQ(slot.waveFormat.formatTag, snd::kFormatPcm);
    EXPECT_EQ(slot.waveFormat.bitsPerSample, 16);
    EXPECT_EQ(slot.waveFormat.samplesPerSec, 8000u);
    // Four samples of 2 bytes: the chunk describes the converted data, not that of the file, which
    // takes up to 32 bytes.
    ASSERT_EQ(slot.dataChunk.size, 8u);
    std::vector<int16_t> got(4);
    ASSERT_TRUE(slot.dataReader.Seek(slot.dataChunk.dataOffset));
    ASSERT_EQ(slot.dataReader.Read(got.data(), 8), 8u);
    EXPECT_EQ(got, c.expected);
    // And through the loader, as a sound event plays it.
    ASSERT_EQ(LoadSoundSlot(File("wide.wav", wav).c_str(), 0, 0, 1, nullptr, 0), S_OK);
    EXPECT_EQ(SoundSlotAt(0).loaded, 1);
  }
}

}  // namespace
