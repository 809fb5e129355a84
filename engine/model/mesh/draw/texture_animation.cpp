// Texture flip-books.
#include "engine/model/mesh/draw/texture_animation.h"

#include <cmath>

#include "engine/character/mesh_materials.h"

void ComputeTextureAnimationOffsets(const TxaRecord& r, const TextureAnimationClock& clock, float* u,
                                    float* v) {
  *u = 0.0f;
  *v = 0.0f;
  const std::uint32_t frames = r.FrameCount(), columns = r.Columns();
  if (!r.Enabled() || frames == 0 || columns == 0) return;
  const double start = r.StartTime(), end = r.EndTime();
  double t = clock.time;
  // Wrapping subtracts the end time until t is within it: t lands in (0, end].
  if (clock.looping && end > 0.0 && t > end) {
    t = std::fmod(t, end);
    if (t <= 0.0) t += end;
  }
  t *= clock.timeScale;
  if (!(t >= start)) return;
  double frame;
  if (t <= end) {
    const double length = (end - start) / frames;
    frame = std::trunc((t - start) / length);
  } else {
    frame = frames - 1.0;
  }
  // Also refuses what a broken record gives (NaN, or a frame beyond the count).
  if (!(frame >= 0.0 && frame < frames)) return;
  const auto n = static_cast<std::uint32_t>(frame);
  *u = static_cast<float>(n % columns) * r.UStep();
  *v = static_cast<float>(n / columns) * r.VStep();
}

namespace {
TextureAnimationClockSource g_clockSource = nullptr;
}

void SetTextureAnimationClockSource(TextureAnimationClockSource source) { g_clockSource = source; }

void TextureAnimationOffsets(int meshSlot, int entry, float* u, float* v) {
  TextureAnimationOffsets(meshSlot, entry, nullptr, u, v);
}

void TextureAnimationOffsets(int meshSlot, int entry, const TextureAnimationClock* clock, float* u, float* v) {
  *u = 0.0f;
  *v = 0.0f;
  const MeshMaterialBlock* block = GetMeshMaterialBlock(meshSlot);
  if (!block || entry < 0 || entry >= mtl::kMaxEntries) return;
  // Without a clock there is no time to show a frame for.
  TextureAnimationClock slotClock;
  if (!clock) {
    if (!g_clockSource || !g_clockSource(meshSlot, &slotClock)) return;
    clock = &slotClock;
  }
  ComputeTextureAnimationOffsets(block->txa[entry], *clock, u, v);
}
