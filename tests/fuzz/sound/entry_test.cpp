// The fuzz entry under the ordinary build, on generated inputs (valid files and
// cut and bent copies) and on the stored seed corpus, so the fuzz programs'
// code runs in every test pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/sound/sound_fuzz_entry.h"
#include "tests/platform/sound/sound_fixtures.h"

namespace sf = soundfixtures;

namespace {

// Runs the whole file, then shortened copies, then one damaged copy at full length.
void Feed(SoundFuzzKind kind, const std::vector<uint8_t>& file) {
  FuzzSoundFile(kind, file.data(), file.size());
  // Cuts fall at 1, 4, 13, 40, 121 and so on, dense in the headers and sparse later, so a long
  // file adds few runs.
  for (size_t cut = 1; cut < file.size(); cut = cut * 3 + 1) FuzzSoundFile(kind, file.data(), cut);
  std::vector<uint8_t> bent = file;
  // XOR with a nonzero value changes each byte it touches. Offset 0 is among them, so the file's
  // first byte is damaged too.
  for (size_t i = 0; i < bent.size(); i += 97) bent[i] ^= 0x5A;
  FuzzSoundFile(kind, bent.data(), bent.size());
}

TEST(SoundFuzzEntry, generated_inputs_of_every_kind_run_without_fault) {
  // 33075 samples, one and a half seconds at this rate.
  std::vector<int16_t> tone = sf::Tone16(1, 22050, 22050 * 3 / 2);
  Feed(SoundFuzzKind::kWav, sf::Wav(snd::MakePcmFormat(1, 22050, 16), sf::Bytes(tone)));
  Feed(SoundFuzzKind::kOgg, sf::EncodeOgg(tone, 1, 22050));
  if (sf::HaveMp3Encoder()) Feed(SoundFuzzKind::kMp3, sf::EncodeMp3(tone, 1, 22050, 64000));
  // Empty input arrives as a null pointer with size zero, and the entry must take it.
  FuzzSoundFile(SoundFuzzKind::kMp3, nullptr, 0);
}

TEST(SoundFuzzEntry, the_stored_seed_corpus_runs_without_fault) {
  const struct {
    const char* folder;
    SoundFuzzKind kind;
  } kinds[] = {{"wav", SoundFuzzKind::kWav}, {"ogg", SoundFuzzKind::kOgg}, {"mp3", SoundFuzzKind::kMp3}};
  for (const auto& k : kinds) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SOUND_FUZZ_CORPUS) / k.folder)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Feed(k.kind, bytes);
      ++files;
    }
    // Without this, an empty folder would pass with nothing run.
    EXPECT_GT(files, 0u) << k.folder;
  }
}

}  // namespace
