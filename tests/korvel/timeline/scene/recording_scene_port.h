/*
 * Plays the engine's part for the code that builds and plays a scene, so that a test can check the
 * exact order of its calls as text. Most setters store their value where the matching getter finds
 * it and then log a line, while the public fields let a test choose the answers beforehand. The
 * track steps look their item up in the shared tables to decide how far it has played. Three kinds
 * of repeated step are only counted, so they never appear in the trace.
 */
#pragma once
// A ScenePort that writes every call as a line into a shared log (the motion
// port's, so one trace holds both in order) and keeps the little state the
// build reads back: update flag, slot activity, fades, visibility, body
// offsets and rotations, loaded effects. Sounds named in failingSounds do
// not load; the playback steps answer "finished" after an item's last frame.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "korvel/timeline/scene/scene_build_port.h"

namespace korvel::timeline {

class RecordingScenePort : public ScenePort {
 public:
  // Keeps references to both arguments, so the log and the tables must outlive the port. Items
  // added to the tables later are seen by the track steps.
  explicit RecordingScenePort(std::vector<std::string>& log, PlayTrackTables& tables) : m_log(log), m_tables(tables) {}

  int32_t updateFlag = 1;
  // View, character, fade and effect numbers index these fixed arrays unchecked: 0 to 1 for views,
  // 0 to 2 for characters, 0 to 5 for fades and 0 to 9 for effects.
  bool slotActive[2] = {false, true};
  int tempo = 120, fps = 30;
  bool movieOutput = false;
  bool activeMovie = false;
  int32_t fade[6] = {};
  float level[6] = {1, 1, 1, 1, 1, 1};
  // Separate from the array of the same name in RecordingMotionPose; a test that hides a character
  // for both ports must set both.
  bool visible[3] = {true, true, true};
  d3dx::Vector3 offset[3], rotation[3];
  bool effectLoaded[10] = {};
  std::set<std::string> failingSounds;
  bool bgmOpens = true;
  int currentFrame = 0;

