/*
 * Stands in for the engine behind the motion code, so that a test can run that code without models
 * or motion files. Setters store their value in a per-slot Body or a per-character array, getters
 * hand the stored value back, and some calls also append a line to one ordered log. A test fills
 * the scripted inputs first, runs the motion code, then reads the bodies and the log. Setters that
 * write no line leave only their last value behind, so their order against other calls can't be
 * checked.
 */
#pragma once
// A MotionPosePort that records what the motion code asks of the engine: the
// calls in order as short lines, and the last value of each track setting,
// position and pin. Bone world positions come from a script over the set on
// track 0, its time and the bone name; every motion file exists unless it is
// listed as missing.
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "korvel/timeline/scene/motion_pose_port.h"

namespace korvel::timeline {

// Character arguments index arrays of three without a check, so they must be 0 to 2; slot
// arguments are map keys and may be any number.
class RecordingMotionPose : public MotionPosePort {
 public:
  struct Body {
    std::string trackSet[2];
    double trackTime[2] = {};
    double trackSpeed[2] = {};
    double trackWeight[2] = {};
    bool trackEnabled[2] = {true, false};
    // The -1 here and in fade shows that the setter has not run, since 0 is a value a test may
    // expect.
    double animationTime = -1;
    double fade[4] = {-1, -1, -1, -1};  // remaining, total, delay, curve
    d3dx::Vector3 position;
    d3dx::Vector3 offset;
    d3dx::Vector3 rotation;
    bool pinned = false;
    d3dx::Vector3 pin;
    std::string pinFrame;
    // Kept in order of registration, with a name registered twice listed twice.
    std::vector<std::string> sets;  // registered set names
    std::map<std::string, d3dx::Vector3> setOffsets;
    bool visible = false;
    bool playing = false;
  };

  std::vector<std::string> calls;
  std::map<int, Body> bodies;
  std::set<std::string> missingFiles;
  std::function<d3dx::Vector3(const std::string& set, double time, const std::string& bone)> bones;
  std::map<std::string, d3dx::Vector3> keyOffsets;  // by motion path
  bool inUse[3] = {true, true, true};
  bool visible[3] = {true, true, true};
  d3dx::Vector3 initialPosition[3];
  float initialDirection[3] = {};
  int motionFlag[3] = {};
  d3dx::Vector3 cogOffset[3];
  d3dx::Vector3 moveOffset[3];
  d3dx::Vector3 characterPosition[3];
  float registeredCog[9] = {};  // what every registration reports

  // Creates a default Body for a slot seen for the first time, so reading an untouched slot gives
  // the defaults above instead of failing. References stay valid while other slots are added, as
  // std::map does not move its entries.
  Body& At(int slot) { return bodies[slot]; }
  // Matches the whole line exactly; "track 0" does not find "track 0 walk".
  bool Called(const std::string& line) const {
    for (const std::string& c : calls)
      if (c == line) return true;
    return false;
  }

  bool IsCharacterInUse(int c) override { return inUse[c]; }
  bool IsCharacterVisible(int c) override { return visible[c]; }
  d3dx::Vector3 InitialPosition(int c) override { return initialPosition[c]; }
  float InitialDirection(int c) override { return initialDirection[c]; }
  CCritSec* CharacterLock(int) override { return nullptr; }
  void ResetCharacterAnimation(int c) override { Log("reset animation %d", c); }
  void SetCharacterMotionFlag(int c, int value) override { motionFlag[c] = value; }
  void SetCharacterCogOffset(int c, const d3dx::Vector3& v) override { cogOffset[c] = v; }
  void SetCharacterMoveOffset(int c, const d3dx::Vector3& v) override { moveOffset[c] = v; }
  // Looks up by path alone, whatever the character and the two numbers; an unlisted path gives a
  // zero vector.
  d3dx::Vector3 MotionKeyOffset(int, const std::string& path, int, int) override {
    auto it = keyOffsets.find(path);
    return it == keyOffsets.end() ? d3dx::Vector3{} : it->second;
  }
  void RestoreCharacterPosition(int c) override {
    characterPosition[c] = initialPosition[c];
    Log("restore position %d", c);
  }
  void SetCharacterPosition(int c, const d3dx::Vector3& p) override {
    characterPosition[c] = p;
    // %g drops trailing zeros, so character 0 at (1.5, 0, -2) is logged as "position 0 1.5 0 -2".
    Log("position %d %g %g %g", c, p.x, p.y, p.z);
  }
  void PoseCharacterWithoutDrawing(int c) override { Log("pose only %d", c); }
  void ReturnPhysicsToRest(int) override {}

