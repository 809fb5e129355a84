#pragma once
// Limits of Korvel's media logic, in one place.
#include <cstddef>
#include <cstdint>

namespace korvel {

// Largest singing-sequence file read (real ones are well below a megabyte).
inline constexpr size_t kMaxSequenceFileBytes = 64u << 20;
// Ticks per quarter note that sequence note positions are counted in.
inline constexpr int kSequenceTicksPerQuarter = 480;
// Tempo assumed before a sequence's first tempo event, and for one that has none.
inline constexpr int kDefaultSequenceBpm = 120;
// Characters that lip-sync tracks are made for.
inline constexpr int kLipSyncCharacters = 3;
// Points per second of the voice waveform.
inline constexpr uint32_t kVoicePointsPerSecond = 100;

}  // namespace korvel
