#pragma once
// The light of the small views (the side panel's item preview and the project
// page's character picture): directional, toward the normalised (x, y, z),
// white diffuse and an ambient of 0.6.
#include <cmath>

#include "platform/gfx/types.h"

namespace korvel {

inline gfx::Light SmallViewLight(float x, float y, float z) {
  gfx::Light light;
  light.type = 3;
  light.diffuse = {1, 1, 1, 0};
  light.ambient = {0.6f, 0.6f, 0.6f, 0};
  const float length = std::sqrt(x * x + y * y + z * z);
  light.direction = {x / length, y / length, z / length};
  return light;
}

}  // namespace korvel
