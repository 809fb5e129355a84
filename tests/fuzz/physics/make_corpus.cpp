// Writes the physics fuzz corpus: a ponytail as the sample files have it,
// hostile factors and matrices (NaN, infinities, huge and negative values,
// a frame colliding with itself), and every frame simulated under ten
// colliders with a torn block behind.
//
//   physics_fuzz_corpus <corpus folder>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/model/mesh/frames/skin_frame.h"
#include "tests/fuzz/physics/fuzz_entries.h"

namespace fs = std::filesystem;

namespace {

BonePhysicsBlock Block(const char* frame, float swing, float momentum, float gravity, float elastic) {
  BonePhysicsBlock b{};
  // The block starts zeroed and the copy stops one byte short of the field, so the name keeps its
  // terminating zero even when cut.
  std::strncpy(b.name, frame, sizeof b.name - 1);
  b.swingLimit = swing;
  b.momentum = momentum;
  b.gravity = gravity;
  b.elastic = elastic;
  b.enabled = 1;
  // Zeroing alone would leave these five matrices all zero, so each is set to identity; the
  // hostile seeds then spoil single elements.
  for (d3dx::Matrix* m : {&b.restLocal, &b.previousParentWorld, &b.previousWorld, &b.lastParentWorld, &b.lastWorld})
    d3dx::MatrixIdentity(m);
  return b;
}

// Fills collider slot i, which is not range-checked here; callers pass 0 to 9. The name's
// terminator relies on Block having zeroed the field.
void Collide(BonePhysicsBlock& b, int i, const char* frame, float radius, float push, float growth = 0) {
  std::strncpy(b.colliderNames[i], frame, sizeof b.colliderNames[i] - 1);
  b.colliderRadius[i] = radius;
  b.colliderPush[i] = push;
  b.colliderGrowth[i] = growth;
}

// Blocks go out as raw memory, back to back with no header. The torn bytes are read from the start
// of the same array, so torn must not exceed its size.
bool Save(const fs::path& file, const std::vector<BonePhysicsBlock>& blocks, size_t torn = 0) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(blocks.data()), std::streamsize(blocks.size() * sizeof(BonePhysicsBlock)));
  out.write(reinterpret_cast<const char*>(blocks.data()), std::streamsize(torn));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: physics_fuzz_corpus <corpus folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  fs::create_directories(root);
  bool ok = true;

  std::vector<BonePhysicsBlock> ponytail = {Block("Hair1", 0.5f, 0.3f, 0.35f, 0.6f), Block("Hair2", 0.7f, 0.4f, 0.5f, 0.45f)};
  for (BonePhysicsBlock& b : ponytail) {
    Collide(b, 0, "Head", 1.3f, 1.0f);
    Collide(b, 1, "Spine", 1.2f, 1.0f);
  }
  // Using &= still runs Save after an earlier failure, so one bad write does not stop the
  // remaining seeds.
  ok &= Save(root / "ponytail.phy", ponytail);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<BonePhysicsBlock> hostile = {Block("Hair1", nan, inf, -inf, 1e30f), Block("Hair2", -1e30f, -1, 1e-38f, nan),
                                           Block("Hair3", 3.0f, 2.0f, 1e20f, -5.0f)};
  hostile[0].useCharacterFactor = 1;
  Collide(hostile[0], 0, "Hair1", nan, inf, -inf);
  Collide(hostile[1], 9, "Hair3", -1.0f, 1e30f, nan);
  Collide(hostile[2], 4, "Nobody", 1e30f, -1e30f);
  hostile[2].lastWorld._41 = nan;
  hostile[2].restLocal._11 = 1e30f;
  hostile[1].previousWorld._44 = 0;
  ok &= Save(root / "hostile_values.phy", hostile);

  std::vector<BonePhysicsBlock> all;
  for (const char* frame : kPhysicsFuzzFrames) {
    BonePhysicsBlock b = Block(frame, 0.9f, 0.9f, 0.9f, 0.9f);
    b.useCharacterFactor = 1;
    // The names wrap after six, so slots 6 to 9 repeat Root to Hair1, and each frame also meets
    // itself. Slot 7 gets Spine, radius 7.5 and growth 0.7.
    for (int i = 0; i < 10; ++i) Collide(b, i, kPhysicsFuzzFrames[i % 6], 0.5f + i, 1.0f, 0.1f * i);
    all.push_back(b);
  }
  // After the six whole blocks come the first 700 bytes of the array again.
  ok &= Save(root / "every_frame_torn.phy", all, 700);

  if (!ok) std::fprintf(stderr, "physics_fuzz_corpus: a seed could not be written\n");
  return ok ? 0 : 1;
}
