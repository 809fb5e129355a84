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
// Latest time a sequence note's voice segment may reach: a day, far beyond
// any song, so that a note of a damaged length keeps its start, end and the
// timeline ticks made from them well inside 32 bits.
inline constexpr int64_t kMaxVoiceSegmentEndMs = int64_t{24} * 60 * 60 * 1000;
// Characters that lip-sync tracks are made for.
inline constexpr int kLipSyncCharacters = 3;
// Points per second of the voice waveform.
inline constexpr uint32_t kVoicePointsPerSecond = 100;

// The shared player's ring in the mixer holds this many seconds of the file;
// the feeder looks at it every kMediaFeedIntervalMs and refills it once at
// least 1 / kMediaRefillFraction of it has been played.
inline constexpr uint32_t kMediaRingSeconds = 2;
inline constexpr int kMediaFeedIntervalMs = 20;
inline constexpr uint32_t kMediaRefillFraction = 8;

// The waveform capture keeps at most this much decoded sound (about three
// hours of 44.1 kHz stereo), and makes at most this many points.
inline constexpr uint64_t kMaxCaptureBytes = 2ull << 30;
inline constexpr int64_t kMaxWaveformPoints = int64_t(1) << 28;
// Sound formats the capture converts.
inline constexpr int kCaptureMaxChannels = 2;
inline constexpr int kCaptureMinRate = 4000;
inline constexpr int kCaptureMaxRate = 48000;
inline constexpr int kCaptureMinBits = 8;
inline constexpr int kCaptureMaxBits = 16;

// How long a movie player's event poll waits for an event.
inline constexpr int kMoviePollWaitMs = 1000;

}  // namespace korvel
