/*
 * Copies one animation's name and keys out of a set and registers them in another, so the copy
 * does not depend on the source set staying alive.
 */
#include "engine/model/mesh/anim/anim_set_keys.h"

bool AnimationKeys::Read(const d3dx::KeyframedAnimationSet* set, std::uint32_t index) {
  const char* n = nullptr;
  if (!set || d3dx::Failed(set->GetAnimationNameByIndex(index, &n))) return false;
  name = n;
  // The arrays are sized first because the calls below fill them in place.
  scale.resize(set->GetNumScaleKeys(index));
  rotation.resize(set->GetNumRotationKeys(index));
  translation.resize(set->GetNumTranslationKeys(index));
  set->GetScaleKeys(index, scale.data());
  set->GetRotationKeys(index, rotation.data());
  set->GetTranslationKeys(index, translation.data());
  return true;
}

d3dx::HRESULT AnimationKeys::RegisterIn(d3dx::KeyframedAnimationSet* set) const {
  return set->RegisterAnimationSRTKeys(
      name.c_str(), static_cast<std::uint32_t>(scale.size()),
      static_cast<std::uint32_t>(rotation.size()), static_cast<std::uint32_t>(translation.size()),
      scale.data(), rotation.data(), translation.data());
}
