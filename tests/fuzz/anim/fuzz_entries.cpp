/*
 * Feeds raw input bytes to the animation readers through three entry points: the dxanm reader with
 * a plain set creation, the text X loader, and the builders that merge several motions. Each entry
 * returns 0 whatever the input, so a problem shows only as a crash or a sanitizer report. Sets
 * that do get built are sampled, which runs the key lookup on the parsed data as well. The builder
 * entry shares one mesh between inputs and gives it a new controller each time.
 */
#include "tests/fuzz/anim/fuzz_entries.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"
#include "platform/d3dx/xfile.h"
#include "platform/os/message_box.h"
#include "tests/support/skin_frame_allocator.h"
#include "tests/support/skin_model_builder.h"

using Allocator = testsupport::SkinFrameAllocator;

namespace {

constexpr int kSetsSlot = 71;
// Volatile, so the compiler has to keep the sums that Sample stores here.
volatile std::uint32_t g_sink;

// A motion of three bones of the fuzz tree with three keys of each kind.
std::vector<std::uint8_t> ThreeBoneImage(float shift) {
  // Keys lie at times 0, 100 and 200, and x moves by one per key: a shift of 5 gives 5, 6 and 7.
  // Scale and rotation stay at identity, so motions made with different shifts differ only in
  // translation.
  DxanmMotion motion;
  motion.callbackKeyCount = 1;
  motion.length = 2.0f;
  for (const char* name : {kRootBoneName, "Spine", "Head"}) {
    DxanmBone bone;
    bone.name = name;
    for (int k = 0; k < 3; ++k) {
      const float t = 100.0f * static_cast<float>(k);
      bone.scale.push_back({t, {1, 1, 1}});
      bone.rotation.push_back({t, {0, 0, 0, 1}});
      bone.translation.push_back({t, {shift + static_cast<float>(k), 0, 0}});
    }
    motion.bones.push_back(bone);
  }
  return WriteDxanmImage(motion);
}

// The mesh the set builders run against, made once: a frame tree of the
// motion's bones and a template set 0 naming them. Message boxes are
// answered at once.
CSkinMesh9& SetsMesh() {
  static CSkinMesh9* mesh = [] {
    os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned flags) { return os::FirstButtonOf(flags); });
    auto* m = new CSkinMesh9(kSetsSlot);
    SkinFrame* root = testsupport::NewFrame(kRootBoneName);
    SkinFrame* spine = testsupport::AddChild(root, testsupport::NewFrame("Spine"));
    testsupport::AddChild(spine, testsupport::NewFrame("Head"));
    // No bone of the generated motion has this name, so the tree also holds a frame those motions
    // do not drive.
    testsupport::AddChild(root, testsupport::NewFrame("Elsewhere"));
    m->SetFrameRoot(root);
    return m;
  }();
  return *mesh;
}

// A fresh controller for each input (the builders register outputs on it)
// with the template as set 0.
void ResetController(CSkinMesh9& mesh) {
  // Encoded once, since the template is the same for every input; only the set made from it is new
  // each time.
  static const std::vector<std::uint8_t> templImage = ThreeBoneImage(0);
  mesh.CreateAnimationController(16, 4, 2, 4);
  d3dx::KeyframedAnimationSet* templ = mesh.CreateSetFromDxanmImage(
      templImage.data(), templImage.size(), "template", mesh.GetFrameRoot(), d3dx::PLAYBACK_LOOP, nullptr, 0,
      nullptr, nullptr, nullptr);
  mesh.SetupAnimationSets(1, &templ);
  // Drops the reference that the create call gave this function, once the set has been handed to
  // the mesh.
  if (templ) templ->Release();
}

