#include "engine/model/instance/pose_copy_pairs.h"

void ResolvePoseCopyPairs(const d3dx::Frame* sourceRoot, d3dx::Frame* targetRoot,
                          std::vector<std::pair<const d3dx::Frame*, d3dx::Frame*>>* out) {
  out->clear();
  if (!sourceRoot || !targetRoot) return;
  // Without recursion (trees from files may be deep): a frame, its children,
  // then its later siblings.
  std::vector<const d3dx::Frame*> stack{sourceRoot};
  while (!stack.empty()) {
    const d3dx::Frame* f = stack.back();
    stack.pop_back();
    if (f->Name)
      if (d3dx::Frame* t = d3dx::FrameFind(targetRoot, f->Name)) out->emplace_back(f, t);
    if (f->pFrameSibling) stack.push_back(f->pFrameSibling);
    if (f->pFrameFirstChild) stack.push_back(f->pFrameFirstChild);
  }
}
