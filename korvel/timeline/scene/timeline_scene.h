#pragma once
// TimelineScene: the whole scene rebuilt for one timeline position from the
// runtime track lists: music, character events, the dancers' motions, the
// camera with its fades, effects, the stage, movies, faces and lips replayed
// from the running items' starts, and the captions. Stateless tracks are
// computed from the item that covers the position; stateful ones are
// replayed frame by frame.
//
// It keeps, between builds, what playback reads too: the music event the
// build applied, the item each effect instance shows and whether the face
// and lip replay runs.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "korvel/timeline/items/time_base.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/effect_slots.h"
#include "korvel/timeline/scene/scene_build_port.h"
#include "korvel/timeline/tracks/event_queries.h"
#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

class TimelineModel;

// A build nests one more build at most, for a character event whose
// opposite fade is still marked.
inline constexpr int kMaxNestedSceneBuilds = 1;

class TimelineScene {
 public:
  // Everything must outlive the object; the motion and the scene share the
  // track lists and the time base, which a build sets from the project.
  TimelineScene(TimelineModel& model, PlayTrackTables& tables, TimeBase& time, CharacterMotion& motion,
                MotionPosePort& characters, ScenePort& scene);

  // Rebuilds the scene at a position in ticks. When the preview slot was not
  // rendering on entry, one frame is drawn, with the slot active for it when
  // render is set.
  void TimelineCreateNowScene(int position, bool render);
  // Draws the preview once as the scene stands, outside playback: the
  // preview slot renders only while it is active, so it is made active for
  // this frame when it was not, and both it and the update flag are put
  // back afterwards.
  void RenderPreviewOnce();

  // Replays faces and lips up to a position (and shows the captions there);
  // returns 0.
  int ReplayFacesAndLipsTo(int position, bool showTexts);
  // Leaves the expression of a face item that has already ended in place.
  void ReplayEndedFaceItems(int frame);
  // -1 when there are no items of the kind, else 0.
  int ApplyEventsAt(int position);
  int ApplyEffectsAt(int position);
  int ApplyCameraAt(int position);
  int ApplyTextsAt(int frame);
  // Writes a picture event's overlay for frame f inside it; playback writes
  // it the same way on every frame of the item.
  void ApplyPictureEvent(const PlayTrackItem& e, int f);
  // Poses the camera motion of camera record itemIndex at a frame.
  void PoseCameraItemAt(int frame, int itemIndex);
  void StopMoviesAndHideImages();
  // The characters back at their initial placement, visible when in use, no
  // fades or overrides, the project's music again.
  void ResetCharactersToInitialPose(bool applyPosition);

  int32_t AppliedBgmEventRow() const { return m_appliedBgmEventRow; }
  int32_t EffectSlotItem(int n) const { return m_effects.ItemAt(n); }
  // The effect instances, which a playing run goes on filling and freeing.
  EffectSlots& EffectInstances() { return m_effects; }
  // True while ReplayFacesAndLipsTo runs; a playing run asks it from its own
  // thread, so that it reports no position meanwhile.
  bool IsSceneReplayActive() const { return m_sceneReplayActive.load() != 0; }

 private:
  void ApplyCharacterEvent(PlayTrackItem& e, int f);
  void ApplySoundEvent(PlayTrackItem& e, int f);
  void ApplyWeatherEvent(const PlayTrackItem& e, int f);
  void PoseSceneForFade(int frame);
  void StepReplayList(int list, PlayTrackRef& cursor, int frame);

  TimelineModel& m_model;
  PlayTrackTables& m_tables;
  TimeBase& m_time;
  CharacterMotion& m_motion;
  MotionPosePort& m_characters;
  ScenePort& m_scene;
  // The event panel's switched-off rows, for the event queries.
  const EventRowDisabled m_eventRowDisabled;
  int32_t m_appliedBgmEventRow = -1;
  EffectSlots m_effects;
  std::atomic<int32_t> m_sceneReplayActive{0};
  int m_depth = 0;
  std::vector<int> m_nestedStarts;  // the nested builds of the outermost build
};

}  // namespace korvel::timeline
