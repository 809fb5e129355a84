#include "engine/model/parts/frame_merge.h"

#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/character/mesh_materials.h"
#include "engine/limits.h"
#include "engine/model/mesh/frames/frame_copy.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/util/trace.h"
#include "platform/d3dx/skin_info.h"

namespace {

// The frames of the destination subtree by name (the first in depth-first
// order for a repeated name), kept up to date as frames join, so that a
// large part costs no repeated tree searches.
class SubtreeIndex {
 public:
  explicit SubtreeIndex(SkinFrame* top) {
    Add(top, false);
  }
  SkinFrame* Find(const char* name) const {
    if (!name) return nullptr;
    const auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
  }
  // The frame and everything below it (and its later siblings when asked).
  void Add(SkinFrame* frame, bool withSiblings) {
    if (!frame) return;
    SkinFrame* const stop = withSiblings ? nullptr : frame->Sibling();
    std::vector<SkinFrame*> pending{frame};
    while (!pending.empty()) {
      SkinFrame* f = pending.back();
      pending.pop_back();
      if (f->Name) m_frames.emplace(f->Name, f);
      if (f->Sibling() && f->Sibling() != stop) pending.push_back(f->Sibling());
      if (f->FirstChild()) pending.push_back(f->FirstChild());
    }
  }
  void AddCopy(SkinFrame* copy, bool withNextSibling) {
    Add(copy, false);
    if (withNextSibling && copy->Sibling()) Add(copy->Sibling(), false);
  }

 private:
  std::unordered_map<std::string, SkinFrame*> m_frames;
};

// Replaces a frame's or container's name buffer by a zero-filled one holding `name`.
bool Rename(char*& field, const char* name) {
  const std::size_t n = std::strlen(name) + 1;
  char* fresh = new (std::nothrow) char[n]();
  if (!fresh) return false;
  std::memcpy(fresh, name, n);
  delete[] field;
  field = fresh;
  return true;
}

bool IsEyeFrame(const SkinFrame* f) { return f->Name && std::strncmp(f->Name, "m_ey", 4) == 0; }

int MergeInto(SubtreeIndex& index, SkinFrame* f, SkinFrame* p) {
  // Without recursion: a frame, then its children's subtrees, then its later siblings.
  std::vector<std::pair<SkinFrame*, SkinFrame*>> pending{{f, p}};
  while (!pending.empty()) {
    auto [frame, parent] = pending.back();
    pending.pop_back();
    if (!frame) continue;
    SkinFrame* found = index.Find(frame->Name);
    if (found && IsEyeFrame(frame) && frame->pMeshContainer) {
      if (std::strcmp(frame->Name, kEyeLookFrameName) == 0 || index.Find(kEyeLookFrameName)) {
        EngineTrace("%s already merged: the part's container stays out\n", kEyeLookFrameName);
      } else {
        if (!Rename(frame->Name, kEyeLookFrameName) || !Rename(frame->pMeshContainer->Name, kEyeLookFrameName))
          return 0;
        found = nullptr;
      }
    }
    if (!found) {
      SkinFrame* at = parent ? index.Find(parent->Name) : nullptr;
      if (!at) return 0;
      SkinFrame* copy = nullptr;
      d3dx::HRESULT hr;
      bool withSibling = false;
      if (at->FirstChild()) {
        SkinFrame* last = at->FirstChild();
        while (last->Sibling()) last = last->Sibling();
        hr = CopyFrameSubtree(&copy, frame);
        last->pFrameSibling = copy;
      } else {
        hr = CopyFrameWithNextSibling(&copy, frame);
        at->pFrameFirstChild = copy;
        withSibling = true;
      }
      if (copy) index.AddCopy(copy, withSibling);
      if (d3dx::Failed(hr)) return 0;
    } else {
      if (frame->pMeshContainer && !found->pMeshContainer) {
        found->pMeshContainer = frame->pMeshContainer;
        frame->pMeshContainer = nullptr;
      }
      // A part that simulates a bone the body also has (a body rig that
      // carries the hair bones) brings its physics along: otherwise the body
      // would be given the part's physics job with nothing left to simulate.
      if (frame->Physics.enabled && !found->Physics.enabled) found->Physics = frame->Physics;
    }
    pending.emplace_back(frame->Sibling(), parent);
    pending.emplace_back(frame->FirstChild(), frame);
  }
  return 1;
}

// The material entries of the source slot follow its containers to the
// destination slot's list, as far as that list has room.
void MoveMaterialEntries(int dstSlot, int srcSlot) {
  MeshMaterialBlock* dst = GetMeshMaterialBlock(dstSlot);
  MeshMaterialBlock* src = GetMeshMaterialBlock(srcSlot);
  if (!dst || !src || dst == src) return;
  const int n = src->EntryCount();
  int count = dst->EntryCount();
  for (int i = 0; i < n; ++i) {
    if (count >= mtl::kMaxEntries) {
      EngineTrace("material list full: %d entries of slot %d left out\n", n - i, srcSlot);
      break;
    }
    dst->entries[count] = src->entries[i];
    dst->variations[count] = src->variations[i];
    dst->txa[count] = src->txa[i];
    ++count;
  }
  dst->count = count;
  src->count = 0;
}

}  // namespace

