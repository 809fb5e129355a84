// libFuzzer programs for the sound sources; the kind comes from the build.
#include "tests/fuzz/sound/sound_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSoundFile(SoundFuzzKind::SOUND_FUZZ_KIND, data, size);
  return 0;
}