  MotionImage ReadMotion(const std::string& path) override {
    if (missingFiles.count(path)) return {};
    // Static, because the returned image holds a pointer to these bytes after the call ends. The
    // size passed is 7, counting the terminating zero.
    static const char kBytes[] = "motion";
    return {kBytes, sizeof kBytes, nullptr};
  }

  void BeginUpdate(int) override {}
  void EndUpdate(int) override {}
  void UnregisterSets(int slot) override {
    // Only the names go; setOffsets keeps its entries, so offsets of earlier registrations can
    // still be read.
    At(slot).sets.clear();
    Log("unregister %d", slot);
  }
  void UnregisterTrackSets(int slot) override { Log("unregister tracks %d", slot); }
  // Clears the flag alone; pin and pinFrame still show the last pin.
  void Unpin(int slot) override { At(slot).pinned = false; }
  void RegisterSet(int slot, const std::string& name, const MotionImage&, MotionRegistration* out,
                   const d3dx::Vector3* offset, bool) override {
    Register(slot, name, out, offset);
  }
  void RegisterVariationSet(int slot, const std::string& name, const MotionImage&, const MotionImage& left,
                            const MotionImage& right, MotionRegistration* out, const d3dx::Vector3* offset) override {
    Register(slot, name, out, offset);
    // Follows the "register" line and tells which hand images were given: a left one without a
    // right one logs "hands 1 0".
    Log("hands %d %d", left.Empty() ? 0 : 1, right.Empty() ? 0 : 1);
  }
  void SetTrackSet(int slot, int track, const std::string& name) override {
    At(slot).trackSet[track] = name;
    Log("track %d %s", track, name.c_str());
  }
  void SetAnimationSet(int slot, int index) override { Log("animation set %d %d", slot, index); }
  void EnableTrack(int slot, int track, bool on) override { At(slot).trackEnabled[track] = on; }
  void SetTrackSpeed(int slot, int track, double v) override { At(slot).trackSpeed[track] = v; }
  void SetTrackTime(int slot, int track, double v) override { At(slot).trackTime[track] = v; }
  void SetTrackWeight(int slot, int track, double v) override { At(slot).trackWeight[track] = v; }
  void SetAnimationTime(int slot, double v) override { At(slot).animationTime = v; }
  void SetCrossFade(int slot, double remaining, double total, double delay, int curve) override {
    Body& b = At(slot);
    b.fade[0] = remaining;
    b.fade[1] = total;
    b.fade[2] = delay;
    b.fade[3] = curve;
  }
  void UpdateAnimation(int) override {}
  void PlayAnimation(int slot) override { At(slot).playing = true; }
  void PauseAnimation(int slot) override { At(slot).playing = false; }
  void SetVisible(int slot, bool on) override { At(slot).visible = on; }
  void SetPosition(int slot, const d3dx::Vector3& p) override { At(slot).position = p; }
  d3dx::Vector3 GetPosition(int slot) override { return At(slot).position; }
  d3dx::Vector3 GetOffset(int slot) override { return At(slot).offset; }
  void SetRotation(int slot, const d3dx::Vector3& r) override { At(slot).rotation = r; }
  d3dx::Vector3 GetRotation(int slot) override { return At(slot).rotation; }
  void FrameFixed(int) override {}
  void PinFrame(int slot, const d3dx::Vector3& p, const std::string& frame) override {
    Body& b = At(slot);
    b.pinned = true;
    b.pin = p;
    b.pinFrame = frame;
  }
  d3dx::Vector3 FrameWorldPosition(int slot, const std::string& bone) override {
    Body& b = At(slot);
    // The script sees track 0 only, even during a cross-fade. Without a script every bone is at
    // the origin; calling an empty std::function would throw.
    return bones ? bones(b.trackSet[0], b.trackTime[0], bone) : d3dx::Vector3{};
  }

 private:
  void Register(int slot, const std::string& name, MotionRegistration* out, const d3dx::Vector3* offset) {
    At(slot).sets.push_back(name);
    // A null offset leaves any earlier entry for this name in place.
    if (offset) At(slot).setOffsets[name] = *offset;
    if (out)
      for (int i = 0; i < 9; ++i) out->cog[i] = registeredCog[i];
    Log("register %s", name.c_str());
  }
  // Arguments go straight to snprintf, so strings must be passed as c_str(). Lines are cut at 255
  // characters.
  template <typename... Args>
  void Log(const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    calls.push_back(line);
  }
};

}  // namespace korvel::timeline
