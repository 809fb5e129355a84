// 3D playback and the listener. These operations take no lock, as their callers
// keep them apart from other calls on the same slot.
#include <cmath>

#include "engine/sound/sound_internal.h"
#include "engine/limits.h"
#include "engine/sound/sound_system.h"
#include "platform/os/crt_rand.h"
#include "platform/sound/device.h"

namespace {

}  // namespace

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
