// 3D playback and the listener. These operations take no lock, as their callers
// keep them apart from other calls on the same slot.
#include <cmath>

#include "engine/sound/sound_internal.h"
#include "engine/limits.h"
#include "engine/sound/sound_system.h"
#include "platform/os/crt_rand.h"
#include "platform/sound/device.h"

namespace {

// A null pointer gives a default-constructed vector, so callers may leave out position or
// velocity.
snd::Vec3 ToVec(const d3dx::Vector3* v) { return v ? snd::Vec3{v->x, v->y, v->z} : snd::Vec3{}; }

// Stores the placement in the slot's own record before passing it to the mixer, so the record
// keeps the new values even when Set3DParams fails. Fields not set here keep what they held.
HRESULT SetBuffer3D(SoundSlot& s, uint32_t index, const d3dx::Vector3* position, const d3dx::Vector3* velocity) {
  if (!s.is3D || index >= s.buffers.size() || index >= s.params3D.size()) return E_FAIL;
  snd::Buffer3DParams& p = s.params3D[index];
  p.position = ToVec(position);
  p.velocity = ToVec(velocity);
  p.minDistance = kSound3DMinDistance;
  p.maxDistance = kSound3DMaxDistance;
  return ToHr(s.buffers[index]->Set3DParams(p));
}

}  // namespace

HRESULT PlaySoundSlot3D(short slot, const d3dx::Vector3* position, const d3dx::Vector3* velocity, uint32_t priority,
                        int loop, int steal) {
  if (!IsValidSoundSlot(slot)) return E_FAIL;
  SoundSlot& s = SoundSlotAt(slot);
  if (!s.loaded || !s.is3D || s.buffers.empty()) return E_FAIL;
  uint32_t n = uint32_t(s.buffers.size());
  uint32_t pick = n;
  // The first buffer that is not playing wins; pick == n stands for none found.
  for (uint32_t i = 0; i < n && pick == n; ++i) {
    uint32_t status = 0;
    s.buffers[i]->GetStatus(&status);
    if (!(status & snd::kStatusPlaying)) pick = i;
  }
  if (pick == n) {
    if (steal) {
      // Every buffer is busy: a random one is cut off and rewound, so the new sound starts at its
      // beginning.
      pick = uint32_t(os::Rand()) % n;
      s.buffers[pick]->Stop();
      s.buffers[pick]->SetCurrentPosition(0);
    } else {
      // Without stealing, buffer 0 is moved to the new position and played again without a stop or
      // rewind.
      pick = 0;
    }
  }
  // The mixer's buffers are never lost, so there is nothing to restore here.
  HRESULT hr = SetBuffer3D(s, pick, position, velocity);
  // Cleared before the result is checked, so a failed placement leaves no loop flag from an
  // earlier call.
  s.playFlags = 0;
  if (hr != S_OK) return hr;
  s.playFlags = uint32_t(loop);
  return ToHr(s.buffers[pick]->Play(loop != 0));
}

HRESULT SetSound3DPosition(short slot, const d3dx::Vector3* position, const d3dx::Vector3* velocity) {
  if (!IsValidSoundSlot(slot)) return E_FAIL;
  SoundSlot& s = SoundSlotAt(slot);
  if (!s.is3D || s.buffers.empty()) return E_FAIL;
  HRESULT hr = S_OK;
  // Results are ORed so that one failing buffer does not keep the others from being moved, yet the
  // failure still shows in the return value.
  for (uint32_t i = 0; i < s.buffers.size(); ++i) hr |= SetBuffer3D(s, i, position, velocity);
  return hr;
}

// Places the listener at target, with a front vector of unit length that runs from target towards
// eye. Without a sound device the computed values are dropped silently.
void SetSoundListenerFromView(const d3dx::Vector3& eye, const d3dx::Vector3& target, float distanceFactor,
                              float dopplerFactor, float rolloffFactor) {
  d3dx::Vector3 diff{eye.x - target.x, eye.y - target.y, eye.z - target.z};
  d3dx::Vector3 front;
  d3dx::Vec3Normalize(&front, &diff);
  d3dx::Matrix turn;
  d3dx::MatrixRotationYawPitchRoll(&turn, 0.0f, -3.14159265358979f / 2.0f, 0.0f);
  d3dx::Vector4 top;
  d3dx::Vec3Transform(&top, &front, &turn);
  snd::ListenerParams p;
  p.position = {target.x, target.y, target.z};
  p.velocity = {};
  p.front = {front.x, front.y, front.z};
  p.top = {top.x, top.y, top.z};
  p.distanceFactor = distanceFactor;
  p.dopplerFactor = dopplerFactor;
  p.rolloffFactor = rolloffFactor;
  if (snd::Device* d = SoundDevice()) d->SetListener(p);
}
