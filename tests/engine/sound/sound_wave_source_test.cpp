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
      {"data beyond the end", with([](std::vector<uint8_t>& w) { w[40] = 0xFF; w[41] = 0xFF; })},
      {"truncated", with([](std::vector<uint8_t>& w) { w.resize(30); })},
      {"zero channels", with([](std::vector<uint8_t>& w) { w[22] = 0; })},
      {"bytes per second inconsistent", with([](std::vector<uint8_t>& w) { w[28] = 0xFF; w[31] = 0x7F; })},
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

}  // namespace
