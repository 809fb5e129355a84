// Copies of the keys of one animation of a set, for the builders that rebuild sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/anim_set.h"

struct AnimationKeys {
  std::string name;
  std::vector<d3dx::KeyVector3> scale;
  std::vector<d3dx::KeyQuaternion> rotation;
  std::vector<d3dx::KeyVector3> translation;

  // Reads animation `index` of the set; false for a bad index.
  bool Read(const d3dx::KeyframedAnimationSet* set, std::uint32_t index);
  // Registers the keys under `name` in the set.
  d3dx::HRESULT RegisterIn(d3dx::KeyframedAnimationSet* set) const;
};