int MergeFrameInto(SkinFrame* dstSubtree, SkinFrame* f, SkinFrame* p) {
  if (!dstSubtree) return 0;
  SubtreeIndex index(dstSubtree);
  return MergeInto(index, f, p);
}

int MergeSceneRoot(SkinFrame* dstRoot, SkinFrame* srcRoot, int dstSlot, int srcSlot) {
  if (!dstRoot || !srcRoot) return 0;
  auto* dstScene = static_cast<SkinFrame*>(d3dx::FrameFind(dstRoot, kSceneRootFrameName));
  auto* srcScene = static_cast<SkinFrame*>(d3dx::FrameFind(srcRoot, kSceneRootFrameName));
  if (!dstScene || !srcScene || !srcScene->FirstChild()) return 0;
  // Both trees change from here on (frames join one, names and containers
  // leave the other), whether or not the merge gets through.
  for (auto [slot, root] : {std::pair{dstSlot, dstRoot}, std::pair{srcSlot, srcRoot}})
    if (CSkinMesh9* mesh = GetSkinMeshSlot(slot); mesh && mesh->GetFrameRoot() == root) mesh->BumpTreeGeneration();
  if (!MergeFrameInto(dstScene, srcScene->FirstChild(), srcScene)) return 0;
  MoveMaterialEntries(dstSlot, srcSlot);
  return d3dx::Succeeded(RebindBoneMatrixPointers(dstRoot, dstRoot)) ? 1 : 0;
}

d3dx::HRESULT RebindContainerBoneMatrixPointers(SkinMeshContainer* c, SkinFrame* root) {
  if (!c || !c->pSkinInfo) return d3dx::S_OK;
  const std::uint32_t bones = c->pSkinInfo->GetNumBones();
  std::vector<d3dx::Matrix*> pointers;
  try {
    pointers.resize(bones);
  } catch (const std::bad_alloc&) {
    return d3dx::E_OUTOFMEMORY;
  }
  for (std::uint32_t b = 0; b < bones; ++b) {
    auto* frame = static_cast<SkinFrame*>(d3dx::FrameFind(root, c->pSkinInfo->GetBoneName(b)));
    if (!frame) {
      std::vector<d3dx::Matrix*>().swap(c->BoneMatrixPointers);
      return d3dx::E_FAIL;
    }
    pointers[b] = &frame->CombinedTransformationMatrix;
  }
  c->BoneMatrixPointers = std::move(pointers);
  return d3dx::S_OK;
}

d3dx::HRESULT RebindBoneMatrixPointers(SkinFrame* frame, SkinFrame* root) {
  // Every container of every frame: a container further down a frame's chain
  // would otherwise keep pointers into the part's tree, which is freed.
  d3dx::HRESULT hr = d3dx::S_OK;
  WalkFramesSiblingsFirst(frame, [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      hr = RebindContainerBoneMatrixPointers(c, root);
      return d3dx::Succeeded(hr);
    });
  });
  return hr;
}