// Samples every animation of a built set once and releases it.
void Sample(d3dx::KeyframedAnimationSet* set) {
  // A builder that rejects its input returns null, which is an ordinary outcome here.
  if (!set) return;
  d3dx::Vector3 s, t;
  d3dx::Quaternion q;
  std::uint32_t sum = set->GetNumAnimations();
  for (std::uint32_t a = 0; a < set->GetNumAnimations(); ++a) {
    set->GetSRT(set->GetPeriodicPosition(0.61), a, &s, &q, &t);
    sum += set->GetNumTranslationKeys(a);
  }
  g_sink = sum;
  set->Release();
}

}  // namespace

int FuzzDxanmImage(const uint8_t* data, size_t size) {
  DxanmMotion motion;
  // The outcome is ignored on purpose: the set creation below gets the same bytes either way and
  // does its own reading.
  ReadDxanmImage(data, size, motion, 4096);
  static SkinFrame root, child;
  static bool ready = false;
  if (!ready) {
    // The frames are static and their names point at string literals, so neither may be passed to
    // code that frees frames.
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
    // A file can load without any animation, which leaves the controller null.
    if (controller) controller->AdvanceTime(0.25, nullptr);
    d3dx::Vector3 centre;
    float radius;
    d3dx::FrameCalculateBoundingSphere(root, &centre, &radius);
  }
  // Cleanup runs after a failed load too, which is why both pointers start as null. The controller
  // goes first because its animation outputs can point into the frames' matrices.
  d3dx::SafeRelease(controller);
  d3dx::FrameDestroy(root, &allocator);
  return 0;
}

int FuzzDxanmSets(const uint8_t* data, size_t size) {
  // The shift of 5 sets this partner motion apart from the template in set 0, which uses 0.
  static const std::vector<std::uint8_t> other = ThreeBoneImage(5);
  CSkinMesh9& mesh = SetsMesh();
  ResetController(mesh);
  float displacement[9];
  float length = 0;
  const float offset[3] = {0.5f, 0, -1};
  Sample(mesh.LoadDxanmImage(data, size, "data/mot/fuzz.anm", displacement, &length));
  Sample(mesh.LoadAnimetionSetInMemory(data, size, "memory", displacement, &length, offset, d3dx::PLAYBACK_PINGPONG));

  // The key windows and the held key come from the input's last bytes, the
  // way a caller's settings would vary.
  const uint8_t tail = size ? data[size - 1] : 0;
  // Hold is -1 or 0 to 15, shift -3 to 4 and lead 0 to 3. For a tail of 0xA7 the low two bits are
  // 3, so hold is 10; bits 2 to 4 give 1, so shift is -2; bits 5 and 6 give lead 1. The fields
  // share bits, so not every combination can occur.
  const int hold = (tail & 3) == 3 ? static_cast<int>(tail >> 4) : -1;
  const int shift = static_cast<int>((tail >> 2) & 7) - 3;
  const std::uint32_t lead = (tail >> 5) & 3;
  // The bone lists carry no count; a null pointer ends them.
  const char* const spine[] = {"Spine", nullptr};
  const char* const heads[] = {"Head", kRootBoneName, nullptr};
  Sample(mesh.BuildMergedAnimationSet(data, size, other.data(), other.size(), "merged", spine, displacement, &length,
                                      offset, hold, shift, lead));
  // The input now takes the second place, so both positions of the merge meet malformed data while
  // the other motion is well formed.
  Sample(mesh.BuildMergedAnimationSet(other.data(), other.size(), data, size, "merged2", heads, displacement, &length,
                                      nullptr, hold, shift, lead));
  Sample(mesh.BuildVariationAnimationSet(other.data(), other.size(), data, size, data, size, "variation", spine, heads,
                                         displacement, &length, offset, hold, shift, lead));
  // Covers the call without a third motion or a second bone list, with fixed key settings in place
  // of those from the tail.
  Sample(mesh.BuildVariationAnimationSet(data, size, other.data(), other.size(), nullptr, 0, "variation2", heads,
                                         nullptr, displacement, &length, nullptr, -1, 0, 0));
  return 0;
}
