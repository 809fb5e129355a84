/*
 * Joins a part's model to a body's, both addressed by mesh slot, in steps that a caller runs in
 * order. The fit check reads both trees and changes nothing; the frame merge then moves the part's
 * frames, containers and material entries across. The animation merge must follow the frame merge,
 * because it binds animations by name to the frames the destination tree holds at that moment. The
 * rebuild comes last, so that the model and its instance pick up the merged tree and the new
 * controller. The steps share no state except the models and instances in the slots.
 */
#include "engine/model/parts/mesh_slot_merge.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/frame_merge.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/anim_set.h"
#include "platform/d3dx/skin_info.h"
#include "platform/os/crit_sec.h"

namespace {

SkinFrame* SceneRoot(SkinFrame* root) {
  return root ? static_cast<SkinFrame*>(d3dx::FrameFind(root, kSceneRootFrameName)) : nullptr;
}

void CollectNames(SkinFrame* root, std::unordered_set<std::string>& names) {
  WalkFramesChildrenFirst(root, [&](SkinFrame* f) {
    if (f->Name) names.insert(f->Name);
    return true;
  });
}

// Sets released when the list goes.
struct SetList {
  // Each entry owns one reference, so whoever adds a set must either have created it or call
  // AddRef first.
  std::vector<d3dx::KeyframedAnimationSet*> sets;
  ~SetList() {
    for (d3dx::KeyframedAnimationSet* s : sets) s->Release();
  }
};

// Appends animation a of `from` to `to`.
d3dx::HRESULT CopyAnimation(const d3dx::KeyframedAnimationSet& from, std::uint32_t a, d3dx::KeyframedAnimationSet& to) {
  const char* name = nullptr;
  if (d3dx::Failed(from.GetAnimationNameByIndex(a, &name)) || !name) return d3dx::E_FAIL;
  // The key arrays are sized from the source's counts; a kind without keys is not fetched and is
  // registered with a count of zero.
  std::vector<d3dx::KeyVector3> scale(from.GetNumScaleKeys(a)), translation(from.GetNumTranslationKeys(a));
  std::vector<d3dx::KeyQuaternion> rotation(from.GetNumRotationKeys(a));
  if (!scale.empty()) from.GetScaleKeys(a, scale.data());
  if (!rotation.empty()) from.GetRotationKeys(a, rotation.data());
  if (!translation.empty()) from.GetTranslationKeys(a, translation.data());
  return to.RegisterAnimationSRTKeys(name, static_cast<std::uint32_t>(scale.size()),
                                     static_cast<std::uint32_t>(rotation.size()),
                                     static_cast<std::uint32_t>(translation.size()), scale.data(), rotation.data(),
                                     translation.data());
}

// A new set with dst's name, timing, callback keys and animations, followed
// by src's animations of frames dst does not animate; null when it cannot be
// made.
d3dx::KeyframedAnimationSet* CombineSets(const d3dx::KeyframedAnimationSet& dst,
                                         const d3dx::KeyframedAnimationSet& src) {
  // Indices of the source animations whose names dst lacks. If dst animates A and B and src
  // animates B and C, this holds only 1 (C), and the new set is created for 2 + 1 = 3 animations.
  // For B the keys of dst win.
  std::vector<std::uint32_t> extra;
  for (std::uint32_t a = 0; a < src.GetNumAnimations(); ++a) {
    const char* name = nullptr;
    std::uint32_t index = 0;
    if (d3dx::Failed(src.GetAnimationNameByIndex(a, &name)) || !name) continue;
    if (d3dx::Failed(dst.GetAnimationIndexByName(name, &index))) extra.push_back(a);
  }
  // Only dst's callback keys are carried over; those of a source set with the same name are
  // dropped.
  std::vector<d3dx::KeyCallback> callbacks(dst.GetNumCallbackKeys());
  if (!callbacks.empty()) dst.GetCallbackKeys(callbacks.data());
  d3dx::KeyframedAnimationSet* out = nullptr;
  if (d3dx::Failed(d3dx::CreateKeyframedAnimationSet(
          dst.GetName(), dst.GetSourceTicksPerSecond(), dst.GetPlaybackType(),
          dst.GetNumAnimations() + static_cast<std::uint32_t>(extra.size()),
          static_cast<std::uint32_t>(callbacks.size()), callbacks.empty() ? nullptr : callbacks.data(), &out)) ||
      !out)
    return nullptr;
  // The animations of dst go in first and in their old order, the extra ones behind them. One
  // failed copy gives up the whole set, so a half-filled one is never returned.
  bool copied = true;
  for (std::uint32_t a = 0; a < dst.GetNumAnimations() && copied; ++a)
    copied = d3dx::Succeeded(CopyAnimation(dst, a, *out));
  for (std::uint32_t a : extra) {
    if (!copied) break;
    copied = d3dx::Succeeded(CopyAnimation(src, a, *out));
  }
  if (!copied) {
    out->Release();
    return nullptr;
  }
  return out;
}

d3dx::KeyframedAnimationSet* FindSet(const SetList& list, const char* name) {
  for (d3dx::KeyframedAnimationSet* s : list.sets)
    if (std::strcmp(s->GetName(), name) == 0) return s;
  return nullptr;
}

// The controller's sets, one reference each, in order.
void TakeSets(const d3dx::AnimationController* c, SetList& out) {
  // A model without a controller yields an empty list, which lets a destination that had no
  // animation take over all the source's sets.
  if (!c) return;
  for (std::uint32_t i = 0; i < c->GetNumAnimationSets(); ++i) {
    d3dx::KeyframedAnimationSet* s = nullptr;
    if (d3dx::Succeeded(c->GetAnimationSet(i, &s)) && s) {
      s->AddRef();
      out.sets.push_back(s);
    }
  }
}

}  // namespace

