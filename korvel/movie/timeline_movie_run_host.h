#pragma once
// The movie dialog's and its runs' host over the project state and the
// timeline's scene machinery: the project's times, frame rate and music, the
// playback the run steps, the scene it poses and renders, and the music and
// sound-effect clips of the timeline's event list. What only the program's
// windows can do (the toolbar's position, the preview's buttons, slot 0 back
// on the preview window) comes in as links; without them the runtime's own
// transport and scene answer.
#include <functional>

#include "korvel/movie/engine_movie_dialog_host.h"

namespace korvel::timeline {
class CEditData;
class TimelineModel;
class TimelineSceneRuntime;
}  // namespace korvel::timeline

namespace korvel::movie {

struct MovieTimelineLinks {
  std::function<void()> clickPlay;
  std::function<void()> clickStop;
  // The position stored, the windows following and the scene posed there.
  std::function<void(int32_t ticks)> setCurrentPosition;
  // The position a movie frame shows, for the windows only.
  std::function<void(int32_t ticks)> showRunPosition;
  std::function<void()> restorePreviewViewSlot;
};

class TimelineMovieRunHost : public EngineMovieDialogHost {
 public:
  // Everything must outlive the host.
  TimelineMovieRunHost(timeline::CEditData& project, timeline::TimelineModel& model,
                       timeline::TimelineSceneRuntime& runtime, MovieTimelineLinks links);

  // [SECTION] MovieDialogHost: the project and the timeline
  int32_t ProjectFps() override;
  void SetProjectFps(int32_t fps) override;
  int32_t ProjectStartTicks() override;
  int32_t ProjectLengthTicks() override;
  int32_t BgmStartTicks() override;
  std::string BgmPath() override;
  RefusedMusic RefusedBgm() override;
  double PlaybackRate() override;
  void SetPlaybackRate(double rate) override;
  void SetMovieOutputActive(int32_t active) override;
  void ClickPreviewStop() override;
  void BuildPlayTracks() override;
  void RestorePreviewViewSlot() override;

  // [SECTION] MovieRunHost: the timeline's part
  void SetPlaybackFrameRate(double fps) override;
  void ClickPreviewPlay() override;
  void RenderPreviewFrame() override;
  void RenderUnseenFrame() override;
  void SetCurrentPosition(int32_t ticks) override;
  void PlaceCharactersAtStart() override;
  void StepPlayback() override;
  // The buffers of fades no character event of the timeline starts.
  bool CharacterBufferUnused(int n) override;
  void ShowRunPosition(int32_t ticks) override;
  // The music laid out over the frames fs..fe and every sound effect, from
  // the runtime's event list, with UTF-8 paths and the copies its track build
  // decoded.
  std::vector<SoundClip> CollectMusicClips(int32_t fs, int32_t fe) override;
  std::vector<SoundClip> CollectSoundEffectClips() override;

 private:
  timeline::CEditData& m_project;
  timeline::TimelineModel& m_model;
  timeline::TimelineSceneRuntime& m_runtime;
  MovieTimelineLinks m_links;
};

}  // namespace korvel::movie
