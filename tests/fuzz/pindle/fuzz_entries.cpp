/*
 * Puts the input in a scratch file, loads it into one character slot and reads the resulting table
 * back in several ways. The slot and the scratch folder are shared by all calls. Input that cannot
 * be stored or loaded ends the run early.
 */
#include "tests/fuzz/pindle/fuzz_entries.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/character/body_shape.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_slots.h"
#include "pindle/rules/body_sliders.h"
#include "tests/fuzz/scratch_app_folder.h"

namespace {

constexpr int kSlot = 1;
// Volatile, so the compiler cannot drop the reads whose results end here.
volatile uint32_t g_sink;

const fuzzsupport::ScratchAppFolder& Scratch() {
  static const fuzzsupport::ScratchAppFolder folder("frame-scale");
  return folder;
}

// An attach point reads its bone name whole and looks at each factor.
void TakeAttachPoint(int, int, const char* bone, float x, float y, float z) {
  // Walking to the terminator lets a sanitizer catch a name that runs past its buffer.
  uint32_t sum = bone ? uint32_t(std::strlen(bone)) : 0;
  for (float v : {x, y, z}) sum += std::isfinite(v) ? 1 : 2;
  g_sink = g_sink + sum;
}

}  // namespace

void FuzzFrameScaleFile(const uint8_t* data, size_t size) {
  if (!Scratch().Put("data/database/fs.dat", data, size)) return;
  ResetFrameScales(kSlot);
  if (!LoadFrameScaleFile(kSlot, "data/database/fs.dat")) return;
  uint32_t sum = 0;
  for (int e = 0; e < int(chr::kFrameScaleEntries); ++e) {
    float x = 0, y = 0, z = 0;
    GetFrameScale(kSlot, e, &x, &y, &z);
    if (const char* bone = GetFrameScaleBone(kSlot, e)) sum += uint32_t(std::strlen(bone));
  }
  // The handler has to be in place before the scales are applied, and is removed so that none
  // stays set between inputs.
  SetMeshAttachPointHandler(TakeAttachPoint);
  sum += uint32_t(ApplyFrameScales(kSlot, 0));
  SetMeshAttachPointHandler(nullptr);
  // The table copies out and back in unchanged.
  std::vector<uint8_t> table(chr::kFrameScaleEntries * chr::kFrameScaleEntryBytes), again(table.size());
  GetFrameScaleTable(kSlot, table.data());
  SetFrameScaleTable(kSlot, table.data());
  GetFrameScaleTable(kSlot, again.data());
  if (table != again) std::abort();
  g_sink = sum;
}