bool FrameHierarchiesFit(int dstSlot, int srcSlot) {
  CSkinMesh9* dst = GetSkinMeshSlot(dstSlot);
  CSkinMesh9* src = GetSkinMeshSlot(srcSlot);
  if (!dst || !src || dst == src) return false;
  SkinFrame* srcScene = SceneRoot(src->GetFrameRoot());
  if (!SceneRoot(dst->GetFrameRoot()) || !srcScene || !srcScene->FirstChild()) return false;
  bool named = true;
  // The merge finds a frame's parent by its name, so a nameless frame with children would stop it
  // halfway, with some frames already joined. Returning the result ends the walk at the first such
  // frame.
  WalkFramesChildrenFirst(srcScene->FirstChild(), [&](SkinFrame* f) { return named = f->Name != nullptr; });
  if (!named) return false;

  // Names from both trees count, since a part may be skinned to bones that only the body has.
  std::unordered_set<std::string> frames;
  CollectNames(dst->GetFrameRoot(), frames);
  CollectNames(src->GetFrameRoot(), frames);
  bool bonesFound = true;
  WalkFramesChildrenFirst(src->GetFrameRoot(), [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      if (!c->pSkinInfo) return true;
      for (std::uint32_t b = 0; b < c->pSkinInfo->GetNumBones() && bonesFound; ++b) {
        const char* bone = c->pSkinInfo->GetBoneName(b);
        bonesFound = bone && frames.count(bone) != 0;
      }
      return bonesFound;
    });
  });
  return bonesFound;
}

// A result of 0 can leave the destination with the frames that joined before the failure;
// FrameHierarchiesFit finds nameless frames and unmatched bones while both trees are still
// untouched.
int MergeMeshFrames(int dstSlot, int srcSlot) {
  CSkinMesh9* dst = GetSkinMeshSlot(dstSlot);
  CSkinMesh9* src = GetSkinMeshSlot(srcSlot);
  if (!dst || !src || dst == src) return 0;
  return MergeSceneRoot(dst->GetFrameRoot(), src->GetFrameRoot(), dstSlot, srcSlot);
}

