#include "tests/fuzz/sound/sound_fuzz_entry.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sound/sound_system.h"
#include "platform/sound/device.h"

namespace {

std::string Scratch(const char* ext) {
  return (std::filesystem::temp_directory_path() / ("tevora-sound-fuzz-" + std::to_string(::getpid()) + ext))
      .string();
}

void EnsureStarted() {
  static bool started = [] {
    SetSoundManualModeForTesting(true);
    return InitSoundSystem(nullptr) == S_OK;
  }();
  (void)started;
}

}  // namespace

void FuzzSoundFile(SoundFuzzKind kind, const uint8_t* data, size_t size) {
  EnsureStarted();
  const char* ext = kind == SoundFuzzKind::kOgg ? ".ogg" : kind == SoundFuzzKind::kMp3 ? ".mp3" : ".wav";
  const std::string path = Scratch(ext);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return;
  }
  if (LoadSoundSlot(path.c_str(), 0, 0, 1, nullptr, 0) == S_OK) {
    std::vector<int16_t> frames(44100 / 4 * 2);
    PlaySoundSlot(0, 0, DSBPLAY_LOOPING);
    for (int i = 0; i < 6; ++i) {
      GetSoundDeviceForTesting()->Pull(frames.data(), frames.size() / 2);
      RunSoundStreamPass();
    }
    SetSoundTime(0, 250);
    const std::string out = Scratch(".out.wav");
    SaveSoundAsWave(out.c_str(), 0);
    std::remove(out.c_str());
  }
  FreeSoundSlot(0);
  std::remove(path.c_str());
}
