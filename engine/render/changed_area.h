// Where the editors' supersampled frame can change. In the character and
// costume editors the picture under the models is the sprite layer, laid
// unchanged frame after frame, and no post-processing but the downscale
// reaches past a pixel's own block: outside the models' screen bound, this
// frame and the last show the same pixels. So when the last frame drew into
// the same output, which nothing wrote since, this frame lays the layer,
// clears the depth and downscales only inside the union of the two frames'
// bounds, and keeps the rest of the output as the last frame left it.
#pragma once

#include <cstdint>

#include "engine/render/frame_steps.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/types.h"

struct ChangedArea {
  bool partial = false;  // draw only inside the rectangles; else the whole frame
  gfx::Rect native{};    // in the supersampled picture (whole blocks of the downscale)
  gfx::Rect output{};    // the same pixels in the output
};

// This frame's area, decided after the frame's opening (the models posed,
// physics stepped) and the sprite layer (`sprites` layered sprites): the
// models of the draw table are posed once more as their draws pose them, to
// bound them. Whole when the frame is not one the area applies to.
ChangedArea PlanChangedArea(int view, int first, int end, const int32_t* table, const FrameSettings& f,
                            gfx::Surface* native, gfx::Surface* output, int sprites);
// After the frame has written the output (in `area`, which drawing may have
// made whole): the frame the next one compares with.
void KeepChangedArea(const ChangedArea& area, gfx::Surface* output);

// RenderFrame starts a frame: it has no area yet.
void BeginChangedAreaFrame();
// The area the last frame of RenderFrame was drawn in: whole unless it was a
// supersampled frame of the editors drawn inside its changed area. The window
// frame copies and overlays only there, too.
ChangedArea LastChangedArea();

// Tests compare the frames drawn so with the frames drawn whole: with `whole`
// every frame is drawn whole (the area is never partial).
void SetWholeFramesForTesting(bool whole);
