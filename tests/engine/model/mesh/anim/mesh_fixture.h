#pragma once
// A CSkinMesh9 with a small frame tree and one animation set, loaded from text
// X through an allocator of the engine's frame records:
//   Root > DanceBiped_COG > (Spine, Hand); set "Base" animates COG and Spine
//   over one second (4800 ticks); Hand is in the tree but not in the set.
//   The controller has room for one set, as the reader makes it.
#include <string>

#include "engine/model/mesh/skin/skin_mesh.h"
#include "tests/support/skin_frame_allocator.h"
#include "platform/d3dx/xfile.h"

namespace testanim {

inline const char kMeshX[] =
    "xof 0303txt 0032\n"
    "Frame Root {\n"
    " Frame DanceBiped_COG { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1;; }\n"
    "  Frame Spine { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0.5,0,1;; } }\n"
    "  Frame Hand { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,1,0,0,1;; } }\n"
    " }\n"
    "}\n"
    "AnimationSet Base {\n"
    " Animation { {DanceBiped_COG}\n"
    "  AnimationKey { 2; 2; 0;3;0,1,0;;, 4800;3;2,1,0;;; }\n"
    "  AnimationKey { 0; 2; 0;4;1,0,0,0;;, 4800;4;0.8,0.6,0,0;;; }\n"
    " }\n"
    " Animation { {Spine}\n"
    "  AnimationKey { 1; 1; 0;3;1,1,1;;; }\n"
    "  AnimationKey { 0; 1; 0;4;1,0,0,0;;; }\n"
    "  AnimationKey { 2; 1; 0;3;0,0.5,0;;; }\n"
    " }\n"
    "}\n";

struct TestMesh {
  testsupport::SkinFrameAllocator allocator;
  CSkinMesh9 mesh{7};
  d3dx::Frame* root = nullptr;

  explicit TestMesh(bool withController = true) {
    d3dx::AnimationController* c = nullptr;
    d3dx::LoadMeshHierarchyFromXInMemory(kMeshX, sizeof(kMeshX) - 1, 0, &allocator, nullptr, &root,
                                         withController ? &c : nullptr);
    mesh.SetFrameRoot(static_cast<SkinFrame*>(root));
    mesh.SetAnimationController(c);
    d3dx::SafeRelease(c);
    mesh.CreateCallbackHandler();
    mesh.CreateLock();
  }
  ~TestMesh() {
    mesh.SetAnimationController(nullptr);
    mesh.SetFrameRoot(nullptr);  // the tree is the test allocator's to free
    d3dx::FrameDestroy(root, &allocator);
  }
  d3dx::AnimationController* Controller() const { return mesh.GetAnimationController(); }
  SkinFrame* Frame(const char* name) const {
    return static_cast<SkinFrame*>(d3dx::FrameFind(root, name));
  }
};

}  // namespace testanim
