// Decoding speed of the Ogg Vorbis and MP3 sources: a 30-second stereo tone is
// encoded, loaded into a slot and decoded chunk by chunk (half a second each, as
// the refills ask) to its end. Prints the speed as a multiple of real time.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "tests/platform/sound/sound_fixtures.h"

namespace {

void Run(const char* name, const std::vector<uint8_t>& file, double seconds) {
  if (file.empty()) {
    std::printf("%s: no encoder, skipped\n", name);
    return;
  }
  auto path = std::filesystem::temp_directory_path() / (std::string("tevora-bench.") + name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  SoundSlot slot;
  auto start = std::chrono::steady_clock::now();
  HRESULT hr = std::string(name) == "ogg" ? OpenOggSource(path.c_str(), slot) : OpenMp3Source(path.c_str(), slot);
  size_t bytes = 0;
  while (hr == S_OK && DecodeSourceChunk(slot, 88200) && slot.dataChunk.size > 0) bytes += slot.dataChunk.size;
  double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove(path);
  std::printf("%s: %.1f s of audio (%zu PCM bytes) decoded in %.3f s = %.0f x real time\n", name, seconds, bytes,
              spent, seconds / spent);
}

}  // namespace

int main() {
  const double seconds = 30;
  std::vector<int16_t> pcm = soundfixtures::Tone16(2, 44100, uint32_t(44100 * seconds));
  Run("ogg", soundfixtures::EncodeOgg(pcm, 2, 44100), seconds);
  Run("mp3", soundfixtures::EncodeMp3(pcm, 2, 44100), seconds);
  return 0;
}
