#pragma once
// Limits and fixed values of the sound module.
#include <cstdint>

inline constexpr int kSoundSlotCount = 256;
// The streaming thread's period and the longest and shortest sleep it takes.
inline constexpr uint32_t kSoundStreamPeriodMs = 250;
// Speed and frequency limits of a slot's buffers.
inline constexpr uint32_t kSoundMinFrequency = 100;
inline constexpr uint32_t kSoundMaxFrequency = 200000;
// Volume: attenuation in hundredths of a decibel, and the level at or below
// which a slot is silent.
inline constexpr int32_t kSoundVolumeSilent = -10000;
inline constexpr float kSoundVolumeFloor = 0.004f;
// 3D buffers: distances set with every position.
inline constexpr float kSound3DMinDistance = 20.0f;
inline constexpr float kSound3DMaxDistance = 400.0f;
// The Ogg decoder is asked for at most this many bytes per call.
inline constexpr int kOggReadRequestBytes = 4096;
// Largest sound file read into memory whole (packaged or MP3) - 512 MB.
inline constexpr uint32_t kSoundMaxFileBytes = 512u << 20;
// MP3: initial frame buffer capacity, samples per frame, codec delay stated in
// the source format.
inline constexpr uint32_t kMp3FrameBufferCapacity = 1441;
inline constexpr uint32_t kMp3SamplesPerFrameMpeg1 = 1152;
inline constexpr uint32_t kMp3SamplesPerFrameMpeg2 = 576;
inline constexpr uint16_t kMp3CodecDelay = 1393;
// Header of an ID3v2 tag and length of an ID3v1 trailer.
inline constexpr uint32_t kId3v2HeaderBytes = 10;
inline constexpr uint32_t kId3v1TrailerBytes = 128;
// Panned export: gains change sixty times per second of stereo data.
inline constexpr uint32_t kPannedWaveUpdatesPerSecond = 60;
