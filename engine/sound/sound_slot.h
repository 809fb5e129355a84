#pragma once
// One entry of the sound slot table and the module state the slot code shares.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/buffer.h"
#include "platform/sound/riff.h"
#include "platform/sound/wave_format.h"

namespace snd {
class Device;
}
struct OggDecoderState;
struct Mp3SourceState;

// Which data of the sound a region of a streamed ring holds: bytes
// [0, split) of the region are data from `start` on; the rest continue from
// `after` when the sound looped to its start inside the region (afterValid),
// else they are silence behind the end of the sound.
struct SoundRegionMap {
  uint32_t start = 0;
  uint32_t split = 0;
  uint32_t after = 0;
  bool afterValid = false;
};

struct SoundSlot {
  SoundSlot();
  ~SoundSlot();
  SoundSlot(const SoundSlot&) = delete;
  SoundSlot& operator=(const SoundSlot&) = delete;

  snd::WaveFormat waveFormat;
  // Reader of the sound's PCM: the WAV file, a memory copy of it, the caller's
  // block or a decoded image. A memory copy or image is owned by the reader.
  snd::RiffReader dataReader;
  snd::RiffChunk dataChunk;
  snd::RiffChunk riffChunk;
  uint32_t bufferCount = 0;
  std::vector<snd::Buffer3DParams> params3D;
  std::vector<std::unique_ptr<snd::Buffer>> buffers;
  snd::BufferDesc bufferDesc;
  std::unique_ptr<OggDecoderState> oggState;
  std::unique_ptr<Mp3SourceState> mp3;
  int32_t fromWav = 0;
  uint32_t bytesRead = 0;
  int32_t loaded = 0;
  int32_t is3D = 0;
  int32_t playing = 0;
  uint32_t playFlags = 0;
  int32_t resumePending = 0;
  uint32_t totalBytes = 0;
  int32_t streamed = 0;
  int32_t nextHalf = 0;
  // Ring position where the data of a non-looping stream end, once known.
  bool endMarked = false;
  // What the two halves of a streamed ring hold (replaces counting laps, so the
  // position stays right across loop restarts and passes nobody queried).
  SoundRegionMap halves[2];
  uint32_t resumePosition = 0;
};

// The slot table; slot numbers 0..255.
SoundSlot& SoundSlotAt(int slot);
bool IsValidSoundSlot(int slot);

// The mixer the slots' buffers come from (null when the module is not started).
snd::Device* SoundDevice();
