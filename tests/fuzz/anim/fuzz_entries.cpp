#include "tests/fuzz/anim/fuzz_entries.h"

#include <cstring>

#include "engine/model/dxanm_file.h"
#include "engine/model/skin_mesh.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"
#include "platform/d3dx/xfile.h"
#include "tests/support/skin_frame_allocator.h"

using Allocator = testsupport::SkinFrameAllocator;

int FuzzDxanmImage(const uint8_t* data, size_t size) {
  DxanmMotion motion;
  ReadDxanmImage(data, size, motion, 4096);
  static SkinFrame root, child;
  static bool ready = false;
  if (!ready) {
    root.Name = const_cast<char*>("DanceBiped_COG");
    child.Name = const_cast<char*>("Spine");
    root.pFrameFirstChild = &child;
    ready = true;
  }
  CSkinMesh9 mesh;
  const float offset[3] = {1, 2, 3};
  if (d3dx::KeyframedAnimationSet* set = mesh.CreateSetFromDxanmImage(
          data, size, "fuzz", &root, d3dx::PLAYBACK_LOOP, nullptr, 0, offset, nullptr, nullptr)) {
    d3dx::Vector3 s, t;
    d3dx::Quaternion q;
    for (std::uint32_t a = 0; a < set->GetNumAnimations(); ++a)
      set->GetSRT(set->GetPeriodicPosition(0.37), a, &s, &q, &t);
    set->Release();
  }
  return 0;
}

int FuzzTextX(const uint8_t* data, size_t size) {
  Allocator allocator;
  d3dx::Frame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  if (d3dx::Succeeded(d3dx::LoadMeshHierarchyFromXInMemory(data, size, 0, &allocator, nullptr, &root,
                                                           &controller))) {
    if (controller) controller->AdvanceTime(0.25, nullptr);
    d3dx::Vector3 centre;
    float radius;
    d3dx::FrameCalculateBoundingSphere(root, &centre, &radius);
  }
  d3dx::SafeRelease(controller);
  d3dx::FrameDestroy(root, &allocator);
  return 0;
}
