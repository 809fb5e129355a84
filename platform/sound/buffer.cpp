/*
 * Holds one sound's cursor and controls and resamples its PCM into the mixer's float accumulator.
 * Callers change state through the setters, and a mix pass reads that state in MixLocked, both
 * under the group's mutex. MixLocked turns the controls into two gains and a fixed-point step,
 * then cuts the pass into runs that end at the stop mark or the end of the played range. Lock and
 * Unlock exchange sound data through a private staging copy, so the group's mutex is not held
 * while the caller writes.
 */
#include "platform/sound/buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound/device_core.h"
#include "platform/sound/sound_limits.h"

namespace snd {
namespace {

constexpr uint64_t kOne = 1ull << 32;
// Turns the low 32 bits of a position into a fraction of a frame: 0x80000000 becomes 0.5.
constexpr float kFracScale = 1.0f / 4294967296.0f;

// Attenuation in hundredths of a decibel to a linear gain; -10000 is silence.
float GainOf(int32_t centiBels) {
  // The floor is tested first because the power alone would give a small nonzero gain there.
  // Dividing by 2000 gives amplitude: -600 is 10^-0.3, about 0.5.
  if (centiBels <= kVolumeMin) return 0.0f;
  return std::pow(10.0f, float(centiBels) / 2000.0f);
}

// Brings both sample sizes to the 16-bit range so they mix at equal loudness: an 8-bit 128 becomes
// 0, 0 becomes -32768 and 255 becomes 32512. Mono gives the same value to both sides.
template <int Bits, int Channels>
inline void ReadFrame(const uint8_t* data, uint32_t frame, float& left, float& right) {
  if constexpr (Bits == 8) {
    const uint8_t* p = data + size_t(frame) * Channels;
    left = float((int(p[0]) - 128) * 256);
    right = Channels == 2 ? float((int(p[1]) - 128) * 256) : left;
  } else {
    const uint8_t* p = data + size_t(frame) * Channels * 2;
    left = float(int16_t(uint16_t(p[0] | p[1] << 8)));
    right = Channels == 2 ? float(int16_t(uint16_t(p[2] | p[3] << 8))) : left;
  }
}

// Mixes `count` output frames starting at position pos (32.32 frames) without
// crossing the end of the played range; wrapNeighbour says whether the frame
// after the last one is frame 0 (a looping ring) or the last frame held.
template <int Bits, int Channels>
void MixRun(const uint8_t* data, uint32_t playFrames, bool wrapNeighbour, uint64_t pos, uint64_t step,
            size_t count, float gl, float gr, float* acc) {
  // At the mix rate and on a whole frame every fraction would be 0, so interpolation is skipped.
  if (step == kOne && (pos & 0xFFFFFFFFu) == 0) {
    uint32_t i = uint32_t(pos >> 32);
    for (size_t f = 0; f < count; ++f, ++i) {
      float l, r;
      ReadFrame<Bits, Channels>(data, i, l, r);
      acc[2 * f] += l * gl;
      acc[2 * f + 1] += r * gr;
    }
    return;
  }
  // Frames whose right-hand neighbour lies inside the range need no wrap test.
  size_t f = 0;
  // The start of the last played frame. A position below it has frame i + 1 inside the range; with
  // a single frame there is no such position.
  uint64_t safeEnd = playFrames > 1 ? uint64_t(playFrames - 1) << 32 : 0;
  if (pos < safeEnd) {
    // Rounds up to count every output frame that starts before safeEnd. With 4 frames played, a
    // step of half a frame and pos 0, that is 3 / 0.5 = 6 frames, the last at 2.5.
    size_t safe = size_t(std::min<uint64_t>(count, (safeEnd - pos + step - 1) / step));
    for (; f < safe; ++f, pos += step) {
      uint32_t i = uint32_t(pos >> 32);
      float t = float(uint32_t(pos)) * kFracScale;
      float l, r, l1, r1;
      ReadFrame<Bits, Channels>(data, i, l, r);
      ReadFrame<Bits, Channels>(data, i + 1, l1, r1);
      acc[2 * f] += (l + (l1 - l) * t) * gl;
      acc[2 * f + 1] += (r + (r1 - r) * t) * gr;
    }
  }
  // The rest lie on the last frame, whose neighbour is frame 0 in a loop or the frame itself,
  // which holds its value.
  for (; f < count; ++f, pos += step) {
    uint32_t i = uint32_t(pos >> 32);
    float t = float(uint32_t(pos)) * kFracScale;
    uint32_t j = i + 1 < playFrames ? i + 1 : (wrapNeighbour ? 0 : i);
    float l, r, l1, r1;
    ReadFrame<Bits, Channels>(data, i, l, r);
    ReadFrame<Bits, Channels>(data, j, l1, r1);
    acc[2 * f] += (l + (l1 - l) * t) * gl;
    acc[2 * f + 1] += (r + (r1 - r) * t) * gr;
  }
}

using RunFn = void (*)(const uint8_t*, uint32_t, bool, uint64_t, uint64_t, size_t, float, float, float*);

// Chooses the reader once per pass, so the sample loops carry no format tests. Anything other than
// 8 bits is read as 16, which relies on the format having been checked at creation.
RunFn PickRun(uint16_t bits, uint16_t channels) {
  if (bits == 8) return channels == 2 ? MixRun<8, 2> : MixRun<8, 1>;
  return channels == 2 ? MixRun<16, 2> : MixRun<16, 1>;
}

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// Divides by blockAlign, so the format must already be valid. The play length starts as the whole
// buffer and the frequency as the format's own rate.
Buffer::Buffer(std::shared_ptr<DeviceCore> core, std::shared_ptr<BufferGroup> group, const BufferDesc& desc)
    : m_core(std::move(core)), m_group(std::move(group)), m_desc(desc) {
  m_frameBytes = desc.format.blockAlign;
  m_playFrames = desc.bytes / m_frameBytes;
  m_frequency = desc.format.samplesPerSec;
}

// The mixer holds the list lock for a whole pass, so this waits for a running pass to end, and no
// later pass can find the raw pointer.
Buffer::~Buffer() {
  std::lock_guard<std::mutex> list(m_core->listMutex);
  auto& v = m_core->buffers;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Hands out a copy, so the mixer goes on playing the old bytes until Unlock. In a 1000-byte
// buffer, 300 bytes from offset 900 give regions of 100 and 200 bytes.
Status Buffer::Lock(uint32_t offset, uint32_t bytes, bool entire, void** region1, uint32_t* size1,
                    void** region2, uint32_t* size2) {
  if (!region1 || !size1) return Status::kInvalidParam;
  if (entire) {
    offset = 0;
    bytes = m_desc.bytes;
  }
  if (offset >= m_desc.bytes || bytes == 0 || bytes > m_desc.bytes) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  if (m_locked) return Status::kFailed;
  uint32_t first = std::min(bytes, m_desc.bytes - offset);
  uint32_t second = bytes - first;
  // A wrapping range needs somewhere to report its second part; refusing here leaves the buffer
  // unlocked.
  if (second && !region2) return Status::kInvalidParam;
  m_staging.resize(bytes);
  std::memcpy(m_staging.data(), m_group->bytes.data() + offset, first);
  if (second) std::memcpy(m_staging.data() + first, m_group->bytes.data(), second);
  m_locked = true;
  m_lockOffset = offset;
  m_lockSize1 = first;
  m_lockSize2 = second;
  *region1 = m_staging.data();
  *size1 = first;
  if (region2) *region2 = second ? m_staging.data() + first : nullptr;
  if (size2) *size2 = second;
  return Status::kOk;
}

// Accepts only the pointers Lock gave out and sizes no larger than it gave. A refused call leaves
// the lock in place, so the caller can try again with the right values. Bytes beyond the given
// sizes are not copied back.
Status Buffer::Unlock(void* region1, uint32_t size1, void* region2, uint32_t size2) {
  std::lock_guard<std::mutex> lock(m_group->mutex);
  if (!m_locked || region1 != m_staging.data() || size1 > m_lockSize1 || size2 > m_lockSize2 ||
      (size2 && region2 != m_staging.data() + m_lockSize1)) {
    return Status::kInvalidParam;
  }
  std::memcpy(m_group->bytes.data() + m_lockOffset, m_staging.data(), size1);
  if (size2) std::memcpy(m_group->bytes.data(), m_staging.data() + m_lockSize1, size2);
  m_locked = false;
  return Status::kOk;
}

// Leaves the cursor alone, so it resumes after Stop; on a buffer already playing it only changes
// the looping mode.
Status Buffer::Play(bool looping) {
  std::lock_guard<std::mutex> lock(m_group->mutex);
  m_playing = true;
  m_looping = looping;
  return Status::kOk;
}

Status Buffer::Stop() {
  std::lock_guard<std::mutex> lock(m_group->mutex);
  m_playing = false;
  return Status::kOk;
}

Status Buffer::SetCurrentPosition(uint32_t offset) {
  if (offset >= m_desc.bytes) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  // Rounds down to a whole frame and clears the fraction: with 4-byte frames, offset 10 becomes
  // frame 2.
  m_pos = uint64_t(offset / m_frameBytes) << 32;
  m_stopMarkSet = false;
  return Status::kOk;
}

Status Buffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
  std::lock_guard<std::mutex> lock(m_group->mutex);
  uint32_t cursor = uint32_t(m_pos >> 32) * m_frameBytes;
  if (play) *play = cursor;
  if (write) {
    // Frames of this buffer used up in one mix period, so at half the mix rate it is half the
    // period's frames. Dividing before multiplying by the frame size keeps the result on a frame
    // boundary.
    uint64_t ahead = uint64_t(m_frequency) * kMixPeriodFrames / kMixRate * m_frameBytes;
    *write = uint32_t((cursor + ahead) % m_desc.bytes);
  }
  return Status::kOk;
}

Status Buffer::GetStatus(uint32_t* status) const {
  if (!status) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  *status = m_playing ? (kStatusPlaying | (m_looping ? kStatusLooping : 0)) : 0;
  return Status::kOk;
}

Status Buffer::SetVolume(int32_t volume) {
  if (!(m_desc.flags & kCapsCtrlVolume)) return Status::kControlUnavailable;
  if (volume < kVolumeMin || volume > kVolumeMax) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  m_volume = volume;
  return Status::kOk;
}

Status Buffer::GetVolume(int32_t* volume) const {
  if (!(m_desc.flags & kCapsCtrlVolume)) return Status::kControlUnavailable;
  if (!volume) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  *volume = m_volume;
  return Status::kOk;
}

Status Buffer::SetPan(int32_t pan) {
  if (!(m_desc.flags & kCapsCtrlPan)) return Status::kControlUnavailable;
  if (pan < kPanLeft || pan > kPanRight) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  m_pan = pan;
  return Status::kOk;
}

Status Buffer::GetPan(int32_t* pan) const {
  if (!(m_desc.flags & kCapsCtrlPan)) return Status::kControlUnavailable;
  if (!pan) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  *pan = m_pan;
  return Status::kOk;
}

Status Buffer::SetFrequency(uint32_t hz) {
  if (!(m_desc.flags & kCapsCtrlFrequency)) return Status::kControlUnavailable;
  // Replaced before the range check, which the special value would not pass.
  if (hz == kFrequencyOriginal) hz = m_desc.format.samplesPerSec;
  if (hz < kMinFrequency || hz > kMaxFrequency) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  m_frequency = hz;
  return Status::kOk;
}

Status Buffer::GetFrequency(uint32_t* hz) const {
  if (!(m_desc.flags & kCapsCtrlFrequency)) return Status::kControlUnavailable;
  if (!hz) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  *hz = m_frequency;
  return Status::kOk;
}

Status Buffer::Set3DParams(const Buffer3DParams& params) {
  if (!(m_desc.flags & kCapsCtrl3D)) return Status::kControlUnavailable;
  // Written as negated comparisons so that NaN is refused too. A positive minimum keeps the
  // roll-off division in Gains away from 0 / 0.
  if (!(params.minDistance > 0.0f) || !(params.maxDistance >= params.minDistance)) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  m_3d = params;
  return Status::kOk;
}

Status Buffer::Get3DParams(Buffer3DParams* params) const {
  if (!(m_desc.flags & kCapsCtrl3D)) return Status::kControlUnavailable;
  if (!params) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  *params = m_3d;
  return Status::kOk;
}

Status Buffer::SetPlayLength(uint32_t bytes) {
  uint32_t frames = bytes / m_frameBytes;
  if (frames == 0 || bytes > m_desc.bytes) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  m_playFrames = frames;
  return Status::kOk;
}

Status Buffer::SetStopMark(uint32_t offset) {
  if (offset > m_desc.bytes) return Status::kInvalidParam;
  std::lock_guard<std::mutex> lock(m_group->mutex);
  // Rounded down to a frame, then held to the play length, so a mark beyond the played range falls
  // on its end.
  uint32_t frame = offset / m_frameBytes;
  // Offset 0 is reached when the ring wraps, that is at the end of the range.
  m_stopMarkFrame = frame == 0 ? m_playFrames : std::min(frame, m_playFrames);
  m_stopMarkSet = true;
  return Status::kOk;
}

Status Buffer::ClearStopMark() {
  std::lock_guard<std::mutex> lock(m_group->mutex);
  m_stopMarkSet = false;
  return Status::kOk;
}

// Works out the two gains from volume, pan and 3D placement; the group's lock must be held, since
// it reads the controls.
void Buffer::Gains(const ListenerParams& listener, float* left, float* right) const {
  float gain = GainOf(m_volume);
  float l = gain, r = gain;
  // Pan only lowers the far side: at 600 the left is about halved and the right is unchanged.
  if (m_pan > 0) l *= GainOf(-m_pan);
  if (m_pan < 0) r *= GainOf(m_pan);
  if ((m_desc.flags & kCapsCtrl3D) && m_3d.mode != Mode3D::kDisabled) {
    // A simple model: the inverse-distance roll-off beyond the minimum distance
    // (held at the maximum distance) and a pan from the side the sound is on.
    Vec3 rel = m_3d.position;
    // A head-relative position is already in the listener's axes, so its right is simply +x.
    Vec3 right{1, 0, 0};
    if (m_3d.mode == Mode3D::kNormal) {
      rel = {rel.x - listener.position.x, rel.y - listener.position.y, rel.z - listener.position.z};
      const Vec3& f = listener.front;
      const Vec3& t = listener.top;
      // The cross product of top and front points to the listener's right: the default top (0,1,0)
      // and front (0,0,1) give (1,0,0). Parallel or zero vectors give no direction, so +x is used.
      right = {t.y * f.z - t.z * f.y, t.z * f.x - t.x * f.z, t.x * f.y - t.y * f.x};
      float len = Length(right);
      right = len > 0 ? Vec3{right.x / len, right.y / len, right.z / len} : Vec3{1, 0, 0};
    }
    float dist = Length(rel);
    float d = std::min(std::max(dist, m_3d.minDistance), m_3d.maxDistance);
    float rolloff = listener.rolloffFactor;
    // With a minimum of 1, a roll-off of 1 and a distance of 3, this is 1 / (1 + 2), a third. At
    // or inside the minimum distance it is 1.
    float att = m_3d.minDistance / (m_3d.minDistance + rolloff * (d - m_3d.minDistance));
    // Runs from -1 (fully left) to 1 (fully right), and is 0 at the listener itself, where there
    // is no direction. At 0.5 the left gain is halved and the right keeps its full value.
    float side = dist > 0 ? (rel.x * right.x + rel.y * right.y + rel.z * right.z) / dist : 0.0f;
    l *= att * std::min(1.0f, 1.0f - side);
    r *= att * std::min(1.0f, 1.0f + side);
  }
  *left = l;
  *right = r;
}

// The gains and step are taken once, so they hold for the whole pass. Each turn of the loop mixes
// one run up to the nearest boundary, then wraps or stops there.
void Buffer::MixLocked(float* acc, size_t frames, const ListenerParams& listener) {
  if (!m_playing || m_playFrames == 0) return;
  float gl, gr;
  Gains(listener, &gl, &gr);
  RunFn run = PickRun(m_desc.format.bitsPerSample, m_desc.format.channels);
  const uint8_t* data = m_group->bytes.data();
  // Source frames per output frame in 32.32 fixed point: 22050 Hz at a 44100 Hz mix gives
  // 0x80000000, half a frame.
  uint64_t step = (uint64_t(m_frequency) << 32) / kMixRate;
  uint64_t end = uint64_t(m_playFrames) << 32;
  size_t done = 0;
  while (done < frames && m_playing) {
    // The cursor can start beyond the range when SetCurrentPosition put it there or SetPlayLength
    // shortened the range behind it.
    if (m_pos >= end) {
      if (!m_looping) {
        m_playing = false;
        m_pos = 0;
        break;
      }
      m_pos %= end;
    }
    // A mark at or behind the cursor does not count yet; a looping buffer meets it after wrapping.
    bool markAhead = m_stopMarkSet && (m_pos >> 32) < m_stopMarkFrame;
    uint64_t boundary = markAhead ? uint64_t(m_stopMarkFrame) << 32 : end;
    // Rounds up to the output frames that start before the boundary: from 2.5 to 4 at a step of 1
    // that is 2, at 2.5 and 3.5. It is at least 1, so the loop always advances.
    uint64_t toBoundary = (boundary - m_pos + step - 1) / step;
    size_t count = size_t(std::min<uint64_t>(frames - done, toBoundary));
    run(data, m_playFrames, m_looping, m_pos, step, count, gl, gr, acc + 2 * done);
    done += count;
    m_pos += step * count;
    if (m_pos >= boundary && markAhead) {
      // Sets the cursor exactly on the mark, dropping any overshoot from the last step; a mark at
      // the end of the range becomes 0.
      m_pos = boundary % end;
      m_playing = false;
      m_stopMarkSet = false;
    } else if (m_pos >= end) {
      // Wrap (or finish) at once, so the cursor never reads as the buffer size.
      if (m_looping) {
        // Keeps the overshoot past the end, so a loop does not drift in time.
        m_pos %= end;
      } else {
        m_playing = false;
        m_pos = 0;
      }
    }
  }
}

}  // namespace snd
