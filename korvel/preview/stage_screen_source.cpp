/*
 * Holds the one record of what the stage screen shows; each setter replaces it whole, so a picture
 * and a video texture never stand together.
 */
#include "korvel/preview/stage_screen_source.h"

namespace korvel {

namespace {

StageScreenSource g_source;

}  // namespace

void SetStageScreenImageSlot(int32_t slot) { g_source = {slot, nullptr}; }

void SetStageScreenMovieTexture(gfx::Texture* texture) { g_source = {-1, texture}; }

void ClearStageScreenSource() { g_source = {}; }

const StageScreenSource& GetStageScreenSource() { return g_source; }

}  // namespace korvel
