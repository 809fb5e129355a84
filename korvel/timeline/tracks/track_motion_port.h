#pragma once
// What a build or an update of the runtime track lists asks of the dancers'
// motion once the lists stand: a character's dance ground offsets and event
// move paths, then the six character event flags. The scene's motion
// (CharacterMotion) implements it; the track lists sit below the scene.

namespace korvel::timeline {

class TrackMotionPort {
 public:
  virtual ~TrackMotionPort() = default;
  // Fills the six ground offsets of every dance record of character c.
  virtual void ComputeCharacterGroundOffsets(int c) = 0;
  // Writes the per-frame positions and directions of character c's events.
  virtual void BuildEventMovePaths(int c) = 0;
  // Sets the six character event flags from the event list.
  virtual void SetAllCharacterEventFlags() = 0;
};

}  // namespace korvel::timeline
