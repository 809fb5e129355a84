/*
 * Works out which rectangle of a frame can differ from the previous one. PlanChangedArea runs
 * before drawing: it computes the models' bound, parks it as pending and joins it with the last
 * frame's bound. KeepChangedArea runs once the output is written and makes the pending frame the
 * one to compare with next. If a plan is not followed by its keep, nothing is left to compare
 * with, and the next frame gets no partial area.
 */
#include "engine/render/changed_area.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/mesh/skin/posed_bound.h"
#include "engine/render/frame_renderer.h"
#include "engine/scene/billboards.h"

namespace {

// Pixels of the supersampled picture added around the bound: the rasteriser's
// half-pixel placement and rounding.
constexpr int kMarginPixels = 2;

// The frame the next one compares with.
struct LastFrame {
  bool valid = false;
  // The version is filled in by KeepChangedArea, as the output's content is final only then.
  uint64_t outputSerial = 0, outputVersion = 0, nativeSerial = 0;
  int factor = 0;
  gfx::Rect bound{};  // the models' bound in the supersampled picture
};

LastFrame g_last;
bool g_wholeFrames = false;
ChangedArea g_lastArea;
// This frame's bound, kept when the frame has written its output.
LastFrame g_pending;

bool Empty(const gfx::Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

gfx::Rect Union(const gfx::Rect& a, const gfx::Rect& b) {
  // An empty rectangle must not take part in the minimum, or its zero corner would stretch the
  // result to the picture's origin.
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The bound in pixels of a width x height picture, widened to whole blocks of
// factor x factor pixels and cut at the picture's edges.
gfx::Rect PixelRect(const PosedBound& bound, int width, int height, int factor) {
  if (bound.whole) return {0, 0, width, height};
  if (!bound.any) return {};
  const auto pixel = [](float ndc, float size, bool flip) {
    // Maps -1..1 to 0..size, flipped for y because rows count downwards. At size 800, 0.5 becomes
    // 600 across and 200 down.
    const float p = (flip ? 1.0f - ndc : ndc + 1.0f) * 0.5f * size;
    // Limits the value before the casts to int, which could not hold the coordinates of a point
    // far outside the view.
    return std::clamp(p, -1.0f, size + 1.0f);
  };
  const auto down = [&](float p) { return static_cast<int>(std::floor(p)) - kMarginPixels; };
  const auto up = [&](float p) { return static_cast<int>(std::ceil(p)) + kMarginPixels; };
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  int left = down(pixel(bound.minX, w, false)), right = up(pixel(bound.maxX, w, false));
  // The flip makes the largest y the top edge.
  int top = down(pixel(bound.maxY, h, true)), bottom = up(pixel(bound.minY, h, true));
  // Left and top round down to a block edge, right and bottom round up: with factor 2, 13..21
  // becomes 12..22.
  left = std::max(0, left / factor * factor);
  top = std::max(0, top / factor * factor);
  right = std::min(width, (right + factor - 1) / factor * factor);
  bottom = std::min(height, (bottom + factor - 1) / factor * factor);
  if (right <= left || bottom <= top) return {};
  return {left, top, right, bottom};
}

// The downscale factor when the frame is one the area applies to, else 0.
int EligibleFactor(const FrameSettings& f, gfx::Surface* native, gfx::Surface* output, int sprites) {
  if (!IsEditorFrameMode() || !native || !output || sprites <= 0) return 0;
  if (f.hdr || f.softFilter || f.depth || f.blur || !f.antiAlias || GetMultiSampleFlag()) return 0;
  if (GetFadeLayerFlag() || AnyBillboardDrawn()) return 0;
  const int factor = AntiAliasFactorX;
  if (factor < 1 || AntiAliasFactorY != factor) return 0;
  // The supersampled picture must be exactly factor times the output, so that whole blocks map to
  // whole output pixels.
  if (native->Width() != output->Width() * static_cast<uint32_t>(factor) ||
      native->Height() != output->Height() * static_cast<uint32_t>(factor))
    return 0;
  return factor;
}

}  // namespace

ChangedArea PlanChangedArea(int view, int first, int end, const int32_t* table, const FrameSettings& f,
                            gfx::Surface* native, gfx::Surface* output, int sprites) {
  g_pending = LastFrame{};
  g_lastArea = ChangedArea{};
  const LastFrame last = g_last;
  // Cleared at once and set again only by KeepChangedArea, so a frame that is not eligible or
  // never finished cannot serve as the base of a later comparison.
  g_last.valid = false;
  ChangedArea area;
  const int factor = EligibleFactor(f, native, output, sprites);
  PosedBound bound;
  if (factor == 0 || !BoundDrawTablePass(view, first, end, table, &bound)) return area;
  const int width = static_cast<int>(native->Width()), height = static_cast<int>(native->Height());
  // Stored even when this frame gets no partial area, so the next one has something to compare
  // with.
  g_pending = {true, output->Serial(), 0, native->Serial(), factor, PixelRect(bound, width, height, factor)};
  // The old picture can be reused only if both surfaces are the same, the factor is unchanged and
  // the output has not been written since it was kept.
  if (g_wholeFrames || !last.valid || last.outputSerial != output->Serial() || last.outputVersion != output->ContentVersion() ||
      last.nativeSerial != native->Serial() || last.factor != factor)
    return area;
  area.partial = true;
  // The old bound belongs in it too, because the models must vanish from where they stood. A move
  // from 100..200 to 150..260 gives 100..260.
  area.native = Union(g_pending.bound, last.bound);
  // The divisions leave no remainder, as the bounds lie on block edges.
  area.output = {area.native.left / factor, area.native.top / factor, area.native.right / factor,
                 area.native.bottom / factor};
  return area;
}

void KeepChangedArea(const ChangedArea& area, gfx::Surface* output) {
  g_lastArea = area;
  // Without a matching pending frame the last one stays invalid, as PlanChangedArea left it.
  if (!g_pending.valid || !output || output->Serial() != g_pending.outputSerial) return;
  g_last = g_pending;
  g_last.outputVersion = output->ContentVersion();
  g_pending = LastFrame{};
}

// Resets only the reported area; the frame kept for comparison stays.
void BeginChangedAreaFrame() { g_lastArea = ChangedArea{}; }
ChangedArea LastChangedArea() { return g_lastArea; }

void SetWholeFramesForTesting(bool whole) { g_wholeFrames = whole; }
