// Truncated and corrupted sound files of every kind load, play, seek and
// export without fault (or are refused); under the sanitizer build this also
// shows that nothing reads outside a buffer.
#include <random>

#include "engine/sound/sound_slot.h"
#include "tests/engine/sound/sound_test_env.h"

namespace sf = soundfixtures;

namespace {

class SoundHostileTest : public SoundSystemTest {
 protected:
  // Every cut and a fixed set of byte changes of the file go through a load,
  // some playback, a seek and an export.
  void Sweep(const std::string& name, const std::vector<uint8_t>& file) {
    ASSERT_FALSE(file.empty());
    std::vector<std::vector<uint8_t>> inputs;
    for (size_t cut : {size_t(0), size_t(1), size_t(4), size_t(11), size_t(12), size_t(20), size_t(44),
                       size_t(45), size_t(100), size_t(300), size_t(1000), file.size() / 2, file.size() - 1}) {
      if (cut < file.size()) inputs.emplace_back(file.begin(), file.begin() + long(cut));
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 24; ++i) {
      std::vector<uint8_t> v = file;
      for (int k = 0; k < 4; ++k) {
        // Mostly in the headers, where sizes and counts live.
        size_t at = (k % 2 ? rng() % v.size() : rng() % std::min<size_t>(v.size(), 96));
        v[at] = uint8_t(rng());
      }
      inputs.push_back(std::move(v));
    }
    std::string out = PathIn("out.wav");
    int loaded = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
      SCOPED_TRACE(name + " input " + std::to_string(i));
      HRESULT hr = LoadSoundSlot(File(name, inputs[i]).c_str(), 0, 0, 1, nullptr, 0);
      ASSERT_TRUE(hr == S_OK || hr == E_FAIL);
      if (hr != S_OK) {
        EXPECT_EQ(SoundSlotAt(0).loaded, 0);
        continue;
      }
      ++loaded;
      PlaySoundSlot(0, 0, DSBPLAY_LOOPING);
      PullStreaming(44100 * 3 / 2);
      SetSoundTime(0, 500);
      PullStreaming(44100 / 4);
      SaveSoundAsWave(out.c_str(), 0);
      FreeSoundSlot(0);
    }
    EXPECT_GT(loaded, 0);  // the sweep reached the playback code too
  }
};

TEST_F(SoundHostileTest, damaged_wav_files_are_played_or_refused_without_fault) {
  std::vector<uint8_t> pcm = sf::Bytes(sf::Tone16(2, 44100, 44100 * 2));
  sf::WavLayout layout;
  layout.listBeforeData = true;
  Sweep("h.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 16), pcm, layout));
}

TEST_F(SoundHostileTest, damaged_ogg_files_are_played_or_refused_without_fault) {
  Sweep("h.ogg", sf::EncodeOgg(sf::Tone16(2, 44100, 44100 * 3 / 2), 2, 44100));
}

TEST_F(SoundHostileTest, damaged_mp3_files_are_played_or_refused_without_fault) {
  if (!sf::HaveMp3Encoder()) GTEST_SKIP() << "no MP3 encoder in this FFmpeg";
  std::vector<uint8_t> mp3 = sf::EncodeMp3(sf::Tone16(2, 44100, 44100 * 3 / 2), 2, 44100);
  std::vector<uint8_t> tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
  tagged.resize(30, 0);
  tagged.insert(tagged.end(), mp3.begin(), mp3.end());
  Sweep("h.mp3", tagged);
}

}  // namespace
