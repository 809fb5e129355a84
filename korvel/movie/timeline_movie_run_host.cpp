#include "korvel/movie/timeline_movie_run_host.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/device.h"
#include "engine/model/instance/instance_slots.h"
#include "korvel/preview/character_scene.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/tracks/character_buffers.h"
#include "korvel/timeline/tracks/movie_audio_plan.h"
#include "korvel/timeline/tracks/play_item_convert.h"
#include "korvel/timeline/tracks/play_track_lookup.h"
#include "platform/media/audio_file_decoder.h"
#include "platform/os/paths.h"

namespace korvel::movie {
namespace {

timeline::AudioPlanProject PlanProject(timeline::CEditData& project) {
  timeline::AudioPlanProject p;
  p.bgmPath = project.GetBgmPath();
  p.bgmStartTicks = project.GetBgmStartTime();
  p.bgmLengthSeconds = project.GetBgmLengthSeconds();
  p.fps = project.GetFps();
  return p;
}

// The music's length for the music plan: the file's own, counted by decoding
// it, since the project keeps whole seconds only and those would cut the
// music's last fraction of a second; the project's figure where that is
// longer (the file was cut or replaced since it was opened), so that the
// music's item keeps its length and its sound is told to end before it. A
// file that cannot be counted keeps the project's figure.
void CountMusicLength(timeline::AudioPlanProject& p) {
  if (p.bgmPath.empty()) return;
  int rate = 0;
  const int64_t frames = media::CountDecodedAudioFrames(os::ToFileSystemPath(p.bgmPath), &rate);
  if (frames > 0 && rate > 0) p.bgmLengthSeconds = std::max(double(frames) / rate, p.bgmLengthSeconds);
}

timeline::EventRowDisabled RowDisabled(timeline::TimelineModel& model) {
  return [&model](const timeline::PlayTrackItem& e) {
    return timeline::IsPlayTrackRowDisabled(model, timeline::kEventList, e);
  };
}

// The clips of a plan, each with the copy the track build decoded of its
// file when there is one, so that the movie does not decode it again.
std::vector<SoundClip> Clips(const std::vector<timeline::AudioSegment>& plan,
                             const timeline::ConvertedSoundCache& decoded) {
  std::vector<SoundClip> clips;
  for (const timeline::AudioSegment& s : plan) {
    SoundClip c;
    c.path = os::ToFileSystemPath(s.file);
    c.start = s.start;
    c.end = s.end;
    c.sourceOffset = s.offset;
    c.projectBgm = s.projectMusic;
    const auto copy = std::find_if(decoded.begin(), decoded.end(),
                                   [&](const timeline::ConvertedSound& d) { return d.name == s.file; });
    if (copy != decoded.end()) c.decoded = copy->data;
    clips.push_back(std::move(c));
  }
  return clips;
}

}  // namespace

TimelineMovieRunHost::TimelineMovieRunHost(timeline::CEditData& project, timeline::TimelineModel& model,
                                           timeline::TimelineSceneRuntime& runtime, MovieTimelineLinks links)
    : m_project(project), m_model(model), m_runtime(runtime), m_links(std::move(links)) {}

// [SECTION] The project and the timeline

int32_t TimelineMovieRunHost::ProjectFps() { return m_project.GetFps(); }

void TimelineMovieRunHost::SetProjectFps(int32_t fps) {
  m_project.SetFps(fps);
  m_project.GetTimeBase().SetFps(fps);
}

int32_t TimelineMovieRunHost::ProjectStartTicks() { return m_project.GetStartTime(); }
int32_t TimelineMovieRunHost::ProjectLengthTicks() { return m_project.GetLength(); }
int32_t TimelineMovieRunHost::BgmStartTicks() { return m_project.GetBgmStartTime(); }
// The project keeps its paths as the engine does (CP932, relative to the
// program's folder unless absolute); the movie opens them as the player does,
// whatever the working folder.
std::string TimelineMovieRunHost::BgmPath() { return os::ToFileSystemPath(m_project.GetBgmPath()).string(); }
MovieDialogHost::RefusedMusic TimelineMovieRunHost::RefusedBgm() {
  if (m_project.GetRefusedBgmPath().empty()) return {};
  return {os::ToFileSystemPath(m_project.GetRefusedBgmPath()).string(), m_project.GetRefusedBgmReason()};
}
double TimelineMovieRunHost::PlaybackRate() { return m_runtime.PlayState().speedFactor.load(); }

void TimelineMovieRunHost::SetPlaybackRate(double rate) {
  m_runtime.PlayState().speedFactor = rate;
  m_runtime.Motion().SetPlaySpeedFactor(rate);
}

void TimelineMovieRunHost::SetMovieOutputActive(int32_t active) { m_runtime.SetMovieOutputActive(active != 0); }

void TimelineMovieRunHost::ClickPreviewStop() {
  if (m_links.clickStop)
    m_links.clickStop();
  else
    m_runtime.Transport().OnStop();
}

void TimelineMovieRunHost::BuildPlayTracks() { m_runtime.BuildPlayTracks(); }

void TimelineMovieRunHost::RestorePreviewViewSlot() {
  if (m_links.restorePreviewViewSlot) m_links.restorePreviewViewSlot();
}

// [SECTION] The timeline's part of a run

void TimelineMovieRunHost::SetPlaybackFrameRate(double fps) { m_project.GetTimeBase().SetFps(int(fps)); }

void TimelineMovieRunHost::ClickPreviewPlay() {
  if (m_links.clickPlay)
    m_links.clickPlay();
  else
    m_runtime.Transport().OnPlayPause();
}

void TimelineMovieRunHost::RenderPreviewFrame() { m_runtime.RenderPreviewFrame(); }

bool TimelineMovieRunHost::CharacterBufferUnused(int n) { return timeline::IsCharacterBufferUnused(m_model, n); }

void TimelineMovieRunHost::RenderUnseenFrame() {
  gfx::Device* device = GetD3DDevice();
  if (device) device->SuppressPixels(true);
  m_runtime.RenderPreviewFrame();
  if (device) device->SuppressPixels(false);
}

void TimelineMovieRunHost::SetCurrentPosition(int32_t ticks) {
  if (m_links.setCurrentPosition)
    m_links.setCurrentPosition(ticks);
  else
    m_runtime.PoseSceneAtCurrentPosition(ticks);
}

void TimelineMovieRunHost::PlaceCharactersAtStart() {
  const timeline::InitialPlacement& places = m_project.GetInitialPlacement();
  for (int c = 0; c < timeline::kMotionCharacters; ++c) {
    if (m_project.GetHeaderValue(c) == 0) continue;
    const float* p = places.positions[c];
    SetCharacterOffset(c, p[0], p[1], p[2]);
    SetInstanceRotation(timeline::kCharacterBodySlots[c], 0.0, places.directions[c], 0.0);
  }
}

void TimelineMovieRunHost::StepPlayback() { m_runtime.StepPlayback(); }

void TimelineMovieRunHost::ShowRunPosition(int32_t ticks) {
  if (m_links.showRunPosition) m_links.showRunPosition(ticks);
}

std::vector<SoundClip> TimelineMovieRunHost::CollectMusicClips(int32_t fs, int32_t fe) {
  timeline::AudioPlanProject project = PlanProject(m_project);
  CountMusicLength(project);
  return Clips(timeline::BuildMusicPlan(m_runtime.Tables(), RowDisabled(m_model), project, fs, fe),
               m_runtime.SoundCache());
}

std::vector<SoundClip> TimelineMovieRunHost::CollectSoundEffectClips() {
  return Clips(timeline::BuildSoundEffectPlan(m_runtime.Tables(), RowDisabled(m_model), PlanProject(m_project)),
               m_runtime.SoundCache());
}

}  // namespace korvel::movie
