// CSkinMesh9: merged sets, built from a main DXANM image and variation or
// secondary images that supply the bones named in their lists.
//
// Key windows (shift c and lead count d, both 0 in the editor): with c >= 0 the
// main record's keys from index c on go into the arrays from index d on; with
// c < 0 its last -c keys do. The d leading keys of every kind are copies of the
// first key of the window at the times 0, 100, 200, ... ticks; keys outside the
// window are dropped, and a kind whose window is empty gets no keys.
// A hold index b >= 0 gives each kind copies of one held key (the scale key
// min(b, S - 1), then the rotation key at that index limited to R - 1, then the
// translation key likewise); a kind without keys keeps none and leaves the
// index as it was. For a bone from a variation or secondary image the same
// hold applies to that image's record.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/limits.h"
#include "engine/model/mesh/anim/anim_set_keys.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/trace.h"

namespace {

bool SameBone(const std::string& a, const std::string& b) {
  return std::strncmp(a.c_str(), b.c_str(), kMergeNameLength) == 0;
}

bool Listed(const char* const* list, const std::string& name) {
  for (; list && *list; ++list)
    if (std::strncmp(*list, name.c_str(), kMergeNameLength) == 0) return true;
  return false;
}

const DxanmBone* FindBone(const DxanmMotion& motion, const std::string& name) {
  for (const DxanmBone& b : motion.bones)
    if (SameBone(b.name, name)) return &b;
  return nullptr;
}

template <class Key>
std::vector<Key> FinalPose(const std::vector<Key>& keys) {
  return keys.empty() ? std::vector<Key>() : std::vector<Key>(keys.size(), keys.back());
}

template <class Key>
std::vector<Key> Window(const std::vector<Key>& keys, int shift, std::uint32_t lead) {
  if (shift == 0 && lead == 0) return keys;
  const std::size_t n = keys.size();
  const std::size_t from =
      shift >= 0 ? std::min<std::size_t>(static_cast<std::size_t>(shift), n)
                 : n - std::min<std::size_t>(static_cast<std::size_t>(-static_cast<long long>(shift)), n);
  if (from >= n) return {};
  std::vector<Key> out;
  out.reserve(lead + (n - from));
  for (std::uint32_t i = 0; i < lead; ++i) {
    Key k = keys[from];
    k.Time = 100.0f * static_cast<float>(i);
    out.push_back(k);
  }
  out.insert(out.end(), keys.begin() + static_cast<std::ptrdiff_t>(from), keys.end());
  return out;
}

// Copies of the held keys: scale index min(b, S-1), then rotation and
// translation limited in turn.
void Hold(const DxanmBone& bone, int b, AnimationKeys& out) {
  std::size_t index = static_cast<std::size_t>(b);
  auto take = [&index](const auto& keys, auto& target) {
    target.clear();
    if (keys.empty()) return;
    index = std::min(index, keys.size() - 1);
    target.assign(keys.size(), keys[index]);
  };
  take(bone.scale, out.scale);
  take(bone.rotation, out.rotation);
  take(bone.translation, out.translation);
}

void Offset(AnimationKeys& keys, const float* rootOffset) {
  if (!rootOffset || keys.name != kRootBoneName) return;
  for (auto& t : keys.translation) t.Value += d3dx::Vector3{rootOffset[0], rootOffset[1], rootOffset[2]};
}

struct Source {
  const DxanmMotion* motion = nullptr;
  const char* const* list = nullptr;
};

bool Parse(const void* image, std::size_t size, DxanmMotion& out) {
  return ReadDxanmImage(image, size, out, kDxanmMaxBones) == DxanmStatus::kOk;
}


// The shared build: `finalPose` says whether a listed bone holds its source's
// last keys (variations) or takes them unchanged (secondary image).
d3dx::KeyframedAnimationSet* Build(CSkinMesh9& mesh, const DxanmMotion& main,
                                   const std::vector<Source>& sources, const char* setName,
                                   const float* rootOffset, int hold, int shift,
                                   std::uint32_t lead, bool finalPose,
                                   d3dx::KeyframedAnimationSet* set,
                                   bool (*registerOutput)(CSkinMesh9&, const char*)) {
  for (const DxanmBone& bone : main.bones) {
    if (!d3dx::FrameFind(mesh.GetFrameRoot(), bone.name.c_str())) {
      EngineTrace("lpFrame == NULL %s\n", bone.name.c_str());
      continue;
    }
    const Source* from = nullptr;
    for (const Source& s : sources)
      if (s.motion && Listed(s.list, bone.name)) {
        from = &s;
        break;
      }
    AnimationKeys keys;
    keys.name = bone.name;
    if (from) {
      const DxanmBone* record = FindBone(*from->motion, bone.name);
      if (!record) continue;
      if (hold >= 0) {
        Hold(*record, hold, keys);
      } else if (finalPose) {
        keys.scale = FinalPose(record->scale);
        keys.rotation = FinalPose(record->rotation);
        keys.translation = FinalPose(record->translation);
      } else {
        keys.scale = record->scale;
        keys.rotation = record->rotation;
        keys.translation = record->translation;
      }
      Offset(keys, rootOffset);
    } else {
      const DxanmBone* record = FindBone(main, bone.name);
      if (hold >= 0) {
        Hold(*record, hold, keys);
      } else {
        keys.scale = Window(record->scale, shift, lead);
        keys.rotation = Window(record->rotation, shift, lead);
        keys.translation = Window(record->translation, shift, lead);
      }
    }
    if (d3dx::Failed(keys.RegisterIn(set))) {
      EngineTrace("[%3d] RegisterAnimationSRTKeys Error %s %s\n", 0, setName ? setName : "",
                  bone.name.c_str());
      continue;
    }
    registerOutput(mesh, bone.name.c_str());
  }
  return set;
}

}  // namespace

