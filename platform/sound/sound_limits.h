#pragma once
// Limits of the software mixer, in one place.
#include <cstdint>

namespace snd {

// The device mixes everything to 44.1 kHz, 16-bit, stereo.
inline constexpr uint32_t kMixRate = 44100;
inline constexpr uint16_t kMixChannels = 2;
inline constexpr uint16_t kMixBits = 16;
// Frames per mixer period asked of the audio device (about 23 ms).
inline constexpr uint16_t kMixPeriodFrames = 1024;

// Frequencies a buffer may play at.
inline constexpr uint32_t kMinFrequency = 100;
inline constexpr uint32_t kMaxFrequency = 200000;
// A frequency of 0 asks for the buffer's own sampling rate.
inline constexpr uint32_t kFrequencyOriginal = 0;

// Volume in hundredths of a decibel; -10000 is silence.
inline constexpr int32_t kVolumeMin = -10000;
inline constexpr int32_t kVolumeMax = 0;
// Pan in hundredths of a decibel of attenuation on the far side.
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanRight = 10000;

// Largest secondary buffer accepted (about 16 MB, far more than one second of
// any supported format).
inline constexpr uint32_t kMaxBufferBytes = 16u << 20;

}  // namespace snd
