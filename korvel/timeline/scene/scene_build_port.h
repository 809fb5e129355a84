#pragma once
// What the scene build for a position asks of the program besides the dancers'
// poses: the timeline window's update flag, the preview's render slots, the
// project's settings, the music, the stage, the movies and pictures, the
// characters' visibility, fades and placement, sounds, weather, effects, the
// camera with its screen transitions, captions, expressions and mouths, and
// the playback steps that replay faces, lips and texts. EngineScenePort
// forwards to the program; tests record the calls.
#include <cstdint>
#include <string>

#include "korvel/timeline/tracks/play_track.h"
#include "platform/math/math.h"

namespace korvel::timeline {

// A picture event's state for one frame.
struct PictureFrame {
  float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
  bool rotate = false;
  float colour[4] = {};
  bool fade = false;
  int fadeMode = 0;  // 0 in, 1 out
  int fadeElapsed = 0;
  int fadeTotal = 0;
};

class ScenePort {
 public:
  virtual ~ScenePort() = default;

  // [SECTION] window, slots and project
  virtual int32_t IsUpdateEnabled() = 0;
  virtual void SetUpdateEnabled(int32_t flag) = 0;
  virtual bool IsViewActive(int slot) = 0;
  virtual void SetViewActive(int slot, bool active) = 0;
  virtual void ClearThumbnailCallbacks() = 0;
  virtual int ProjectTempo() = 0;
  virtual int ProjectFps() = 0;
  virtual void StoreTempo(int tempo) = 0;
  virtual void SetCurrentFrame(int frame) = 0;
  virtual int32_t IsPlaybackActive() = 0;
  virtual void SetPlaybackActive(int32_t flag) = 0;
  virtual bool IsMovieOutputActive() = 0;
  virtual double PlaySpeedFactor() = 0;
  virtual void Trace(const char* text) = 0;

  // [SECTION] frames
  virtual bool HasActiveMovie() = 0;
  virtual void Sleep(int milliseconds) = 0;
  virtual void RenderPreviewWindow() = 0;
  virtual void RenderPreviewFrame() = 0;
  virtual void RenderSceneFrame() = 0;

  // [SECTION] music, stage, movies, pictures
  virtual void SeekBgm(double seconds) = 0;
  virtual void RestoreBgmPath() = 0;
  virtual void SetBgmPath(const std::string& path) = 0;
  // False when the music cannot be opened.
  virtual bool OpenProjectBgm() = 0;
  virtual double GetFixedTimeStep() = 0;
  virtual void SetFixedTimeStep(double seconds) = 0;
  virtual void SetStageAnimationTime(double seconds) = 0;
  virtual void PlayStageAnimation() = 0;
  virtual void PauseStageAnimation() = 0;
  virtual void SetPlaybackMode(int mode) = 0;
  virtual void SeekMovieTextures(double seconds) = 0;
  virtual void PrepareStageScreenTexture() = 0;
  virtual void StopAllMovies() = 0;
  virtual void HideAllPictures() = 0;
  virtual void ShowPicture(int picture, const PictureFrame& frame) = 0;

  // [SECTION] characters
  virtual void SetCharacterOffset(int c, const d3dx::Vector3& position) = 0;
  virtual void SetBodyRotation(int c, const d3dx::Vector3& degrees) = 0;
  virtual d3dx::Vector3 GetBodyOffset(int c) = 0;
  virtual d3dx::Vector3 GetBodyRotation(int c) = 0;
  virtual bool IsCharacterVisible(int c) = 0;
  virtual void SetCharacterVisible(int c, bool visible) = 0;
  virtual void SetCharacterTransitionMark(int c, int mark) = 0;
  virtual int32_t GetFadeFlag(int entry) = 0;
  virtual void SetFadeFlag(int entry, int32_t flag) = 0;
  virtual float GetFadeLevel(int entry) = 0;
  virtual void SetFadeLevel(int entry, float level) = 0;
  // The placement queue keeps every value and waits for nothing.
  virtual void KeepCharacterPlacement(int c) = 0;
  virtual void SetPoseOverrideFlag(int entry, int32_t flag) = 0;
  virtual void SetCharacterPoseOverride(int c, const d3dx::Vector3& offset, const d3dx::Vector3& rotation, int entry,
                                        int32_t flag) = 0;

  // [SECTION] sounds and weather
  virtual void StopSound(int slot) = 0;
  // Loads the file, or the converted copy of that name when one is asked
  // for; false when nothing could be loaded.
  virtual bool LoadSound(int slot, const std::string& file, bool convertedCopy) = 0;
  virtual void SetSoundVolume(int slot, double volume) = 0;
  virtual void SetSoundTime(int slot, int milliseconds) = 0;
  virtual void SetSoundSpeed(int slot, double speed) = 0;
  virtual bool IsMuted() = 0;
  virtual int ProjectVolume() = 0;
  virtual void ReapplyTimeAndWeather() = 0;
  virtual void ApplyTimeAndWeather(const PlayTrackItem& event) = 0;
  virtual void BeginTimeWeatherChange(const PlayTrackItem& event) = 0;
  virtual void BlendTimeAndWeather(const PlayTrackItem& event, double progress) = 0;
  virtual void UpdateWeatherParticles() = 0;

  // [SECTION] effects
  virtual void UnloadAllEffects() = 0;
  virtual bool IsEffectLoaded(int n) = 0;
  // Loads effect instance n from the catalogue record of the content number.
  virtual void LoadEffect(int n, int contentId) = 0;
  virtual void PoseEffect(int n, double speed, double seconds) = 0;
  virtual void HideEffect(int n) = 0;

  // [SECTION] camera
  virtual void BeginCameraUpdate() = 0;
  virtual void EndCameraUpdate() = 0;
  virtual void ResetFixedCamera() = 0;
  virtual void SetCameraItemFrame(int frame) = 0;
  virtual void PauseCameraMotion() = 0;
  virtual void StartScreenTransition(double time, double duration, double delay, bool out, int style) = 0;
  virtual void SetScreenTransitionState(int state) = 0;
  // Makes camera record index of list 11 the camera.
  virtual void PrepareCameraItem(int index) = 0;
  virtual void SetCameraMotion(double seconds, double speed) = 0;
  virtual void UpdateTrackingCamera() = 0;

  // [SECTION] captions, faces, lips
  virtual void ReleaseAllTextEntries() = 0;
  // Lays out the caption entry under its content number on a layer; the
  // playback step lays captions out through the same call.
  virtual void LayoutCaption(const TextDisplayEntry& entry, int number, int layer) = 0;
  virtual void ResetCharacterExpressions() = 0;
  virtual void SetMorphBlendActive(int c, bool active) = 0;
  virtual void AdvanceExpressionBlend(int c, double seconds) = 0;
  virtual void UpdateMouthLevel(int c, double seconds) = 0;
  // The playback steps: 0 running, 1 finished, 2 not started.
  virtual int StepFaceTrack(int c, const PlayTrackRef& item, int frame) = 0;
  virtual int StepLipTrack(int c, const PlayTrackRef& item, int frame) = 0;
  virtual int StepTextTrack(const PlayTrackRef& item, int frame) = 0;
};

}  // namespace korvel::timeline
