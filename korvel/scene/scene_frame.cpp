#include "korvel/scene/scene_frame.h"

#include <cstdio>

#include "engine/model/instance/view_frame_timer.h"
#include "engine/scene/debug_text.h"
#include "engine/scene/weather.h"
#include "engine/util/frame_measures.h"
#include "korvel/catalog/catalog_install.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_limits.h"
#include "korvel/scene/scene_state.h"

namespace korvel {

namespace {

constexpr int kPreviewView = 0;
constexpr int kFpsX = 50, kFpsY = 10, kFpsWidth = 180, kFpsHeight = 20;
constexpr uint32_t kFpsColour = 0xFFFFFFFFu;  // -1: opaque white

}  // namespace

void DrawFpsOverlay() {
  char text[32];
  std::snprintf(text, sizeof text, "FPS %d", static_cast<int>(GetMeasuredFps(0)));
  SetDebugLine(kFpsDebugLine, kFpsX, kFpsY, kFpsX + kFpsWidth, kFpsY + kFpsHeight, text, kFpsColour);
}

void UpdateSceneFrame() {
  double dt = GetFixedTimeStep();
  if (dt == 0.0) dt = GetViewFrameTime(kPreviewView);

  // Every preview frame is counted, shown or not: the weather scales its
  // particles' steps by the measured rate, which would otherwise stay 0 (and
  // the particles at their fastest) while the rate is not displayed.
  GetMeasuredFps(1);
  // The frame-rate line draws with the debug font the installation makes.
  if (::IsCatalogInstalled() && GetFpsDisplay()) {
    DrawFpsOverlay();
  } else {
    ClearDebugLine(kFpsDebugLine);
  }

  if (GetPlaybackMode()) {
    SceneHost& host = GetSceneHost();
    const double lipClock = GetLipClock();
    for (int c = 0; c < kSceneCharacterCount; ++c) {
      if (!host.IsCharacterInUse(c)) continue;
      UpdateExpressionBlend(c, dt);
      UpdateCharacterMorphBlend(c, lipClock);
    }
    SetLipClock(lipClock + dt);
  }

  if (IsWeatherReady() && IsWeatherEnabled()) WeatherEmitter().Update();
}

}  // namespace korvel
