/*
 * Copies a frame tree by a loop over pending items, each naming a source frame and the pointer
 * slot its copy is hung in. CopyOne duplicates a single frame and takes over its mesh containers,
 * so the source tree is changed by the copy. Both public functions share this loop and differ only
 * in whether the starting frame's next sibling is queued.
 */
#include "engine/model/mesh/frames/frame_copy.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

SkinFrame* CopyOne(SkinFrame* source) {
  auto* copy = new (std::nothrow) SkinFrame();
  if (!copy) return nullptr;
  const char* name = source->Name ? source->Name : "";
  const std::size_t n = std::strlen(name);
  // One byte more than the length holds the terminator: "abc" takes 4 bytes, a null name 1.
  copy->Name = new (std::nothrow) char[n + 1];
  if (!copy->Name) {
    // Nothing has been taken from the source yet, so a failure here leaves its containers in
    // place.
    delete copy;
    return nullptr;
  }
  std::memcpy(copy->Name, name, n + 1);
  copy->TransformationMatrix = source->TransformationMatrix;
  copy->Physics = source->Physics;
  copy->LoadedLocalMatrix = source->LoadedLocalMatrix;
  copy->LoadedLocalMatrix3 = source->LoadedLocalMatrix3;
  copy->AlternativeCombinedMatrix = source->AlternativeCombinedMatrix;
  copy->FrameState = source->FrameState;
  d3dx::MatrixIdentity(&copy->CombinedTransformationMatrix);
  copy->pMeshContainer = source->pMeshContainer;
  // The chain may have one owner only: left on both frames, it would be freed twice when both
  // trees are destroyed.
  source->pMeshContainer = nullptr;
  return copy;
}

// Copies without recursion (trees from files may be deep): each item copies
// one frame into its slot, then queues the frame's children (a first child
// with its next sibling, recursively) and, when asked, its next sibling.
d3dx::HRESULT Copy(SkinFrame** out, SkinFrame* source, bool withNextSibling) {
  if (!out || !source) return d3dx::E_INVALIDARG;
  struct Item {
    SkinFrame* source;
    d3dx::Frame** slot;
    bool sibling;
  };
  *out = nullptr;
  std::vector<Item> pending{{source, reinterpret_cast<d3dx::Frame**>(out), withNextSibling}};
  while (!pending.empty()) {
    // Taken by value, because the pushes below may move the vector's storage.
    const Item item = pending.back();
    pending.pop_back();
    SkinFrame* copy = CopyOne(item.source);
    if (!copy) return d3dx::E_OUTOFMEMORY;
    *item.slot = copy;
    if (item.sibling && item.source->Sibling()) pending.push_back({item.source->Sibling(), &copy->pFrameSibling, false});
    if (item.source->FirstChild()) pending.push_back({item.source->FirstChild(), &copy->pFrameFirstChild, true});
  }
  return d3dx::S_OK;
}

}  // namespace

d3dx::HRESULT CopyFrameSubtree(SkinFrame** out, SkinFrame* source) { return Copy(out, source, false); }

d3dx::HRESULT CopyFrameWithNextSibling(SkinFrame** out, SkinFrame* source) { return Copy(out, source, true); }