  int32_t IsUpdateEnabled() override { return updateFlag; }
  void SetUpdateEnabled(int32_t f) override { updateFlag = f, Log("update %d", f); }
  bool IsViewActive(int s) override { return slotActive[s]; }
  void SetViewActive(int s, bool a) override { slotActive[s] = a, Log("slot %d active %d", s, a ? 1 : 0); }
  void ClearThumbnailCallbacks() override { Log("thumbnail callbacks cleared"); }
  int ProjectTempo() override { return tempo; }
  int ProjectFps() override { return fps; }
  void StoreTempo(int t) override { Log("tempo %d", t); }
  void SetCurrentFrame(int f) override { currentFrame = f, Log("current frame %d", f); }
  // Answers 0 even after SetPlaybackActive(1), which leaves nothing but a line in the log.
  int32_t IsPlaybackActive() override { return 0; }
  void SetPlaybackActive(int32_t f) override { Log("playback active %d", f); }
  bool IsMovieOutputActive() override { return movieOutput; }
  double PlaySpeedFactor() override { return 1.0; }
  // Drops the last character whatever it is, so "build\n" is logged as "trace build". The text
  // must hold at least one character, or the length would wrap below zero.
  void Trace(const char* text) override { Log("trace %s", std::string(text, std::strlen(text) - 1).c_str()); }
  bool HasActiveMovie() override { return activeMovie; }
  void Sleep(int ms) override { Log("sleep %d", ms); }
  void RenderPreviewWindow() override { Log("render preview window"); }
  void RenderPreviewFrame() override { Log("render preview frame"); }
  void RenderSceneFrame() override { Log("render scene frame"); }
  // Times are rounded in the log: a thirtieth of a second reads "0.033" here and "0.0333" in the
  // stage time, and expected lines must use the same digits.
  void SeekBgm(double s) override { Log("seek bgm %.3f", s); }
  void RestoreBgmPath() override { Log("restore bgm path"); }
  void SetBgmPath(const std::string& p) override { Log("bgm path %s", p.c_str()); }
  // The comma logs the attempt first and then returns bgmOpens, so a failed opening leaves the
  // same line as a good one.
  bool OpenProjectBgm() override { return Log("open bgm"), bgmOpens; }
  double GetFixedTimeStep() override { return step; }
  void SetFixedTimeStep(double s) override { step = s, Log("fixed step %g", s); }
  void SetStageAnimationTime(double s) override { Log("stage time %.4f", s); }
  void PlayStageAnimation() override { Log("stage play"); }
  void PauseStageAnimation() override { Log("stage pause"); }
  void SetPlaybackMode(int m) override { Log("playback mode %d", m); }
  void SeekMovieTextures(double s) override { Log("seek movies %.3f", s); }
  void PrepareStageScreenTexture() override { Log("stage screen"); }
  void StopAllMovies() override { Log("stop movies"); }
  void HideAllPictures() override { Log("hide pictures"); }
  void ShowPicture(int n, const PictureFrame& p) override {
    // A picture without a fade logs mode -1, which keeps it apart from one fading with mode 0.
    Log("picture %d at %g %g fade %d %d/%d", n, p.x, p.y, p.fade ? p.fadeMode : -1, p.fadeElapsed, p.fadeTotal);
  }
  // The line names only the character; the vector itself is read from offset[c]. SetBodyRotation
  // logs its values too.
  void SetCharacterOffset(int c, const d3dx::Vector3& p) override { offset[c] = p, Log("offset %d", c); }
  void SetBodyRotation(int c, const d3dx::Vector3& r) override {
    rotation[c] = r, Log("rotation %d %g %g %g", c, r.x, r.y, r.z);
  }
  d3dx::Vector3 GetBodyOffset(int c) override { return offset[c]; }
  d3dx::Vector3 GetBodyRotation(int c) override { return rotation[c]; }
  bool IsCharacterVisible(int c) override { return visible[c]; }
  void SetCharacterVisible(int c, bool v) override { visible[c] = v, Log("visible %d %d", c, v ? 1 : 0); }
  void SetCharacterTransitionMark(int c, int m) override { Log("transition mark %d %d", c, m); }
  int32_t GetFadeFlag(int e) override { return fade[e]; }
  void SetFadeFlag(int e, int32_t f) override { fade[e] = f, Log("fade %d %d", e, f); }
  float GetFadeLevel(int e) override { return level[e]; }
  void SetFadeLevel(int e, float l) override { level[e] = l, Log("fade level %d %.4f", e, l); }
  void KeepCharacterPlacement(int c) override { Log("keep placement %d", c); }
  void SetPoseOverrideFlag(int e, int32_t f) override { Log("override flag %d %d", e, f); }
  // Neither vector is kept or logged, so a test can check only which character, entry and flag
  // were asked for.
  void SetCharacterPoseOverride(int c, const d3dx::Vector3&, const d3dx::Vector3&, int e, int32_t f) override {
    Log("pose override %d entry %d %d", c, e, f);
  }
  void StopSound(int s) override { Log("stop sound %d", s); }
  bool LoadSound(int s, const std::string& file, bool copy) override {
    Log("load sound %d %s%s", s, file.c_str(), copy ? " (copy)" : "");
    // Compares the whole file string with failingSounds. The line is already written by then, so
    // failed loads show in the trace as well.
    return !failingSounds.count(file);
  }
  void SetSoundVolume(int s, double v) override { Log("sound volume %d %.2f", s, v); }
  void SetSoundTime(int s, int ms) override { Log("sound time %d %d", s, ms); }
  void SetSoundSpeed(int s, double v) override { Log("sound speed %d %.2f", s, v); }
  bool IsMuted() override { return false; }
  int ProjectVolume() override { return 80; }
  void ReapplyTimeAndWeather() override { Log("reapply weather"); }
  // Weather events are told apart by start frame alone; two that start on the same frame log the
  // same line.
  void ApplyTimeAndWeather(const PlayTrackItem& e) override { Log("apply weather %d", e.startFrame); }
  void BeginTimeWeatherChange(const PlayTrackItem& e) override { Log("begin weather %d", e.startFrame); }
  void BlendTimeAndWeather(const PlayTrackItem&, double) override { ++weatherBlends; }
  void UpdateWeatherParticles() override { ++particleSteps; }
  // Resets all ten flags, so IsEffectLoaded answers false until LoadEffect runs again. HideEffect
  // leaves the flag set.
  void UnloadAllEffects() override {
    for (bool& l : effectLoaded) l = false;
    Log("unload effects");
  }
  bool IsEffectLoaded(int n) override { return effectLoaded[n]; }
  void LoadEffect(int n, int id) override { effectLoaded[n] = true, Log("load effect %d content %d", n, id); }
  void PoseEffect(int n, double speed, double s) override { Log("effect %d speed %.2f time %.3f", n, speed, s); }
  void HideEffect(int n) override { Log("hide effect %d", n); }
  void BeginCameraUpdate() override { Log("camera begin"); }
  void EndCameraUpdate() override { Log("camera end"); }
  void ResetFixedCamera() override { Log("fixed camera"); }
  void SetCameraItemFrame(int f) override { Log("camera item frame %d", f); }
  void PauseCameraMotion() override { Log("camera pause"); }
  void StartScreenTransition(double t, double d, double delay, bool out, int style) override {
    Log("transition %g %g %g %d %d", t, d, delay, out ? 1 : 0, style);
  }
  void SetScreenTransitionState(int s) override { Log("transition state %d", s); }
  void PrepareCameraItem(int i) override { Log("camera item %d", i); }
  void SetCameraMotion(double s, double speed) override { Log("camera motion %.4f speed %.2f", s, speed); }
  void UpdateTrackingCamera() override { Log("tracking camera"); }
  void ReleaseAllTextEntries() override { Log("release texts"); }
  void LayoutCaption(const TextDisplayEntry& e, int n, int layer) override {
    Log("caption %d %s layer %d", n, e.text.c_str(), layer);
  }
  void ResetCharacterExpressions() override { Log("reset expressions"); }
  void SetMorphBlendActive(int c, bool a) override { Log("morph %d %d", c, a ? 1 : 0); }
  // One counter for all characters: a frame that advances three of them adds 3.
  void AdvanceExpressionBlend(int, double) override { ++expressionSteps; }
  void UpdateMouthLevel(int, double) override {}
  int StepFaceTrack(int c, const PlayTrackRef& r, int frame) override {
    Log("face step %d item %d frame %d", c, r.index, frame);
    return Finish(r, frame);
  }
  // Logs the list as well as the item, which the face and text steps do not.
  int StepLipTrack(int c, const PlayTrackRef& r, int frame) override {
    Log("lip step %d list %d item %d frame %d", c, r.list, r.index, frame);
    return Finish(r, frame);
  }
  int StepTextTrack(const PlayTrackRef& r, int frame) override {
    Log("text step item %d frame %d", r.index, frame);
    return Finish(r, frame);
  }

  // The value GetFixedTimeStep returns until SetFixedTimeStep replaces it, a thirtieth of a second
  // at first.
  double step = 1.0 / 30;
  int weatherBlends = 0, particleSteps = 0, expressionSteps = 0;

 private:
  // Answers 2 before the item starts, 0 while it plays and 1 from EndFrame() on. With startFrame
  // 30 and EndFrame() 60, frame 29 gives 2, frames 30 and 59 give 0, and frame 60 gives 1. The
  // reference's list and index must name an existing item, as neither is checked here.
  int Finish(const PlayTrackRef& r, int frame) {
    const PlayTrackItem& item = m_tables.List(r.list)[static_cast<std::size_t>(r.index)];
    if (frame < item.startFrame) return 2;
    return frame < item.EndFrame() ? 0 : 1;
  }
  template <typename... Args>
  void Log(const char* format, Args... args) {
    // Longer lines are cut to 255 characters, so a long path or caption loses its end and whatever
    // follows it in the line.
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    m_log.push_back(line);
  }
  std::vector<std::string>& m_log;
  PlayTrackTables& m_tables;
};

}  // namespace korvel::timeline
