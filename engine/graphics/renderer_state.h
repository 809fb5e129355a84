// The frame renderer's own state: the clear colour, the per-frame hook, the two
// stage switches the preview sets before each frame, and the pass flags that the
// skinned-mesh drawing reads to decide which materials a pass draws.
#pragma once

#include <cstdint>

// Colour the scene targets are cleared to (A 255, black at start).
void SetClearColor(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
// The clear colour as 0xAARRGGBB.
uint32_t GetClearColor();

using FrameHook = void (*)();
// Called once per frame after the pose pass when set (null clears it).
void SetFrameHook(FrameHook hook);
FrameHook GetFrameHook();

// The editors' frame: scene objects and directly drawn sprites stay out of
// the main pass, and bone physics is stepped at once on the rendering thread
// instead of being handed to the worker threads (off at start).
void SetEditorFrameMode(bool on);
bool IsEditorFrameMode();

// Stage first: the draw-table passes draw the stage before the characters.
void SetStageFirst(bool on);
bool IsStageFirst();
// Stage char map: the stage also gets a self-shadow map, sampled as "ShadowMap4" (on at start).
void SetStageCharMap(bool on);
bool IsStageCharMapEnabled();

// Some drawn character goes through its own layer this frame.
void SetFadeLayerFlag(bool on);
bool GetFadeLayerFlag();

// The depth-make value, which also sets the effect integer "DepthFLGmake":
// set, the skinned drawing draws the opaque materials; clear, the translucent ones.
void SetDepthMake(bool on);
bool GetDepthMakeFlag();
// Set while the HDR object pass runs: only materials marked for HDR are drawn.
void SetHdrObjectPassFlag(bool on);
bool GetHdrObjectPassFlag();
// Set while the depth-of-field depth map is drawn: translucent materials are
// drawn in the opaque pass too.
void SetDepthOfFieldPassFlag(bool on);
bool GetDepthOfFieldPassFlag();

// Called with a step's name as each step of a frame begins, and with "end"
// when the frame is done (null switches it off); what a benchmark times the
// passes by.
using FrameStepObserver = void (*)(const char* step);
void SetFrameStepObserver(FrameStepObserver observer);
// Tells the observer, when there is one, that step begins.
void MarkFrameStep(const char* step);

// Everything back to its start values (engine start-up and tests).
void ResetRendererState();
