#pragma once
// What a movie output run asks of the rest of the program beyond the dialog's
// questions: the wall clock, the engine's set-up for the movie, and the
// timeline's playback that the run steps one frame at a time. The engine's
// part is answered by EngineMovieDialogHost, the timeline's by
// TimelineMovieRunHost; tests record every call.
#include <cstdint>
#include <vector>

#include "korvel/movie/movie_dialog_host.h"
#include "korvel/movie/movie_render_settings.h"
#include "korvel/movie/movie_sound_track.h"

namespace korvel::movie {

// Bits of PrepareMovieDevice's result: the first render option asked for
// that the device could not give, or the render targets.
enum MovieDeviceResult : int32_t {
  kDeviceReady = 0,
  kDeviceNoSelfShadow = 1,
  kDeviceNoGlow = 2,
  kDeviceNoDepthOfField = 4,
  kDeviceNoSoftFilter = 8,
  kDeviceNoAntiAlias = 16,
  kDeviceLowerAntiAlias = 32,
  kDeviceNoSoftShadow = 64,
  kDeviceNoTargets = 128,
};

class MovieRunHost : public MovieDialogHost {
 public:
  // [SECTION] Wall clock
  virtual int64_t NowSeconds() = 0;
  virtual int64_t NowMilliseconds() = 0;
  virtual void SleepMilliseconds(int64_t ms) = 0;

  // [SECTION] Engine
  // The stage screen's render textures go; PrepareStageScreenTexture makes
  // them again at the new size.
  virtual void ReleaseStageScreenTextures() = 0;
  // Whether a stage-screen or image movie plays in the scene.
  virtual bool HasActiveMovie() = 0;
  virtual void SeekMoviesToTime(double seconds) = 0;
  // The device for the movie (the anti-alias settings already applied): the
  // reset, a back buffer of backWidth x backHeight, the render targets, the
  // effect buffers with the characters the timeline never needs skipped, view
  // slot 0 presenting into the dialog's picture and the render switches of
  // the settings. One of MovieDeviceResult.
  virtual int32_t PrepareMovieDevice(const MovieRenderSettings& settings, int32_t backWidth, int32_t backHeight) = 0;
  // No debug text reaches a movie frame.
  virtual void ReleaseDebugFontIfShown() = 0;
  // The window the dialog shows the movie's frames in while a run goes on.
  virtual void SetMoviePicture(void* presentTarget) { (void)presentTarget; }

  // [SECTION] Timeline
  // The timeline's playback frame rate: fps frames of 120 / fps ticks.
  virtual void SetPlaybackFrameRate(double fps) = 0;
  virtual void ClickPreviewPlay() = 0;
  // One engine tick: the scene rendered and presented through view slot 0.
  virtual void RenderPreviewFrame() = 0;
  // One engine tick that moves on everything a frame moves on (clocks,
  // physics, blends) but draws, presents and shows nothing: a frame before
  // the range, stepped for the state it leaves.
  virtual void RenderUnseenFrame() { RenderPreviewFrame(); }
  virtual void SetCurrentPosition(int32_t ticks) = 0;
  // The dancers in use at the side panel's initial places and directions.
  virtual void PlaceCharactersAtStart() = 0;
  virtual void StepPlayback() = 0;
  // Whether the timeline never needs character buffer n (0-5).
  virtual bool CharacterBufferUnused(int n) { (void)n; return false; }
  // The position a frame shows, for the toolbar, the timeline and the preview.
  virtual void ShowRunPosition(int32_t ticks) = 0;
  // The music laid out for the frames fs..fe, and every sound effect.
  virtual std::vector<SoundClip> CollectMusicClips(int32_t fs, int32_t fe) = 0;
  virtual std::vector<SoundClip> CollectSoundEffectClips() = 0;
};

}  // namespace korvel::movie
