// The main preview: window render slot 0's callbacks (render, restore after a
// device reset, release before one) and the composition of one preview
// frame: the placements playback queued, the depth-flag technique, the draw
// groups, the mouth morph, the engine's frame renderer into an off-screen
// scene texture, the picture projected onto the stage's screen, the copy to
// the back buffer (cross-fading while a screen transition runs), and the
// picture overlays and sprites on top.
//
// User-interface thread only; RenderPreviewWindow holds the frame lock and
// the scene lock for the whole frame.
#pragma once

#include <cstdint>

namespace gfx {
class Texture;
class Surface;
}

namespace korvel {

// The three render-size scene textures of the preview are engine screen
// targets: the normal picture, the picture of a running transition and the
// thumbnail window's picture.
struct SceneTexture {
  gfx::Texture* texture = nullptr;
  gfx::Surface* surface = nullptr;
};
SceneTexture PreviewSceneTexture();
SceneTexture TransitionSceneTexture();
SceneTexture ThumbnailSceneTexture();

// Remembers the slot, restores its resources, loads the scene objects' three
// effects and sets the per-pass debug delay to 0; returns 1.
int InitPreviewWindow(int slot);
// Registers the three callbacks with window slot 0's window.
void RegisterPreviewWindowCallbacks(void* window);
// After a device reset: the slot's back buffer and the 112-byte quad buffer
// again; 1 when the slot has no swap chain or the buffer cannot be made, else
// 0 (also when the back buffer cannot be fetched).
int RestorePreviewWindow();
// Before a device reset: releases the quad buffer and the back buffer; 0.
int LostPreviewWindow();
// The render callback: one frame under the frame lock and the scene lock.
void RenderPreviewWindow();
// Composes one frame; nothing while the project's preview is off or the
// quad buffer is missing.
void RenderSceneFrame();

// Screen transitions: times in frames (converted with the project's frame
// rate), direction 0 (the new picture fades in) or 1 (the old one fades out).
// Every style is drawn as the same cross-fade.
void StartScreenTransition(double time, double duration, double delay, int32_t direction, int32_t style);
// 0 none, 1 capturing the old picture, 2 cross-fading.
void SetScreenTransitionState(int32_t state);
struct ScreenTransition {
  int32_t state = 0;
  double remaining = 0, duration = 0, delay = 0;  // seconds
  int32_t direction = 0, style = 0;
};
ScreenTransition GetScreenTransition();

// The frame renderer's hook: hands a waiting camera item frame to the
// tracking camera and, while the scene camera is on, updates it.
void PreviewFrameCallback();

}  // namespace korvel
