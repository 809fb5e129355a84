#pragma once
// A secondary sound buffer of the software mixer: a block of PCM (8-bit unsigned
// or 16-bit signed, one or two channels, any rate) with its own play cursor,
// volume, pan, frequency and 3D position. Duplicates share the sound memory and
// keep their own cursor and controls. Each group of duplicates has one short lock
// that the mixer takes while it mixes them; nothing here takes an engine lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/wave_format.h"

namespace snd {

enum class Status { kOk, kInvalidParam, kControlUnavailable, kFailed };

// Buffer capabilities asked for at creation.
enum BufferCaps : uint32_t {
  kCapsCtrl3D = 1u << 0,
  kCapsCtrlFrequency = 1u << 1,
  kCapsCtrlPan = 1u << 2,
  kCapsCtrlVolume = 1u << 3,
  // Accepted for the calling code's sake; the mixer behaves the same with or without them.
  kCapsGetCurrentPosition2 = 1u << 4,
  kCapsGlobalFocus = 1u << 5,
  kCapsStickyFocus = 1u << 6,
  kCapsLocDefer = 1u << 7,
};

// Bits reported by GetStatus.
inline constexpr uint32_t kStatusPlaying = 0x1;
inline constexpr uint32_t kStatusLooping = 0x4;

struct BufferDesc {
  uint32_t flags = 0;
  uint32_t bytes = 0;
  WaveFormat format;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

enum class Mode3D { kNormal, kHeadRelative, kDisabled };

struct Buffer3DParams {
  Vec3 position;
  Vec3 velocity;
  float minDistance = 1.0f;
  float maxDistance = 1.0e9f;
  Mode3D mode = Mode3D::kNormal;
};

struct ListenerParams {
  Vec3 position;
  Vec3 velocity;
  Vec3 front{0, 0, 1};
  Vec3 top{0, 1, 0};
  float distanceFactor = 1.0f;
  float rolloffFactor = 1.0f;
  float dopplerFactor = 1.0f;
};

struct DeviceCore;
struct BufferGroup;

class Buffer {
 public:
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  const BufferDesc& Desc() const { return m_desc; }

  // Gives access to bytes [offset, offset + bytes) of the ring as one or two
  // regions (the second starts at 0 when the range wraps); with entire set the
  // whole buffer from offset 0. The regions hold the current contents; what is
  // written to them reaches the buffer at Unlock. One lock at a time.
  Status Lock(uint32_t offset, uint32_t bytes, bool entire, void** region1, uint32_t* size1, void** region2,
              uint32_t* size2);
  // Ends a Lock; the given sizes (at most the locked ones) are copied back.
  Status Unlock(void* region1, uint32_t size1, void* region2, uint32_t size2);

  // Starts playing from the play cursor. A looping buffer wraps at its play
  // length; a non-looping one stops there by itself and its cursor returns to 0.
  Status Play(bool looping);
  // Stops; the play cursor stays where it is.
  Status Stop();
  Status SetCurrentPosition(uint32_t offset);
  // Play cursor in bytes (advances as the mixer consumes the buffer) and a write
  // cursor one mixer period ahead of it.
  Status GetCurrentPosition(uint32_t* play, uint32_t* write) const;
  Status GetStatus(uint32_t* status) const;

  // Hundredths of a decibel, -10000 (silence) .. 0; needs kCapsCtrlVolume.
  Status SetVolume(int32_t volume);
  Status GetVolume(int32_t* volume) const;
  // -10000 (left only) .. 10000 (right only); needs kCapsCtrlPan.
  Status SetPan(int32_t pan);
  Status GetPan(int32_t* pan) const;
  // 100..200000 Hz, or 0 for the format's own rate; needs kCapsCtrlFrequency.
  Status SetFrequency(uint32_t hz);
  Status GetFrequency(uint32_t* hz) const;
  // Position, velocity, distances and mode of a 3D buffer; needs kCapsCtrl3D.
  Status Set3DParams(const Buffer3DParams& params);
  Status Get3DParams(Buffer3DParams* params) const;

  // Plays only the first `bytes` of the buffer (rounded down to whole frames):
  // a looping buffer wraps there and a non-looping one stops there. The whole
  // buffer is played when it is never set.
  Status SetPlayLength(uint32_t bytes);
  // Stops the buffer (cursor left at the mark) when its play cursor next reaches
  // the given byte offset; used up when reached, cleared by SetCurrentPosition
  // and ClearStopMark, kept across Stop and Play.
  Status SetStopMark(uint32_t offset);
  Status ClearStopMark();

 private:
  friend class Device;
  friend struct DeviceCore;
  Buffer(std::shared_ptr<DeviceCore> core, std::shared_ptr<BufferGroup> group, const BufferDesc& desc);
  // Adds this buffer's sound to the float accumulator (interleaved stereo at the
  // mix rate); the group's lock is held by the caller.
  void MixLocked(float* acc, size_t frames, const ListenerParams& listener);
  void Gains(const ListenerParams& listener, float* left, float* right) const;

  std::shared_ptr<DeviceCore> m_core;
  std::shared_ptr<BufferGroup> m_group;
  BufferDesc m_desc;
  uint32_t m_frameBytes = 1;
  uint32_t m_playFrames = 0;
  // Play position in frames, 32.32 fixed point.
  uint64_t m_pos = 0;
  bool m_playing = false;
  bool m_looping = false;
  bool m_stopMarkSet = false;
  uint32_t m_stopMarkFrame = 0;
  int32_t m_volume = 0;
  int32_t m_pan = 0;
  uint32_t m_frequency = 0;
  Buffer3DParams m_3d;
  // Lock staging: the copy handed out by Lock.
  std::vector<uint8_t> m_staging;
  bool m_locked = false;
  uint32_t m_lockOffset = 0;
  uint32_t m_lockSize1 = 0;
  uint32_t m_lockSize2 = 0;
};

}  // namespace snd
