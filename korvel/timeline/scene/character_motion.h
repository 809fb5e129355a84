#pragma once
// CharacterMotion: how the timeline poses its three dancers. It evaluates a
// character's dance records at a position from scratch (the centre of
// gravity carried across every item boundary, cross-fades and transitions,
// reverse play, trims, the held last pose, the idle pose before and without
// dances), loads motion files with their hand overlays, answers where the
// character events put a character, and precomputes what the track lists
// keep for that: each dance record's ground offsets and each character
// event's per-frame path (ground_offsets.cpp, event_move_paths.cpp).
//
// It works on the runtime track lists and reaches the engine only through a
// MotionPosePort. Every call that poses or reads a character takes that
// character's mesh lock for its whole run.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "korvel/timeline/items/time_base.h"
#include "korvel/timeline/scene/motion_pose_port.h"
#include "korvel/timeline/tracks/play_track.h"
#include "korvel/timeline/tracks/track_motion_port.h"

namespace korvel::timeline {

class TimelineModel;

inline constexpr int kMotionCharacters = 3;
// The slot of each character's body instance.
inline constexpr int kCharacterBodySlots[kMotionCharacters] = {0, 46, 92};

class CharacterMotion : public TrackMotionPort {
 public:
  // All four must outlive the object.
  CharacterMotion(TimelineModel& model, PlayTrackTables& tables, const TimeBase& time, MotionPosePort& pose);

  // The play-speed factor that motion speeds are multiplied by (default 1).
  void SetPlaySpeedFactor(double factor) { m_speedFactor = factor; }
  double PlaySpeedFactor() const { return m_speedFactor; }

  // [SECTION] motion evaluation
  // Poses character c (0..2) at a position in ticks (negative counts as 0):
  // 0 when posed from its dance records (or the idle pose before them or
  // while its dance row is off), -1 when it has no dance records.
  int EvaluateCharacterMotion(int c, int position);
  // The idle motion on track 0, playing, the body visible.
  void SetCharacterIdleMotion(int c);
  // Evaluates and poses the character without drawing, when its slot is in
  // use and it is visible.
  void PoseCharacterAt(int c, int position);
  // As PoseCharacterAt for every character whose slot is in use, shown or
  // hidden: how a project just opened, made or reset gets its dancers into
  // their pose at the start.
  void PoseCharactersInUseAt(int position);
  // Registers a motion on the instance under its path (LoadDanceMotion) or
  // under setName, with the hand overlays of the two hand types (1..3; 0 none).
  // out and offset may be null. A missing file registers nothing.
  void LoadDanceMotion(int slot, const std::string& path, int leftHand, int rightHand, MotionRegistration* out,
                       const d3dx::Vector3* offset);
  void LoadDanceMotionAs(int slot, const std::string& path, const std::string& setName, int leftHand, int rightHand,
                         MotionRegistration* out, const d3dx::Vector3* offset);
  // The motion combined with its overlays (either may be empty); only when
  // the motion and at least one overlay exist.
  void LoadMotionWithVariations(int slot, const std::string& path, const std::string& setName,
                                const std::string& leftOverlay, const std::string& rightOverlay,
                                MotionRegistration* out, const d3dx::Vector3* offset);
  // Set while the last evaluation left a character inside a transition.
  bool IsTransition() const { return m_transition; }
  // Playback's dance step sets it when it starts a transition itself.
  void SetTransition(bool on) { m_transition = on; }

  // [SECTION] character events
  // Where the events place character c at a position in ticks: the initial
  // position changed by every event with a position that started before it.
  d3dx::Vector3 GetCharacterPositionAt(int c, int position);
  // The facing (degrees) the events give at a position: the last ended
  // event's target or the running event's key.
  float GetCharacterDirectionAt(int c, int position);
  // As above, a running event moving in a straight line to its target.
  float GetCharacterDirectionInterpolatedAt(int c, int position);
  // True when another event of the same character with the same show flag
  // covers the end of this one; false for no event.
  bool CharacterEventEndsInsideAnother(const PlayTrackItem* event);

  // [SECTION] ground offsets
  // The body back at its initial placement with no motion, and the idle
  // base measured in the idle pose (zero for a slot not in use).
  void ResetCharacterToIdleMotion(int c);
  // The reference bones' current offset from the idle base; y is the lower
  // toe's height, never below 0.
  d3dx::Vector3 GetCharacterGroundOffset(int c);
  // The world position of a reference bone (kind 0..2) posed at a motion time.
  d3dx::Vector3 PoseMotionBonePosition(int c, const std::string& path, double seconds, int bone);
  void ResetAllCharacterGroundOffsets();
  // Fills the six ground offsets of every dance record of character c.
  void ComputeCharacterGroundOffsets(int c) override;
  // Fills them for the given record indexes of c's dance list; a record's
  // successor is the next list record.
  void ComputeDanceItemOffsets(int c, const std::vector<int>& indexes);
  d3dx::Vector3 IdleBase(int c) const;

  // [SECTION] event move paths
  // Writes the per-frame positions and directions of character c's events.
  void BuildEventMovePaths(int c) override;
  // The six event flags: entry c is cleared when an event shows character c
  // while it is hidden, entry c + 3 when one hides it while shown.
  int32_t CharacterEventFlag(int entry) const;
  void SetAllCharacterEventFlags() override;

 private:
  struct Walk;
  const std::vector<PlayTrackItem>& Dances(int c) const;
  bool IsDanceRowDisabled(int c);
  bool IsCharacterEvent(const PlayTrackItem& event, int c);
  float DirectionWalk(int c, int position, bool interpolate);
  d3dx::Vector3 CogStep(int c, const std::vector<PlayTrackItem>& list, int j);
  void PoseInsideItem(int c, const PlayTrackItem& item, int position, int startT, const d3dx::Vector3& cog);
  void HoldLastPose(int c, const PlayTrackItem& item, d3dx::Vector3 cog, bool betweenItems);
  void PoseTransition(int c, const std::vector<PlayTrackItem>& list, int last, int position, d3dx::Vector3 cog);
  void RegisterMotion(int slot, const std::string& path, const std::string& setName, int leftHand, int rightHand,
                      MotionRegistration* out, const d3dx::Vector3* offset);
  void TurnBody(int c, double yaw);
  void TurnToFrame(int c, int frame);
  void PoseIdleBase(int c);
  void SetEventFlagFor(int c, int shows);

  TimelineModel& m_model;
  PlayTrackTables& m_tables;
  const TimeBase& m_time;
  MotionPosePort& m_pose;
  double m_speedFactor = 1.0;
  bool m_transition = false;
  std::array<d3dx::Vector3, kMotionCharacters> m_idleBase{};
  std::array<int32_t, 6> m_eventFlags{1, 1, 1, 1, 1, 1};
};

}  // namespace korvel::timeline
