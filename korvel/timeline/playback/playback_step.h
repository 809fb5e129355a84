#pragma once
// PlaybackStepper: advances a playing project by exactly one frame over the
// thirteen runtime track lists. Each list's step reacts to the items that
// start, run or end at the current frame: dancers posed and cross-faded into
// the next dance, faces blended with their blink schedules, mouths, effects,
// the camera with its fades, captions and the events. The playback thread
// calls it as often as frames are due, movie output once per written frame.
//
// Every step holds FrameLock for its whole run. The track lists stay
// unchanged during a run, and the chains and cursors are indices rebuilt at
// the run's first step.
#include <array>
#include <cstdint>
#include <vector>

#include "korvel/timeline/playback/playback_port.h"
#include "korvel/timeline/playback/playback_state.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/scene_build_port.h"
#include "korvel/timeline/scene/timeline_scene.h"

class CCritSec;

namespace korvel::timeline {

// Results of the per-list steps.
enum StepResult : int {
  kItemRunning = 0,   // running or handled: go on
  kItemFinished = 1,  // ended and out of its chain: advance past it
  kItemNotStarted = 2,  // stop walking this list for this frame
};

class PlaybackStepper {
 public:
  // Everything must outlive the object; frameLock may be null (no lock).
  PlaybackStepper(TimelineModel& model, PlayTrackTables& tables, TimeBase& time, CharacterMotion& motion,
                  MotionPosePort& characters, ScenePort& scene, PlaybackPort& playback, TimelineScene& build,
                  PlaybackState& state, CCritSec* frameLock);

  // One frame of the run whose id is run (0: any run, as movie output steps).
  void StepPlayback(uint64_t run = 0);
  // The run's first step: clocks started, running effects, music and sounds.
  void BeginPlayback();
  // 2 before the item's start, 0 inside it, else unlinks it and returns 1.
  int FinishTrackItem(int frame, const PlayTrackRef& item);

  int StepDanceTrack(int c, const PlayTrackRef& item, int frame);
  int StepFaceTrack(int c, const PlayTrackRef& item, int frame);
  int StepLipTrack(int c, const PlayTrackRef& item, int frame);
  int StepEffectTrack(const PlayTrackRef& item, int frame);
  int StepCameraTrack(const PlayTrackRef& item, int frame);
  int StepTextTrack(const PlayTrackRef& item, int frame);
  int StepEventTrack(const PlayTrackRef& item, int frame);

  // Makes camera record n the camera: its motion on track 0 at the play
  // speed, the fixed camera at its eye and target.
  void PrepareCameraItem(int n);

  // The scheduled blink starts of character c's running face item.
  const std::vector<int>& BlinkSchedule(int c) const { return m_blinks[static_cast<std::size_t>(c)]; }
  void SetMotionHold(int c, bool hold) { m_motionHold[static_cast<std::size_t>(c)] = hold; }

  // The blink starts of a face item: a C-library generator seeded with
  // ownIndex + character x 5 + start x length tries every second frame; a
  // blink (one in six) may be doubled four frames later (one in four) and is
  // followed by a gap of 40 frames.
  static std::vector<int> BuildBlinkSchedule(const PlayTrackItem& item, int c);

 private:
  PlayTrackItem& At(const PlayTrackRef& r);
  void WalkCharacterList(int list, int c, int n, int frame);
  void WalkSharedList(int list, int n, int frame);
  void StartDanceTransition(int c, PlayTrackItem& item, const PlayTrackRef& ref, int frame);
  void StepFaceBlinks(int c, const PlayTrackItem& item, const FaceParts& face, int frame);
  void StepFaceLead(int c, const PlayTrackRef& ref, const PlayTrackItem& item, const FaceParts* face, int frame);
  void StepCameraFade(const PlayTrackRef& ref, int frame);
  bool SwitchCameraAtEnd(const PlayTrackRef& ref, int frame);
  void StepCharacterEvent(PlayTrackItem& e, int frame);
  void StepSoundEvent(PlayTrackItem& e, int frame);
  void StepWeatherEvent(const PlayTrackItem& e, int frame);
  double CameraTime(const PlayTrackItem& item, int frame) const;
  double CameraEndTime(const PlayTrackItem& item) const;

  TimelineModel& m_model;
  PlayTrackTables& m_tables;
  TimeBase& m_time;
  CharacterMotion& m_motion;
  MotionPosePort& m_characters;
  ScenePort& m_scene;
  PlaybackPort& m_playback;
  TimelineScene& m_build;
  PlaybackState& m_state;
  CCritSec* m_frameLock;
  // The event panel's switched-off rows, for the event queries.
  const EventRowDisabled m_eventRowDisabled;
  std::array<bool, kMotionCharacters> m_motionHold{};
  std::array<d3dx::Vector3, kMotionCharacters> m_cogOffset{};
  std::array<std::vector<int>, kMotionCharacters> m_blinks;
};

}  // namespace korvel::timeline