int MergeMeshAnimation(int dstSlot, int srcSlot) {
  CSkinMesh9* dst = GetSkinMeshSlot(dstSlot);
  CSkinMesh9* src = GetSkinMeshSlot(srcSlot);
  if (!dst || !src || dst == src) return 0;
  d3dx::AnimationController* from = src->GetAnimationController();
  if (!from || from->GetNumAnimationSets() == 0) return 1;
  // Held until the function returns, so reading the old controller and replacing it happen under
  // one lock.
  CCritSecLock lock(dst->GetLock());
  d3dx::AnimationController* into = dst->GetAnimationController();

  // The three lists hold their own references, which every return path releases.
  SetList own, theirs, merged;
  TakeSets(into, own);
  TakeSets(from, theirs);
  for (d3dx::KeyframedAnimationSet* s : own.sets) {
    d3dx::KeyframedAnimationSet* other = FindSet(theirs, s->GetName());
    d3dx::KeyframedAnimationSet* combined = other ? CombineSets(*s, *other) : s;
    if (!combined) return 0;
    // A set made by CombineSets already brings a reference for the list; an unchanged one is also
    // owned by `own` and needs a second.
    if (combined == s) s->AddRef();
    merged.sets.push_back(combined);
  }
  for (d3dx::KeyframedAnimationSet* s : theirs.sets) {
    if (FindSet(own, s->GetName())) continue;
    s->AddRef();
    merged.sets.push_back(s);
  }

  // Outputs are added up because the merged tree may animate the frames of both models: 40 and 12
  // give 52. The set limit keeps the destination's spare room unless the merged list is longer:
  // with a limit of 10 and 4 merged sets it stays 10. Tracks and events take the larger of the two
  // limits.
  const std::uint32_t outputs = (into ? into->GetMaxNumAnimationOutputs() : 0) + from->GetMaxNumAnimationOutputs();
  const std::uint32_t sets = std::max<std::uint32_t>(into ? into->GetMaxNumAnimationSets() : 0,
                                                     static_cast<std::uint32_t>(merged.sets.size()));
  const std::uint32_t tracks = std::max(into ? into->GetMaxNumTracks() : 0, from->GetMaxNumTracks());
  const std::uint32_t events = std::max(into ? into->GetMaxNumEvents() : 0, from->GetMaxNumEvents());
  d3dx::AnimationController* staging = nullptr;
  if (d3dx::Failed(d3dx::CreateAnimationController(outputs, sets, tracks, events, &staging)) || !staging) return 0;
  for (d3dx::KeyframedAnimationSet* s : merged.sets) staging->RegisterAnimationSet(s);
  // The rebuild binds every animation to the frame of its name in the merged
  // tree and takes the staging controller's reference.
  d3dx::AnimationController* bound = dst->RebuildAnimationController(dst->GetFrameRoot(), staging, nullptr, 0);
  if (!bound) {
    staging->Release();  // a failed rebuild leaves the staging controller with the caller
    return 0;
  }
  dst->SetAnimationController(bound);
  // Drops the reference the rebuild returned; the model holds the controller from here on.
  bound->Release();
  return 1;
}

d3dx::HRESULT RebuildSkinMesh(int slot) {
  CSkinMesh9* mesh = GetSkinMeshSlot(slot);
  if (!mesh) return d3dx::E_FAIL;
  const d3dx::HRESULT hr = mesh->FinishLoad();
  if (d3dx::Failed(hr)) return hr;
  if (CSkinMeshInstance* instance = GetMeshInstance(slot); instance && instance->MeshSlot == slot) {
    // The instance cloned the controller its model had when it was made.
    if (instance->GetController()) instance->ResetController(0, 0, 0, 0);
    else instance->InitController();
  }
  return d3dx::S_OK;
}
