/*
 * Declares the configuration and the concrete class through which motion code poses characters.
 * Methods that take c address a character, and those that take slot address an engine instance.
 * Motion data comes in through ReadMotion as a MotionImage, the type that RegisterSet and
 * RegisterVariationSet accept, and the track, time and speed setters then address a slot by
 * number.
 */
#pragma once
// The MotionPosePort of the program: the engine's instance slots, the scene's
// character table and switches, the application's motion buffers and motion
// key offsets, and the data files.
#include <functional>

#include "korvel/timeline/project/project_limits.h"
#include "korvel/timeline/scene/motion_pose_port.h"

namespace korvel::timeline {

// Both callbacks may stay empty, so a default-constructed value is a complete configuration; the
// constructor of EngineMotionPose relies on that for its default argument.
struct EngineMotionSources {
  // The project's character slot is in use; unset: every slot is.
  std::function<bool(int c)> characterInUse;
  // The property page's initial placement; unset: kDefaultInitialPlacement.
  std::function<InitialPlacement()> placement;
  // Motion files come from the application's motion buffers (else from the
  // data files, read for each use).
  bool inMemoryMotions = true;
};

class EngineMotionPose final : public MotionPosePort {
 public:
  // The sources are taken by value, so changing the caller's own copy afterwards has no effect on
  // the port.
  explicit EngineMotionPose(EngineMotionSources sources = {});

  bool IsCharacterInUse(int c) override;
  bool IsCharacterVisible(int c) override;
  d3dx::Vector3 InitialPosition(int c) override;
  float InitialDirection(int c) override;
  // The lock is handed out as a pointer, so a caller can hold it across several calls on the same
  // character.
  CCritSec* CharacterLock(int c) override;
  void ResetCharacterAnimation(int c) override;
  void SetCharacterMotionFlag(int c, int value) override;
  void SetCharacterCogOffset(int c, const d3dx::Vector3& offset) override;
  void SetCharacterMoveOffset(int c, const d3dx::Vector3& offset) override;
  d3dx::Vector3 MotionKeyOffset(int c, const std::string& path, int key, int bone) override;
  void RestoreCharacterPosition(int c) override;
  void SetCharacterPosition(int c, const d3dx::Vector3& position) override;
  void PoseCharacterWithoutDrawing(int c) override;
  void ReturnPhysicsToRest(int c) override;

  // The image is returned by value; the caller keeps it for as long as registration needs it.
  MotionImage ReadMotion(const std::string& path) override;

  void BeginUpdate(int slot) override;
  void EndUpdate(int slot) override;
  void UnregisterSets(int slot) override;
  void UnregisterTrackSets(int slot) override;
  void Unpin(int slot) override;
  void RegisterSet(int slot, const std::string& setName, const MotionImage& motion, MotionRegistration* out,
                   const d3dx::Vector3* offset, bool loop) override;
  // Takes three motions for one set and, unlike RegisterSet, has no loop argument, so looping
  // cannot be chosen per call.
  void RegisterVariationSet(int slot, const std::string& setName, const MotionImage& motion, const MotionImage& left,
                            const MotionImage& right, MotionRegistration* out, const d3dx::Vector3* offset) override;
  void SetTrackSet(int slot, int track, const std::string& setName) override;
  void SetAnimationSet(int slot, int setIndex) override;
  void EnableTrack(int slot, int track, bool enable) override;
  void SetTrackSpeed(int slot, int track, double speed) override;
  void SetTrackTime(int slot, int track, double seconds) override;
  void SetTrackWeight(int slot, int track, double weight) override;
  void SetAnimationTime(int slot, double seconds) override;
  // Remaining and total are separate, so a fade can be described when it is already partly over,
  // for example 0.5 left of 2.0.
  void SetCrossFade(int slot, double remaining, double total, double delay, int curve) override;
  void UpdateAnimation(int slot) override;
  void PlayAnimation(int slot) override;
  void PauseAnimation(int slot) override;
  void SetVisible(int slot, bool visible) override;
  void SetPosition(int slot, const d3dx::Vector3& position) override;
  d3dx::Vector3 GetPosition(int slot) override;
  d3dx::Vector3 GetOffset(int slot) override;
  void SetRotation(int slot, const d3dx::Vector3& degrees) override;
  d3dx::Vector3 GetRotation(int slot) override;
  void FrameFixed(int slot) override;
  void PinFrame(int slot, const d3dx::Vector3& position, const std::string& frame) override;
  d3dx::Vector3 FrameWorldPosition(int slot, const std::string& frame) override;

 private:
  InitialPlacement Placement();
  // Held for the life of the port, so whatever the callbacks capture must stay valid for as long
  // as the port can be called.
  EngineMotionSources m_sources;
};

}  // namespace korvel::timeline
