// The engine-wide screen targets: the render-size depth surface and seven
// render-size textures, made at start-up and after every reset.
#pragma once

#include "engine/graphics/render_texture.h"
#include "engine/limits.h"

enum ScreenTargetIndex {
  MAIN_FRAME_MAIN = 0,
  MAIN_FRAME_SUB,
  MAIN_FRAME_FLIP,
  MAIN_FRAME_DRAW0,
  MAIN_FRAME_DRAW1,
  MAIN_FRAME_XFADE,
  MAIN_FRAME_ZMAP,
};

struct ScreenTargets {
  gfx::Surface* lpRenderZ = nullptr;
  // Seven targets and one spare entry that stays empty.
  RenderTexture targets[kScreenTargetRoom];
};

ScreenTargets& GetScreenTargets();

// Creates lpRenderZ and the seven targets at the render size; 0 on success,
// otherwise releases what it made and returns which failed: 1 the depth
// surface, 2 MAIN, 3 SUB, 4 FLIP / DRAW0 / DRAW1, 5 XFADE, 6 ZMAP. Each failure is
// traced with the object's name.
int CreateScreenTargetSet();
// Enters MAIN and SUB into the fixed texture slots, sets lpRenderZ on the device
// and clears it to Z 0, and stores the default viewport.
void InstallScreenTargets();
// Releases the spare entry and the seven targets from last to first, then lpRenderZ.
void ReleaseScreenTargetSet();

// The pair the render-settings dialog and start-up use when the render size or
// the settings change. RecreateScreenTargets makes the set (CreateScreenTargetSet,
// same codes) and on success installs it (InstallScreenTargets); 0 on success.
int RecreateScreenTargets();
// Clears the two fixed texture slots, releases the spare entry and the seven
// targets from last to first, the six character entries of the effect buffers,
// then lpRenderZ.
void ReleaseScreenTargets();

// The stage-screen texture made by the dance editor's scene operations (the
// engine releases it at shutdown and across a device reset).
RenderTexture& GetStageScreenTexture();
