// What the stage's screen shows: a picture from the engine's texture table or
// the texture a video plays into, or nothing. The stage-screen commands set it;
// the preview frame projects it onto the stage.
#pragma once

#include <cstdint>

namespace gfx {
class Texture;
}

namespace korvel {

struct StageScreenSource {
  int32_t imageSlot = -1;               // texture table slot of the picture, -1 none
  gfx::Texture* movieTexture = nullptr;  // the video's texture (rows bottom-up), null none
};

// A picture (the video is dropped) / a video texture (the picture is
// dropped; not owned, the caller keeps it alive while it is set) / nothing.
void SetStageScreenImageSlot(int32_t slot);
void SetStageScreenMovieTexture(gfx::Texture* texture);
void ClearStageScreenSource();
const StageScreenSource& GetStageScreenSource();

}  // namespace korvel
