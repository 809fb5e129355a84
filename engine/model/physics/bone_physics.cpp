// Bone physics outside the step: the physics file, the rest pose, the
// per-frame hand-over between the animated and the simulated matrices, and
// the queries the instance and the animation builders ask.
#include "engine/model/physics/bone_physics.h"

#include <cstring>
#include <vector>

#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/package/data_file.h"
#include "engine/util/path_names.h"
#include "engine/util/trace.h"
#include "platform/d3dx/result.h"

namespace {

// Physics files are read as a run of these structs, so a change to the struct's layout also
// changes what a file must contain.
constexpr std::size_t kBlockBytes = sizeof(BonePhysicsBlock);

// Names in a block are fixed 128-byte fields that a file may leave
// unterminated: the last byte is always made the terminator.
void TerminateNames(BonePhysicsBlock* block) {
  block->name[kFrameBlockNameBytes - 1] = '\0';
  for (auto& collider : block->colliderNames) collider[kFrameBlockNameBytes - 1] = '\0';
}

SkinFrame* FindFrame(SkinFrame* root, const char* name) {
  return static_cast<SkinFrame*>(d3dx::FrameFind(root, name));
}

SkinFrame* MeshSlotRoot(int meshSlot) {
  CSkinMesh9* mesh = GetSkinMeshSlot(meshSlot);
  return mesh ? mesh->GetFrameRoot() : nullptr;
}

}  // namespace

int32_t ReadPhysicsFile(const char* modelPath, SkinFrame* root) {
  char path[kMaxPathBytes];
  if (!modelPath || ReplaceFileExtension(path, sizeof path, modelPath, ".phy") < 0) return d3dx::E_FAIL;
  char* data = nullptr;
  std::uint32_t size = 0;
  if (d3dx::Failed(LoadDataFile(path, &data, &size))) return d3dx::E_FAIL;
  // Bytes after the last whole block are ignored: a file two and a half blocks long gives 2.
  const std::size_t blocks = size / kBlockBytes;
  for (std::size_t i = 0; i < blocks; ++i) {
    BonePhysicsBlock block;
    std::memcpy(&block, data + i * kBlockBytes, kBlockBytes);
    TerminateNames(&block);
    // The whole block is replaced, matrices included, so the rest pose has to be captured after
    // this. Blocks that name no frame are skipped, and of two for the same frame the later one
    // stays.
    if (SkinFrame* frame = FindFrame(root, block.name)) frame->Physics = block;
  }
  FreeDataFile(&data);
  return 0;
}

void InitPhysicsRestPose(SkinFrame* root) {
  if (IsLoadingCharacterParts()) ResetPhysicsState(root);
  else EngineTrace("物理標準姿勢非初期化\n");
}

// Makes the present local matrices the rest pose, then derives the world matrices from them under
// an identity parent.
void ResetPhysicsState(SkinFrame* root) {
  CapturePhysicsFrameMatrices(root);
  d3dx::Matrix identity;
  ComputePhysicsRestWorld(root, d3dx::MatrixIdentity(&identity));
}

void CapturePhysicsFrameMatrices(SkinFrame* root) {
  WalkFramesChildrenFirst(root, [](SkinFrame* f) {
    f->Physics.restLocal = f->PhysicsLocal();
    return true;
  });
}

void ReturnPhysicsToRest(SkinFrame* root) {
  WalkFramesChildrenFirst(root, [](SkinFrame* f) {
    // Simulated frames go back to the captured rest matrix in both places; the others follow the
    // animation.
    if (f->Physics.enabled) f->PhysicsLocal() = f->TransformationMatrix = f->Physics.restLocal;
    else f->PhysicsLocal() = f->TransformationMatrix;
    return true;
  });
  d3dx::Matrix identity;
  // Needs its own pass: a world matrix depends on the parent's, which the children-first walk
  // above has not reached yet.
  ComputePhysicsRestWorld(root, d3dx::MatrixIdentity(&identity));
}

// Walks the tree with its own stack instead of recursion. Each entry carries its parent's world
// matrix, so the order of visits does not affect the result. A null parentWorld counts as the
// identity.
void ComputePhysicsRestWorld(SkinFrame* root, const d3dx::Matrix* parentWorld) {
  struct Item {
    SkinFrame* frame;
    d3dx::Matrix parent;
  };
  d3dx::Matrix top;
  if (parentWorld) top = *parentWorld;
  else d3dx::MatrixIdentity(&top);
  std::vector<Item> pending;
  if (root) pending.push_back({root, top});
  while (!pending.empty()) {
    // Copied, not referenced, because the pop and the pushes below change the vector.
    const Item item = pending.back();
    pending.pop_back();
    SkinFrame* f = item.frame;
    // Local comes first, then parent: a shift of 2 under a parent at 5 ends at 7. A child starts
    // from 7, a sibling again from 5.
    const d3dx::Matrix world = f->PhysicsLocal() * item.parent;
    f->Physics.previousParentWorld = f->Physics.lastParentWorld = item.parent;
    // Previous and last are made equal, so no movement lies between them.
    f->Physics.previousWorld = f->Physics.lastWorld = world;
    if (f->Sibling()) pending.push_back({f->Sibling(), item.parent});
    if (f->FirstChild()) pending.push_back({f->FirstChild(), world});
  }
}

bool IsPhysicsFrame(const char* frameName, const SkinFrame* root) {
  if (!frameName || !root) return false;
  const SkinFrame* f = FindFrame(const_cast<SkinFrame*>(root), frameName);
  return f && f->Physics.enabled != 0;
}

bool IsMeshSlotPhysicsFrame(const char* frameName, int meshSlot) {
  return IsPhysicsFrame(frameName, MeshSlotRoot(meshSlot));
}

// Uses the current physics matrices, not the stored rest ones: simulated frames pass theirs to the
// drawn pose, and the others take the animated matrix over. World matrices are not touched.
void ApplyPhysicsRestPose(SkinFrame* root) {
  WalkFramesChildrenFirst(root, [](SkinFrame* f) {
    if (f->Physics.enabled) f->TransformationMatrix = f->PhysicsLocal();
    else f->PhysicsLocal() = f->TransformationMatrix;
    return true;
  });
}

void CopyPhysicsLocalMatrices(int fromInstance, int toInstance) {
  SkinFrame* from = GetInstanceFrameRoot(fromInstance);
  SkinFrame* to = GetInstanceFrameRoot(toInstance);
  if (!from || !to) return;
  // Frames are paired by name, so the two trees may differ in shape; target frames without a
  // partner keep their matrix. The drawn matrices of the target do not change here.
  WalkFramesChildrenFirst(from, [to](SkinFrame* f) {
    if (f->Name)
      if (SkinFrame* target = FindFrame(to, f->Name)) target->PhysicsLocal() = f->PhysicsLocal();
    return true;
  });
}
