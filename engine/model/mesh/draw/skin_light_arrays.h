// The four-entry light arrays the skinned drawing sends as "LightDiffuse" and
// "LightDirection": entries 0 and 1 are the two main lights the frame update
// sets for each model, entries 2 and 3 the extra lights of the material being
// drawn. One set for the engine (drawing is single-threaded).
#pragma once

#include "platform/math/math.h"

struct SkinLightArrays {
  d3dx::Vector4 diffuse[4];
  d3dx::Vector4 direction[4];
};

SkinLightArrays& GetSkinLightArrays();

// A light direction (x, y, z) turned by the upper 3 x 3 of m as a row vector; w kept.
inline d3dx::Vector4 TurnLightDirection(const d3dx::Vector4& v, const d3dx::Matrix& m) {
  return {v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
          v.x * m._13 + v.y * m._23 + v.z * m._33, v.w};
}
