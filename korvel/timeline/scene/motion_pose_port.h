#pragma once
// What the motion evaluation, the ground offsets and the event move paths ask
// of the engine and the scene: the character's placement and switches, its
// motion files, and the body instance's animation tracks, position, pin and
// bone positions. EngineMotionPose forwards to the engine; tests record the
// calls and script the bone positions.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/math/math.h"

class CCritSec;

namespace korvel::timeline {

// A motion file's bytes, borrowed from the motion buffers or read from the
// data files (then owned by keep). Empty when the file is missing.
struct MotionImage {
  const void* data = nullptr;
  std::size_t size = 0;
  std::shared_ptr<const void> keep;
  bool Empty() const { return !data || size == 0; }
};

// The per-bone outputs a registration fills: the displacement of the three
// reference bones (COG, left toe, right toe) and the motion's length.
struct MotionRegistration {
  float cog[9] = {};
  float length = 0;
};

class MotionPosePort {
 public:
  virtual ~MotionPosePort() = default;

  // [SECTION] the character
  // The project's character slot is in use (the edit data's header value).
  virtual bool IsCharacterInUse(int c) = 0;
  virtual bool IsCharacterVisible(int c) = 0;
  // The property page's initial placement.
  virtual d3dx::Vector3 InitialPosition(int c) = 0;
  virtual float InitialDirection(int c) = 0;
  // The lock of the character's body mesh (null: none to take).
  virtual CCritSec* CharacterLock(int c) = 0;
  virtual void ResetCharacterAnimation(int c) = 0;
  virtual void SetCharacterMotionFlag(int c, int value) = 0;
  virtual void SetCharacterCogOffset(int c, const d3dx::Vector3& offset) = 0;
  virtual void SetCharacterMoveOffset(int c, const d3dx::Vector3& offset) = 0;
  // The motion's key offset (key, bone kind 0..2), scaled by the character.
  virtual d3dx::Vector3 MotionKeyOffset(int c, const std::string& path, int key, int bone) = 0;
  // The property page's position stored back into the character table and
  // applied to the body (the motion position cleared).
  virtual void RestoreCharacterPosition(int c) = 0;
  // Stores and applies a position.
  virtual void SetCharacterPosition(int c, const d3dx::Vector3& position) = 0;
  // Poses the character's mesh slots once without drawing them.
  virtual void PoseCharacterWithoutDrawing(int c) = 0;
  // The character's swinging bones (hair, skirts) back at rest, still.
  virtual void ReturnPhysicsToRest(int c) = 0;

  // [SECTION] motion files
  virtual MotionImage ReadMotion(const std::string& path) = 0;

  // [SECTION] the body instance
  virtual void BeginUpdate(int slot) = 0;
  virtual void EndUpdate(int slot) = 0;
  virtual void UnregisterSets(int slot) = 0;
  virtual void UnregisterTrackSets(int slot) = 0;
  virtual void Unpin(int slot) = 0;
  // Registers a motion under setName, displaced by offset (may be null); a
  // looping set starts over at its end, any other holds its last pose.
  virtual void RegisterSet(int slot, const std::string& setName, const MotionImage& motion, MotionRegistration* out,
                           const d3dx::Vector3* offset, bool loop) = 0;
  // Registers a motion with up to two hand overlays (either may be empty).
  virtual void RegisterVariationSet(int slot, const std::string& setName, const MotionImage& motion,
                                    const MotionImage& left, const MotionImage& right, MotionRegistration* out,
                                    const d3dx::Vector3* offset) = 0;
  virtual void SetTrackSet(int slot, int track, const std::string& setName) = 0;
  virtual void SetAnimationSet(int slot, int setIndex) = 0;
  virtual void EnableTrack(int slot, int track, bool enable) = 0;
  virtual void SetTrackSpeed(int slot, int track, double speed) = 0;
  // Seconds of editor time; the engine scales them.
  virtual void SetTrackTime(int slot, int track, double seconds) = 0;
  virtual void SetTrackWeight(int slot, int track, double weight) = 0;
  // Every track's position at once (the held end pose).
  virtual void SetAnimationTime(int slot, double seconds) = 0;
  virtual void SetCrossFade(int slot, double remaining, double total, double delay, int curve) = 0;
  virtual void UpdateAnimation(int slot) = 0;
  virtual void PlayAnimation(int slot) = 0;
  virtual void PauseAnimation(int slot) = 0;
  virtual void SetVisible(int slot, bool visible) = 0;
  virtual void SetPosition(int slot, const d3dx::Vector3& position) = 0;
  virtual d3dx::Vector3 GetPosition(int slot) = 0;
  virtual d3dx::Vector3 GetOffset(int slot) = 0;
  // Degrees: x pitch, y yaw, z roll.
  virtual void SetRotation(int slot, const d3dx::Vector3& degrees) = 0;
  virtual d3dx::Vector3 GetRotation(int slot) = 0;
  // Poses the instance after no time step, keeping the toes on the floor.
  virtual void FrameFixed(int slot) = 0;
  virtual void PinFrame(int slot, const d3dx::Vector3& position, const std::string& frame) = 0;
  virtual d3dx::Vector3 FrameWorldPosition(int slot, const std::string& frame) = 0;
};

}  // namespace korvel::timeline
