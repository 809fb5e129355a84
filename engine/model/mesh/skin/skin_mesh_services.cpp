// CSkinMesh9: frame removal, attach points and the frame pin.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/skin/skin_mesh.h"

// ---------------------------------------------------------------- frames

namespace {

// The matrix a bone whose frame was removed is held at.
d3dx::Matrix& IdentityBone() {
  // Built once on first use and shared by every mesh that has lost bones. Bone pointers keep its
  // address, so it has to be a static that outlives the meshes, and nothing may write through
  // those pointers.
  static d3dx::Matrix identity = [] {
    d3dx::Matrix m;
    d3dx::MatrixIdentity(&m);
    return m;
  }();
  return identity;
}

}  // namespace

// Unlinks the first frame of that name with its whole subtree, repairs the pointers that led into
// it, then destroys it. The repairs must come before FrameDestroy, because they compare against
// addresses inside the frames. Returns 0 with nothing changed when the name is null or not found.
int CSkinMesh9::RemoveFrame(const char* name) {
  if (!name || !m_frameRoot) return 0;
  // Find the frame together with the link that points at it (depth-first,
  // first child before next sibling).
  std::vector<d3dx::Frame**> pending{reinterpret_cast<d3dx::Frame**>(&m_frameRoot)};
  d3dx::Frame** link = nullptr;
  while (!pending.empty() && !link) {
    d3dx::Frame** at = pending.back();
    pending.pop_back();
    d3dx::Frame* f = *at;
    if (f->Name && std::strcmp(f->Name, name) == 0) {
      link = at;
      break;
    }
    // The sibling is pushed before the child because the stack pops the last entry first, which
    // gives the child-first order.
    if (f->pFrameSibling) pending.push_back(&f->pFrameSibling);
    if (f->pFrameFirstChild) pending.push_back(&f->pFrameFirstChild);
  }
  if (!link) return 0;
  BumpTreeGeneration();
  d3dx::Frame* removed = *link;
  *link = removed->pFrameSibling;
  // Without this cut, the walk below and FrameDestroy would run on into the siblings that stay in
  // the tree.
  removed->pFrameSibling = nullptr;

  // Nothing left in the tree may point into the removed frames: attach points
  // lose their frame, and skins elsewhere whose bones were removed hold those
  // bones at the identity.
  std::vector<const d3dx::Frame*> gone;
  for (std::vector<d3dx::Frame*> walk{removed}; !walk.empty();) {
    d3dx::Frame* f = walk.back();
    walk.pop_back();
    gone.push_back(f);
    if (f->pFrameSibling) walk.push_back(f->pFrameSibling);
    if (f->pFrameFirstChild) walk.push_back(f->pFrameFirstChild);
  }
  // Accepts either kind of pointer that can lead into a frame: the frame itself, as attach points
  // hold it, or its combined matrix, as bone pointers hold it.
  auto isGone = [&](const void* p) {
    for (const d3dx::Frame* f : gone)
      if (p == f || p == &static_cast<const SkinFrame*>(f)->CombinedTransformationMatrix) return true;
    return false;
  };
  for (AttachFrame& point : m_attachFrames)
    if (point.frame && isGone(point.frame)) point.frame = nullptr;

  // Worked out afresh from the containers that remain, since the removed subtree may have held the
  // only unskinned one.
  m_allSkinned = 1;
  std::vector<d3dx::Frame*> frames;
  if (m_frameRoot) frames.push_back(m_frameRoot);
  while (!frames.empty()) {
    d3dx::Frame* f = frames.back();
    frames.pop_back();
    for (auto* c = static_cast<SkinMeshContainer*>(f->pMeshContainer); c; c = c->Next()) {
      if (!c->pSkinInfo) m_allSkinned = 0;
      for (d3dx::Matrix*& bone : c->BoneMatrixPointers)
        if (isGone(bone)) bone = &IdentityBone();
    }
    if (f->pFrameSibling) frames.push_back(f->pFrameSibling);
    if (f->pFrameFirstChild) frames.push_back(f->pFrameFirstChild);
  }
  CAllocateHierarchy allocator(this);
  d3dx::FrameDestroy(removed, &allocator);
  // The draw tables held the removed containers: collect again.
  FinishLoad();
  d3dx::SafeRelease(m_controller);
  return 1;
}

// ---------------------------------------------------------------- attach points

int CSkinMesh9::RegisterAttachPoint(int i, const char* name, float x, float y, float z) {
  // The name must be shorter than kFrameBlockNameBytes, which leaves a zero from the memset behind
  // it.
  if (i < 0 || i >= kAttachPointCount || !name || std::strlen(name) >= kFrameBlockNameBytes) return 0;
  AttachName& point = m_attachNames[i];
  std::memset(point.frameName, 0, sizeof point.frameName);
  std::memcpy(point.frameName, name, std::strlen(name));
  point.offset = {x, y, z};
  // A name that matches no frame still returns 1. The point then has a null frame, and the posing
  // passes treat no frame as belonging to it.
  m_attachFrames[i].frame = static_cast<SkinFrame*>(d3dx::FrameFind(m_frameRoot, name));
  return 1;
}

// The scan stops at the first point without a frame, so points count only as an unbroken run from
// index 0: with 0 and 2 set and 1 empty, the frame of point 2 is posed as an ordinary frame.
bool CSkinMesh9::IsAttachFrame(const SkinFrame* frame) const {
  for (const AttachFrame& point : m_attachFrames) {
    if (!point.frame) return false;
    if (point.frame == frame) return true;
  }
  return false;
}

// Written by the first posing pass and read back in the second. If two points share a frame, the
// first one is used here and in both Find methods, so rotation and offset come from the same
// entry.
void CSkinMesh9::StoreAttachRotation(const SkinFrame* frame, const d3dx::Matrix& rotation) {
  for (AttachFrame& point : m_attachFrames)
    if (frame && point.frame == frame) {
      point.parentRotation = rotation;
      return;
    }
}

const d3dx::Vector3* CSkinMesh9::FindAttachOffset(const SkinFrame* frame) const {
  // The two arrays run in parallel: entry i of m_attachNames describes entry i of m_attachFrames.
  for (int i = 0; i < kAttachPointCount; ++i)
    if (frame && m_attachFrames[i].frame == frame) return &m_attachNames[i].offset;
  return nullptr;
}

const d3dx::Matrix* CSkinMesh9::FindAttachRotation(const SkinFrame* frame) const {
  for (const AttachFrame& point : m_attachFrames)
    if (frame && point.frame == frame) return &point.parentRotation;
  return nullptr;
}

// ---------------------------------------------------------------- pin

void CSkinMesh9::PinFrame(float x, float y, float z, const char* name) {
  // Only records the request; PoseWithCorrections applies it at each pose. A frame posed at (1, 2,
  // 3) with target (0, 2, 0) differs by (1, 0, 3), and the model is moved back by that much. A
  // null name leaves an earlier pin in force.
  if (!name) return;
  m_pinned = 1;
  m_pinTarget = {x, y, z};
  std::memset(m_pinnedFrameName, 0, sizeof m_pinnedFrameName);
  // Longer names are cut to fit, and the last byte stays zero from the memset.
  std::strncpy(m_pinnedFrameName, name, sizeof m_pinnedFrameName - 1);
}
