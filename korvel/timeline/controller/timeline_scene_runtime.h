#pragma once
// The program's scene machinery behind the timeline window: the runtime
// track lists, the dancers' motion, the scene build for a position and the
// preview frame requests, all over the engine's ports and answering from the
// project state. The window owns one and hands it its own answers (stop
// request, the preview's buttons, the update flag).
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "korvel/timeline/tracks/camera_track_items.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/device_thread_calls.h"
#include "korvel/timeline/scene/engine_motion_pose.h"
#include "korvel/timeline/playback/engine_playback_port.h"
#include "korvel/timeline/scene/engine_scene_port.h"
#include "korvel/timeline/tracks/play_track_build.h"
#include "korvel/timeline/tracks/play_track.h"
#include "korvel/timeline/tracks/program_sound_source.h"
#include "korvel/timeline/playback/playback_step.h"
#include "korvel/timeline/playback/playback_transport.h"
#include "korvel/timeline/playback/preview_frame_requests.h"
#include "korvel/timeline/scene/timeline_scene.h"

struct ContentCatalog;

namespace korvel::timeline {

class CEditData;
class TimelineModel;

// What the runtime asks of the timeline window and the application; unset
// functions do nothing (answer false, or 1 for the update flag).
struct TimelineWindowLinks {
  std::function<bool()> isStopRequested;
  std::function<void(bool)> setStopRequest;
  std::function<int32_t()> isUpdateEnabled;
  std::function<void(int32_t)> setUpdateEnabled;
  std::function<bool()> isPlaying;
  std::function<void()> clickPlay;
  std::function<void()> clickStop;
  std::function<void()> focusRuler;
  // The application's start of the preview device.
  std::function<bool()> startDevice;
  // The toolbar's current position: read, stored with the windows following
  // (and the scene posed there), stored only (a run's reports).
  std::function<int()> currentPosition;
  std::function<void(int)> setCurrentPosition;
  std::function<void(int)> storeCurrentPosition;
  // The window's tracks-dirty flag: the lists differ from the rows.
  std::function<bool()> tracksDirty;
  std::function<void(bool)> setTracksDirty;
  // The preview's play button: its pause pictures while playing; the
  // transport buttons redrawn.
  std::function<void(bool)> showPauseButton;
  std::function<void()> repaintButtons;
  // The main window's title with the current position in frames.
  std::function<void()> showPositionInTitle;
  // The timeline's horizontal slider at the position, the position kept in
  // view and the timeline refreshed (to the start, to the end, stop).
  std::function<void(int ticks)> showPositionOnTimeline;
};

class TimelineSceneRuntime final : private PreviewFramePort {
 public:
  // project, model and catalog (may be null) must outlive the object.
  TimelineSceneRuntime(CEditData& project, TimelineModel& model, const ContentCatalog* catalog,
                       TimelineWindowLinks links);
  ~TimelineSceneRuntime() override;

  PlayTrackTables& Tables() { return m_tables; }
  CharacterMotion& Motion() { return m_motion; }
  TimelineScene& Scene() { return m_scene; }
  // The calls the scene makes into the program's pages (the stage page's
  // time and weather among them).
  EngineSceneHooks& SceneHooks() { return m_scenePort.Hooks(); }
  // The camera list as the preview's tracking camera reads it; the caller
  // holds the frame lock that the lists change under.
  std::vector<korvel::CameraTrackItem> CameraTrackList() const { return CameraTrackItemsOf(m_tables); }
  // One entry of it and the list's length (see CameraTrackEntryOf).
  bool CameraTrackEntry(int32_t index, korvel::CameraTrackItem* item, size_t* count) const {
    return CameraTrackEntryOf(m_tables, index, item, count);
  }
  // The sound files' converted copies the builds made, by name.
  ConvertedSoundCache& SoundCache() { return m_soundCache; }

  // Rebuilds the track lists from the rows, with the dances' ground offsets
  // and the events' paths; false while a build runs or live preview is off.
  bool BuildPlayTracks();
  // Brings the lists of the rows named (panel x 10 + row) in line after an
  // edit, undo or redo. While a run plays, the lists are left alone and only
  // marked out of date, and the next play builds them; otherwise the update
  // runs under the frame lock each playback step holds, so a step still
  // finishing after a pause or stop never meets half-changed lists. Lists
  // already out of date are built whole instead.
  void UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups, int operation);
  void PoseSceneAtCurrentPosition(int position) { m_frames.PoseSceneAtCurrentPosition(position); }
  void RenderPreviewFrame() { m_frames.RenderPreviewFrame(); }
  // Play/pause and stop over the playback thread; the thread poses the scene
  // under the frame lock and the idle pump draws it.
  PlaybackTransport& Transport() { return *m_transport; }
  PlaybackState& PlayState() { return m_playState; }
  // One frame of playback on the caller's thread, as movie output steps it
  // after play has started under a fixed time step.
  void StepPlayback() { m_stepper.StepPlayback(0); }
  // While a movie is written, playback leaves the music and the sound
  // effects alone: the movie's sound is made from the files. A run that ends
  // with the play it started still going (aborted or failed before its
  // frames were all written) stops it, so that the preview shows its play
  // button again and the scene its start.
  void SetMovieOutputActive(bool on);
  // How a playback step's device work (effects, captions, videos) reaches
  // the thread that made the runtime; unset, it runs on the step's thread.
  void SetDevicePoster(DeviceThreadCalls::Poster poster);
  DeviceThreadCalls& DeviceCalls() { return m_device; }
  bool IsMovieOutputActive() const { return m_movieOutput; }

 private:
  // What a build or an update of the lists reads besides the rows.
  PlayTrackBuildContext BuildContext();

  // PreviewFramePort
  CCritSec* PreviewDeviceLock() override;
  bool HasDevice() override;
  bool StartDevice() override;
  void RunEngineTick() override;
  bool IsStopRequested() override;
  void SetStopRequest(bool on) override;
  void ClickStopButton() override;
  bool IsPlaying() override;
  void ClickPlayButton() override;
  void FocusRuler() override;
  bool IsPreviewOptionOn() override;
  void SetPreviewOption(bool on) override;
  bool IsCharacterInUse(int c) override;
  void ApplyCharacterPosition(int c) override;
  void ReleaseAllTextEntries() override;

  CEditData& m_project;
  TimelineModel& m_model;
  DeviceThreadCalls m_device;
  std::atomic<bool> m_movieOutput{false};
  const ContentCatalog* m_catalog;
  TimelineWindowLinks m_links;
  PlayTrackTables m_tables;
  // The sound files' converted copies, kept for the whole run.
  ConvertedSoundCache m_soundCache;
  ProgramSoundSource m_soundSource;
  std::vector<int> m_slotsOnCopies;
  EngineMotionPose m_pose;
  CharacterMotion m_motion;
  EngineScenePort m_scenePort;
  TimelineScene m_scene;
  PreviewFrameRequests m_frames;
  class ProgramTransport;
  PlaybackState m_playState;
  EnginePlaybackPort m_playPort;
  PlaybackStepper m_stepper;
  std::unique_ptr<PlaybackClock> m_clock;
  std::unique_ptr<TransportPort> m_transportPort;
  std::unique_ptr<PlaybackTransport> m_transport;
};

}  // namespace korvel::timeline