d3dx::KeyframedAnimationSet* CSkinMesh9::CreateMergedSet(const DxanmMotion& main,
                                                         const char* setName) {
  d3dx::KeyframedAnimationSet* set = nullptr;
  if (d3dx::Failed(d3dx::CreateKeyframedAnimationSet(
          setName, main.ticksPerSecond, d3dx::PLAYBACK_ONCE,
          static_cast<std::uint32_t>(main.bones.size()), CallbackKeysFor(main.callbackKeyCount),
          &m_endCallbackKey, &set))) {
    EngineTrace("E_OUTOFMEMORY\n");
    return nullptr;
  }
  return set;
}

d3dx::KeyframedAnimationSet* CSkinMesh9::BuildVariationAnimationSet(
    const void* mainImage, std::size_t mainSize, const void* variation1, std::size_t size1,
    const void* variation2, std::size_t size2, const char* setName, const char* const* boneList1,
    const char* const* boneList2, float* displacement, float* length, const float* rootOffset,
    int holdIndex, int shift, std::uint32_t leadCount) {
  CCritSecLock lock(m_lock);
  DxanmMotion main, v1, v2;
  if (!Parse(mainImage, mainSize, main)) return nullptr;
  if (variation1 && !Parse(variation1, size1, v1)) return nullptr;
  if (variation2 && !Parse(variation2, size2, v2)) return nullptr;
  d3dx::KeyframedAnimationSet* set = CreateMergedSet(main, setName);
  if (!set) return nullptr;
  const std::vector<Source> sources{{variation1 ? &v1 : nullptr, boneList1},
                                    {variation2 ? &v2 : nullptr, boneList2}};
  Build(*this, main, sources, setName, rootOffset, holdIndex, shift, leadCount, true,
                      set, [](CSkinMesh9& mesh, const char* name) {
                        return d3dx::Succeeded(mesh.RegisterFrameOutput(
                            mesh.m_controller, mesh.m_frameRoot, name));
                      });
  main.CopyOutputs(displacement, length);
  return set;
}

d3dx::KeyframedAnimationSet* CSkinMesh9::BuildMergedAnimationSet(
    const void* mainImage, std::size_t mainSize, const void* secondary, std::size_t secondarySize,
    const char* setName, const char* const* boneList, float* displacement, float* length,
    const float* rootOffset, int holdIndex, int shift, std::uint32_t leadCount) {
  CCritSecLock lock(m_lock);
  DxanmMotion main, second;
  if (!Parse(mainImage, mainSize, main)) return nullptr;
  if (secondary && !Parse(secondary, secondarySize, second)) return nullptr;
  d3dx::KeyframedAnimationSet* set = CreateMergedSet(main, setName);
  if (!set) return nullptr;
  const std::vector<Source> sources{{secondary ? &second : nullptr, boneList}};
  Build(*this, main, sources, setName, rootOffset, holdIndex, shift, leadCount, false,
                      set, [](CSkinMesh9& mesh, const char* name) {
                        return d3dx::Succeeded(mesh.RegisterFrameOutput(
                            mesh.m_controller, mesh.m_frameRoot, name));
                      });
  main.CopyOutputs(displacement, length);
  return set;
}
