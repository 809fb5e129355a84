// Instance groups: the pose copy from the leader, the group pose fix, and an
// instance's own lighting.
#include "engine/model/instance/instance_draw.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/pose_copy_pairs.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/view/lights.h"
#include "platform/os/crit_sec.h"

namespace {

// True when the instance belongs to the group `leader` leads.
bool SameGroup(const CSkinMeshInstance& i, const CSkinMeshInstance& leader) {
  // The owner keeps apart groups of one kind whose slots lie in the same range, such as two
  // characters, both of kind 0.
  return i.Kind == leader.Kind && i.OwnerIndex == leader.OwnerIndex;
}

}  // namespace

void CopyInstancePose(int from, int to) {
  CSkinMeshInstance* source = GetMeshInstance(from);
  CSkinMeshInstance* target = GetMeshInstance(to);
  if (!source || !target) return;
  CSkinMesh9* sourceMesh = source->GetMesh();
  CSkinMesh9* targetMesh = target->GetMesh();
  if (sourceMesh && targetMesh) {
    // Both trees are read and written whole; posers of either mesh wait.
    CCritSecLock sourceLock(sourceMesh->GetLock());
    // The source is locked before the target. Code that holds both locks must keep to one order,
    // or two threads could wait for each other.
    CCritSecLock targetLock(targetMesh->GetLock());
    // The frames are matched by name once per pair of trees, not per draw.
    PoseCopyPairs& cache = target->PosePairs;
    const std::uint64_t sourceTree = sourceMesh->GetTreeGeneration();
    const std::uint64_t targetTree = targetMesh->GetTreeGeneration();
    // The pairs hold frame pointers into both trees, so a change of either generation must resolve
    // them again before the copy loop uses them. A cache made for generations 4 and 7 is rebuilt
    // once the target's tree reports 8.
    if (!cache.IsFor(sourceTree, targetTree)) {
      ResolvePoseCopyPairs(sourceMesh->GetFrameRoot(), targetMesh->GetFrameRoot(), &cache.pairs);
      cache.sourceGeneration = sourceTree;
      cache.targetGeneration = targetTree;
    }
    // Frames without a partner in the other tree keep their own local matrix.
    for (const auto& [f, t] : cache.pairs) t->TransformationMatrix = f->TransformationMatrix;
  }
  // The placement is copied even when one of the instances has no mesh.
  for (int k = 0; k < 3; ++k) {
    target->Position[k] = source->Position[k];
    target->PlacedPosition[k] = source->PlacedPosition[k];
    target->Scale[k] = source->Scale[k];
    target->Rotation[k] = source->Rotation[k];
  }
}

void FixInstanceGroupFrames(int view, int first, int end) {
  const CSkinMeshInstance* leader = GetMeshInstance(first);
  if (!leader) return;
  for (int slot = first; slot < end && slot < kInstanceSlotCount; ++slot) {
    CSkinMeshInstance* i = GetMeshInstance(slot);
    // Membership is tested against the leader's view id; the view argument just selects the frame
    // timer below.
    if (!i || i->ViewId != leader->ViewId || !SameGroup(*i, *leader)) continue;
    if (slot > first) CopyInstancePose(first, slot);
    // An instance that is not running still goes through FrameFixed, with a zero step and no
    // handler, so its animation time is not moved on and no callbacks are passed along.
    double dt = 0;
    CBHandler* handler = nullptr;
    if (i->IsRunning()) {
      dt = GetFixedTimeStep() != 0 ? GetFixedTimeStep() : GetViewFrameTime(view);
      if (CSkinMesh9* mesh = i->GetMesh()) handler = mesh->GetCallbackHandler();
    }
    i->FrameFixed(dt, handler);
  }
}

void InstanceFrameFixed(int slot, double dt) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->FrameFixed(dt, nullptr);
}

void ApplyInstanceLighting(const CSkinMeshInstance* instance) {
  if (!instance || !instance->ShadingOverride) return;
  // Layout of the parameters used here: 3..5 and 6..8 are the two directions, 9..11 diffuse,
  // 12..14 specular, 15..17 ambient. DrawMeshInstances reads 0..2 and 3..5 for the shadow light.
  const float* p = instance->ShadingParams;
  SetDirectionalLight(0, p[3], p[4], p[5]);
  SetDirectionalLight(1, p[6], p[7], p[8]);
  gfx::Light l;
  // The record is read after SetDirectionalLight has changed light 0. Read earlier, it would carry
  // the old direction and SetLightRecord would put that back.
  GetLightRecord(0, &l);
  l.diffuse.r = p[9], l.diffuse.g = p[10], l.diffuse.b = p[11];
  l.specular.r = p[12], l.specular.g = p[13], l.specular.b = p[14];
  l.ambient.r = p[15], l.ambient.g = p[16], l.ambient.b = p[17];
  SetLightRecord(0, &l);
}
