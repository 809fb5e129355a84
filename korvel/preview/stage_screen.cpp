/*
 * Switches the stage's screen between a picture, a video and nothing. One state object holds the
 * picture's texture slot, the video player and the last error; the setters pass the slot or the
 * video texture on to the stage-screen source, which the preview frame reads. The stage instance's
 * texture override is taken off before the render texture is released or made, as the instance
 * must not keep pointing at a texture that is gone. Around a device reset the texture is released
 * before and prepared after.
 */
#include "korvel/preview/stage_screen.h"

#include "engine/graphics/device.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/texture_table.h"
#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "korvel/preview/movie_slot.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/preview/stage_screen_source.h"
#include "platform/gfx/resource.h"

namespace korvel {

namespace {

struct StageScreen {
  int imageSlot = -1;
  MovieSlot movie;
  // This reference keeps the video's texture alive while the stage-screen source holds a bare
  // pointer to it.
  gfx::Ref<gfx::Texture> movieTexture;
  std::string error;
};

// Built at the first call and kept until the process ends.
StageScreen& Screen() {
  static StageScreen screen;
  return screen;
}

void ClearScreenOverride() { SetInstanceTextureOverride(kStageScreenInstanceSlot, nullptr, nullptr); }

void RecreateRenderTexture() {
  ClearScreenOverride();
  RenderTexture& target = GetStageScreenTexture();
  target.Release();
  target.Create(kStageScreenTextureSize, kStageScreenTextureSize, gfx::fmt::kA8R8G8B8);
}

void DropMovie(StageScreen& s) {
  s.movie.Clear();
  s.movieTexture.Reset();
}

}  // namespace

HRESULT SetStageScreenMovie(const char* fileCp932) {
  StageScreen& s = Screen();
  ClearScreenOverride();
  // The source does not own the video texture, so its pointer is cleared before DropMovie gives up
  // the reference behind it.
  ClearStageScreenSource();
  DropMovie(s);
  s.movie.player = std::make_unique<CMoviePlayer>();
  // A failure does not end the function: duration, texture and render target are still set up, and
  // hr is returned at the end.
  const HRESULT hr = s.movie.player->InitTextureRenderer(GetD3DDevice(), fileCp932, 0);
  s.error = d3dx::Failed(hr) ? s.movie.player->LastError() : std::string();
  s.movie.duration = s.movie.player->GetDuration();
  s.movie.position = 0.0;
  s.movie.player->GetTexture(s.movieTexture.Out());
  // The player stays without a picture when its video could not be opened;
  // the screen then shows its region untextured.
  SetStageScreenMovieTexture(s.movieTexture.Get());
  RecreateRenderTexture();
  return hr;
}

HRESULT SetStageScreenImage(const char* fileCp932) {
  StageScreen& s = Screen();
  RecreateRenderTexture();
  s.imageSlot = LoadTextureFile(fileCp932, kStageScreenFirstTextureSlot, nullptr, gfx::fmt::kUnknown,
                                gfx::filter::kLinear);
  // A negative slot means the load failed.
  s.error = s.imageSlot < 0 ? "the picture cannot be loaded" : "";
  if (s.imageSlot >= 0) SetStageScreenImageSlot(s.imageSlot);
  else ClearStageScreenSource();
  return s.imageSlot >= 0 ? S_OK : E_FAIL;
}

void ClearStageScreen() {
  StageScreen& s = Screen();
  if (s.imageSlot >= 0) {
    ReleaseTextureSlot(s.imageSlot);
    s.imageSlot = -1;
  } else if (s.movie.HasPlayer()) {
    DropMovie(s);
  }
  ClearStageScreenSource();
  ClearScreenOverride();
}

void PrepareStageScreenTexture() {
  StageScreen& s = Screen();
  if (s.imageSlot < 0 && !s.movie.HasPlayer()) return;
  ClearScreenOverride();
  RenderTexture& target = GetStageScreenTexture();
  // An existing texture is kept, so calling this twice makes it only once.
  if (!target.Exists()) target.Create(kStageScreenTextureSize, kStageScreenTextureSize, gfx::fmt::kA8R8G8B8);
}

void ReleaseStageScreenTexture() {
  ClearScreenOverride();
  GetStageScreenTexture().Release();
}

void PlayStageScreenMovie(int restart) { Screen().movie.Play(restart != 0); }
void StopStageScreenMovie() { Screen().movie.Stop(); }
void SeekStageScreenMovie(double seconds) { Screen().movie.Seek(seconds, false); }
void SeekStageScreenMovieAndWait(double seconds) { Screen().movie.Seek(seconds, true); }

// The reference stays valid, but the next picture or video replaces its text; ClearStageScreen
// leaves it alone.
const std::string& StageScreenError() { return Screen().error; }
MovieSlot& StageScreenMovie() { return Screen().movie; }

}  // namespace korvel
