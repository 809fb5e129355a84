// The special bodies of the character editor's body page: six frame-scale
// tables, each a whole table of the character record behind a 12-byte head
// the editor skips. Every entry the sample dancer's rig answers to is given:
// the root shapes the hips and legs, the spine root the torso, the shoulder,
// arm and hand roots the arms, the head-end root the head with its face and
// hair, and the neck its own part (each
// shaping bone scales only down to the next one, so each carries its part's
// whole size).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/character/body_shape.h"
#include "engine/character/character_layout.h"
#include "pindle/rules/rules_limits.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/generators.h"

namespace mkdata {
namespace {

constexpr int kSlot = 0;  // a character slot of this process, borrowed to lay out the table

// Uniform sizes of the rig's parts; 1 leaves a part as modelled. The root's
// height and width are apart, for long legs and broad hips.
struct SpecialBody {
  const char* file;
  float legsHeight, legsWidth, torso, neck, head, arms, hands;
};
constexpr SpecialBody kBodies[] = {
    {"fs_FrameScale_Special01.dat", 0.72f, 0.85f, 0.8f, 0.75f, 1.4f, 0.8f, 0.95f},  // small, with a big head
    {"fs_FrameScale_Special03.dat", 1.15f, 1.0f, 1.08f, 1.05f, 0.95f, 1.08f, 1.0f},  // tall
    {"fs_FrameScale_Special04.dat", 1.0f, 1.15f, 1.18f, 1.2f, 1.0f, 1.2f, 1.15f},   // sturdy
    {"fs_FrameScale_Special05.dat", 1.05f, 0.85f, 0.88f, 0.9f, 1.0f, 0.9f, 0.9f},   // slender
    {"fs_FrameScale_Special06.dat", 1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 1.0f, 1.0f},      // a small head
    {"fs_FrameScale_Special07.dat", 1.25f, 0.95f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},    // long legs
};

// Entries of the shaping bones (ResetFrameScales names them).
constexpr int kRoot = 0, kHead = 3, kNeck = 4, kSpine = 16;  // the head hangs on the head-end root
constexpr int kShoulders[] = {6, 7};
constexpr int kArms[] = {8, 9, 10, 11, 12, 13};
constexpr int kHands[] = {14, 15};

std::vector<uint8_t> SpecialBodyFile(const SpecialBody& b) {
  ResetFrameScales(kSlot);
  SetFrameScale(kSlot, kRoot, b.legsWidth, b.legsHeight, b.legsWidth);
  SetFrameScale(kSlot, kSpine, b.torso, b.torso, b.torso);
  SetFrameScale(kSlot, kNeck, b.neck, b.neck, b.neck);
  SetFrameScale(kSlot, kHead, b.head, b.head, b.head);
  for (int e : kShoulders) SetFrameScale(kSlot, e, b.arms, b.arms, b.arms);
  for (int e : kArms) SetFrameScale(kSlot, e, b.arms, b.arms, b.arms);
  for (int e : kHands) SetFrameScale(kSlot, e, b.hands, b.hands, b.hands);
  std::vector<uint8_t> file(static_cast<size_t>(kFrameScaleFileMinBytes), 0);
  GetFrameScaleTable(kSlot, file.data() + kFrameScaleFileOffset);
  ResetFrameScales(kSlot);
  return file;
}

}  // namespace

bool GenerateSpecialBodies(const std::filesystem::path& dataFolder, unsigned, std::string* error) {
  static_assert(kFrameScaleFileMinBytes - kFrameScaleFileOffset == chr::kFrameScaleTableBytes);
  for (const SpecialBody& b : kBodies)
    if (!WriteContentFile(dataFolder, std::string("database/") + b.file, SpecialBodyFile(b), error)) return false;
  return true;
}

}  // namespace mkdata
