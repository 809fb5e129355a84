#pragma once
// A mesh in a mesh slot for the instance tests, loaded from text X through the
// engine's frame records:
//   Root > DanceBiped_COG > (Spine, Hand, the two toes), Root > Base
// (the toes stand 0.02 and 0.05 below the floor while COG is at y 1)
// with two sets: "Walk" moves COG from y 1 to y 3 over one second, "Jump"
// holds COG at y 5. The source controller has two tracks, like the X reader
// makes it; instances clone it larger.
#include <cstdint>
#include <cstring>

#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "platform/d3dx/xfile.h"
#include "tests/support/skin_frame_allocator.h"

namespace testinstance {

inline const char kInstanceMeshX[] =
    "xof 0303txt 0032\n"
    "Frame Root {\n"
    " Frame DanceBiped_COG { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1;; }\n"
    "  Frame Spine { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0.5,0,1;; } }\n"
    "  Frame Hand { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,1,0,0,1;; } }\n"
    "  Frame DanceBiped_RightToe { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0.1,-1.02,0,1;; } }\n"
    "  Frame DanceBiped_LeftToe { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,-0.1,-1.05,0,1;; } }\n"
    " }\n"
    " Frame Base { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }\n"
    "}\n"
    "AnimationSet Walk {\n"
    " Animation { {DanceBiped_COG}\n"
    "  AnimationKey { 2; 2; 0;3;0,1,0;;, 4800;3;0,3,0;;; }\n"
    " }\n"
    "}\n"
    "AnimationSet Jump {\n"
    " Animation { {DanceBiped_COG}\n"
    "  AnimationKey { 2; 1; 0;3;0,5,0;;; }\n"
    " }\n"
    "}\n";

// Owns the frame tree; the slot table owns the mesh. The model is the one
// above unless the test gives text X of its own.
struct SlotMesh {
  testsupport::SkinFrameAllocator allocator;
  d3dx::Frame* root = nullptr;
  int slot;

  explicit SlotMesh(int meshSlot, bool withController = true, const char* textX = kInstanceMeshX)
      : slot(meshSlot) {
    auto* mesh = new CSkinMesh9(meshSlot);
    d3dx::AnimationController* c = nullptr;
    d3dx::LoadMeshHierarchyFromXInMemory(textX, std::strlen(textX), 0, &allocator, nullptr, &root,
                                         withController ? &c : nullptr);
    mesh->SetFrameRoot(static_cast<SkinFrame*>(root));
    mesh->SetAnimationController(c);
    d3dx::SafeRelease(c);
    mesh->CreateCallbackHandler();
    mesh->CreateLock();
    PlaceSkinMeshInSlot(meshSlot, mesh);
  }
  ~SlotMesh() {
    if (CSkinMesh9* mesh = GetSkinMeshSlot(slot)) {
      mesh->SetAnimationController(nullptr);
      mesh->SetFrameRoot(nullptr);
    }
    FreeSkinMeshSlot(slot);
    d3dx::FrameDestroy(root, &allocator);
  }
  CSkinMesh9* Mesh() const { return GetSkinMeshSlot(slot); }
  SkinFrame* Frame(const char* name) const { return static_cast<SkinFrame*>(d3dx::FrameFind(root, name)); }
};

// Deletes every instance the test made.
struct InstanceSlotsCleanup {
  ~InstanceSlotsCleanup() {
    for (int s = 0; s < 256; ++s) DeleteMeshInstance(s);
  }
};

}  // namespace testinstance
