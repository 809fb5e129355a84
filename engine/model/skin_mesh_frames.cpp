// CSkinMesh9: inserting frames into the tree, plain or animated.
//
// A new frame gets identity matrices. (Leaving the new record zero-filled
// would collapse everything posed below it, and resetting the frame it is
// attached to would throw away that frame's own pose, so neither is done.)
#include <cstring>
#include <new>

#include "engine/model/anim_set_keys.h"
#include "engine/model/skin_mesh.h"

namespace {

SkinFrame* NewFrame(const char* name) {
  auto* f = new (std::nothrow) SkinFrame();
  if (!f) return nullptr;
  f->Name = new (std::nothrow) char[128]();
  if (!f->Name) {
    delete f;
    return nullptr;
  }
  std::strncpy(f->Name, name, 127);
  d3dx::MatrixIdentity(&f->TransformationMatrix);
  f->AlternativeCombinedMatrix = f->LoadedLocalMatrix = f->CombinedTransformationMatrix =
      f->LoadedLocalMatrix3 = f->TransformationMatrix;
  return f;
}

void AppendSibling(d3dx::Frame* frame, d3dx::Frame* added) {
  while (frame->pFrameSibling) frame = frame->pFrameSibling;
  frame->pFrameSibling = added;
}

}  // namespace

int CSkinMesh9::AddFrame(const char* newName, const char* existingName, int asChild) {
  d3dx::Frame* at = d3dx::FrameFind(m_frameRoot, existingName);
  if (!at || !newName) return 0;
  SkinFrame* added = NewFrame(newName);
  if (!added) return 0;
  if (asChild == 1) {
    if (at->pFrameFirstChild) AppendSibling(at->pFrameFirstChild, added);
    else at->pFrameFirstChild = added;
  } else {
    AppendSibling(at, added);
  }
  return 0;
}

d3dx::HRESULT CSkinMesh9::AddAnimatedFrame(const char* newName, const char* existingName,
                                           int asChild) {
  CCritSecLock lock(m_lock);
  d3dx::Frame* at = d3dx::FrameFind(m_frameRoot, existingName);
  if (!at || !newName) return d3dx::D3DERR_NOTFOUND;
  SkinFrame* added = NewFrame(newName);
  if (!added) return d3dx::E_OUTOFMEMORY;
  if (asChild == 1) {
    while (at->pFrameFirstChild) at = at->pFrameFirstChild;
    at->pFrameFirstChild = added;
  } else {
    AppendSibling(at, added);
  }
  AnimationKeys keys;
  keys.name = newName;
  keys.scale = {{0, {1, 1, 1}}};
  keys.rotation = {{0, {0, 0, 0, 1}}};
  keys.translation = {{0, {0, 0, 0}}};
  return ReplaceController(0, 0, 0, 0, &keys) == 0 ? d3dx::S_OK : d3dx::E_FAIL;
}
