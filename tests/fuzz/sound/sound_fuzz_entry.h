#pragma once
// One fuzz input through a sound slot: loaded as a WAV, Ogg or MP3 file, then
// played (streamed), sought and exported when it loads.
#include <cstddef>
#include <cstdint>

enum class SoundFuzzKind { kWav, kOgg, kMp3 };

void FuzzSoundFile(SoundFuzzKind kind, const uint8_t* data, size_t size);
