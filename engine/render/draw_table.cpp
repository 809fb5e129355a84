/*
 * Indexes instance slots by kind and owner, and finds how far the group led by a slot reaches. An
 * entry's index is the first entry of its kind plus the owner number, so the ranges in kRanges
 * must not overlap.
 */
#include "engine/render/draw_table.h"

#include "engine/render/frame_scene.h"

namespace {

struct EntryRange {
  int first;
  int count;
};

// Entry ranges of kinds 0..7, in table order.
constexpr EntryRange kRanges[kInstanceKindCount] = {
    {kDrawCharacterFirst, kDrawCharacterCount},  // 0 characters
    {kDrawEffectFirst, kDrawEffectCount},        // 1 effect objects
    {kDrawStageEntry, 1},                        // 2 the stage
    {kDrawKind3First, kDrawKind3Count},          // 3
    {kDrawCameraModelFirst, kDrawCameraModelCount},  // 4 the camera-motion model
    {61, 20},                                    // 5 the stage's effect objects
    {81, 20},                                    // 6
    {101, 20},                                   // 7
};

}  // namespace

void BuildDrawTable(int32_t* table, int first, int end) {
  for (int i = 0; i < kDrawTableEntries; ++i) table[i] = -1;
  for (int s = first; s < end; ++s) {
    if (!FrameScene::Exists(s)) continue;
    const int kind = FrameScene::Kind(s);
    const int owner = FrameScene::Owner(s);
    if (kind < 0 || kind >= kInstanceKindCount) continue;
    const EntryRange& r = kRanges[kind];
    // Kind 1 with owner 3 lands in entry 24; owner 10 would land in 31, the first entry of kind 3,
    // so it is dropped.
    if (owner < 0 || owner >= r.count) continue;
    if (table[r.first + owner] == -1) table[r.first + owner] = s;
  }
}

int FindGroupEnd(int slot, int end) {
  const int kind = FrameScene::Kind(slot);
  const int owner = FrameScene::Owner(slot);
  int last = slot;
  // The scan does not stop at a mismatch: with matches in slots 4 and 7 the end is 8, and slots 5
  // and 6 lie inside the range whatever they hold.
  for (int s = slot + 1; s < end; ++s)
    if (FrameScene::Exists(s) && FrameScene::Kind(s) == kind && FrameScene::Owner(s) == owner) last = s;
  return last + 1;
}

int FindCharacterGroupEnd(int slot, int end) {
  const int character = FrameScene::Character(slot);
  if (character == -1) return FindGroupEnd(slot, end);
  int last = slot;
  for (int s = slot + 1; s < end; ++s)
    if (FrameScene::Exists(s) && FrameScene::Character(s) == character) last = s;
  return last + 1;
}
