/*
 * Hands the current camera's eye and look-at point to the sound system, with the three factors
 * passed on unchanged.
 */
#include "engine/view/sound_listener.h"

#include "engine/sound/sound_system.h"
#include "engine/view/camera.h"

void SetSoundListener(float distanceFactor, float dopplerFactor, float rolloffFactor) {
  d3dx::Vector3 eye;
  GetEyePosition(&eye);
  const CameraState& camera = CameraRecord();
  // Brace initialisation refuses implicit narrowing, hence the casts.
  const d3dx::Vector3 target{static_cast<float>(camera.lookAt[0]), static_cast<float>(camera.lookAt[1]),
                             static_cast<float>(camera.lookAt[2])};
  SetSoundListenerFromView(eye, target, distanceFactor, dopplerFactor, rolloffFactor);
}
