// The frame renderer: one frame of the 3D scene (characters, stage, effect
// objects, sprites, scene objects, billboards) into an output target, with the
// self-shadow and drop-shadow maps, the character fade layers and the
// post-processing. Runs on the user-interface thread between the caller's
// BeginScene and EndScene, under the caller's frame and scene locks.
//
// Two paths share the opening: the direct path draws at the render size when
// AntiAliasFactorX is 1; the supersampled path draws into the enlarged native
// buffers and scales the picture down.
#pragma once

#include <cstdint>

#include "engine/render/draw_table.h"
#include "engine/model/mesh/skin/posed_bound.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

// The output target: a render-size A8R8G8B8 texture and its level-0 surface.
struct FrameOutput {
  gfx::Texture* texture = nullptr;
  gfx::Surface* surface = nullptr;
};

// Renders the frame over the instance slots [first, end) for view; character -1
// uses each instance's own character number; gaze holds the three characters'
// gaze switches. Returns the frame's render time in milliseconds.
uint32_t RenderFrame(const FrameOutput& output, int view, int first, int end, int character, const int32_t gaze[3]);
uint32_t RenderFrameDirect(const FrameOutput& output, int view, int first, int end, int character,
                           const int32_t gaze[3]);
uint32_t RenderFrameSupersampled(const FrameOutput& output, int view, int first, int end, int character,
                                 const int32_t gaze[3]);

// Whether each character (and each shadow caster) goes to the GPU as soon as
// it is drawn, so that a software rasteriser fills its pixels while this
// thread prepares the next one; on unless turned off. A movie export turns it
// off: with its encoder's threads working beside the rendering, waking the
// rasteriser's threads at every character costs more than the overlap gains,
// where the preview, alone on the processors, gains from it.
void SetCharacterHandOver(bool on);
bool CharacterHandOver();

// Draws the characters, kind 3, the camera-motion model, the stage and the
// effect objects of the draw table. passA and passB go to every draw; advance
// is the draws' advance flag.
void RenderDrawTablePass(int view, int first, int end, uint8_t advance, uint8_t passA, uint8_t passB,
                         const int32_t* table);
// Poses every model the draw-table pass draws as its draws will pose them (the
// animation not advanced) and adds their screen bound to `bound`. False, with
// nothing posed, when the pass draws more than models: a stage entry or a
// character fading through its layers.
bool BoundDrawTablePass(int view, int first, int end, const int32_t* table, PosedBound* bound);
// Draws the stage entry with its drop-shadow and character maps.
void DrawStageWithShadows(int view, int first, int end, uint8_t advance, uint8_t passA, uint8_t passB,
                          const int32_t* table);
// Fade-layer flag := some character entry has a layer flag on.
void UpdateCharacterFadeFlag(const int32_t* table);
// Blends the character layers over the current target with their fade levels.
void DrawCharacterFadeLayer(const int32_t* table);
