// Depth-first walks over a frame tree without recursion (trees from files may
// be deep). visit(frame) returns true to go on, false to stop the walk.
#pragma once

#include <vector>

#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"

// A frame, then its children, then its later siblings. False when stopped.
template <class Visit>
bool WalkFramesChildrenFirst(SkinFrame* root, Visit visit) {
  std::vector<SkinFrame*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    SkinFrame* f = pending.back();
    pending.pop_back();
    if (!visit(f)) return false;
    if (f->Sibling()) pending.push_back(f->Sibling());
    if (f->FirstChild()) pending.push_back(f->FirstChild());
  }
  return true;
}

// A frame, then its later siblings (each with everything below it), then its
// children. False when stopped.
template <class Visit>
bool WalkFramesSiblingsFirst(SkinFrame* root, Visit visit) {
  std::vector<SkinFrame*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    SkinFrame* f = pending.back();
    pending.pop_back();
    if (!visit(f)) return false;
    if (f->FirstChild()) pending.push_back(f->FirstChild());
    if (f->Sibling()) pending.push_back(f->Sibling());
  }
  return true;
}

// The frame's mesh containers in list order.
template <class Visit>
bool WalkContainers(SkinFrame* frame, Visit visit) {
  for (auto* c = static_cast<SkinMeshContainer*>(frame->pMeshContainer); c; c = c->Next())
    if (!visit(c)) return false;
  return true;
}
