// WAV parsing through the slot loader: accepted layouts and refused files.
#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

const snd::WaveFormat kMono = snd::MakePcmFormat(1, 8000, 16);

using SoundWaveSourceTest = SoundSystemTest;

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
  EXPECT_EQ(CloseWaveReader(slot), E_FAIL);
}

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadSoundSlot(File("bad.wav", c.file).c_str(), 0, 0, 1, nullptr, 0), E_FAIL);
    EXPECT_EQ(SoundSlotAt(0).loaded, 0);
    EXPECT_TRUE(SoundSlotAt(0).buffers.empty());
    EXPECT_EQ(GetSoundLength(0), 0u);
  }
  EXPECT_EQ(LoadSoundSlot(File("bad.wav", {}).c_str(), 0, 0, 1, nullptr, 0), E_FAIL);
  EXPECT_EQ(LoadSoundSlot((m_dir.Path() / "missing.wav").c_str(), 0, 0, 1, nullptr, 0), E_FAIL);
}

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
    if (c.riffSize) put32(4, c.riffSize);
    if (c.dataSize) put32(40, c.dataSize);
    w.resize(44 + c.keep);
    ASSERT_EQ(LoadSoundSlot(File("cut.wav", w).c_str(), 0, 0, 1, nullptr, 0), S_OK);
    EXPECT_EQ(SoundSlotAt(0).totalBytes, c.bytes);
    EXPECT_EQ(GetSoundLength(0), c.bytes / 32u);  // 32 bytes per millisecond
  }
}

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
