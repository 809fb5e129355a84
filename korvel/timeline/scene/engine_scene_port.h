#pragma once
// The ScenePort of the program. What the preview, scene and engine layers
// offer is called directly; what the timeline window, the project, the stage
// page and the playback steps own comes in as hooks, each doing nothing (or
// answering its default) while unset.
#include <functional>
#include <string>
#include <vector>

#include "korvel/catalog/content_catalog.h"
#include "korvel/timeline/scene/scene_build_port.h"
#include "korvel/timeline/tracks/play_track_build.h"

namespace korvel::timeline {

struct EngineSceneHooks {
  // The timeline window.
  std::function<int32_t()> isUpdateEnabled;  // unset: 1
  std::function<void(int32_t)> setUpdateEnabled;
  std::function<int32_t()> isPlaybackActive;  // unset: the scene's playback mode
  std::function<void(int32_t)> setPlaybackActive;
  std::function<double()> playSpeedFactor;  // unset: 1
  std::function<void()> renderPreviewFrame;
  // The project.
  std::function<int()> projectTempo;  // unset: 120
  std::function<int()> projectFps;    // unset: 30
  std::function<int()> projectVolume;  // unset: 100
  std::function<bool()> isMuted;
  std::function<void()> restoreBgmPath;
  std::function<void(const std::string&)> setBgmPath;
  std::function<bool()> isMovieOutputActive;
  // The preview's screen size (the view's client area); unset: the back buffer.
  std::function<void(int* width, int* height)> screenSize;
  // The converted copy of a sound file, by name.
  std::function<bool(int slot, const std::string& file)> loadConvertedSound;
  // The stage page.
  std::function<void()> reapplyTimeAndWeather;
  std::function<void(const PlayTrackItem&)> applyTimeAndWeather;
  std::function<void(const PlayTrackItem&)> beginTimeWeatherChange;
  std::function<void(const PlayTrackItem&, double)> blendTimeAndWeather;
  std::function<void()> updateWeatherParticles;
  // Playback's steps and its camera preparation.
  std::function<int(int c, const PlayTrackRef&, int frame)> stepFace;
  std::function<int(int c, const PlayTrackRef&, int frame)> stepLip;
  std::function<int(const PlayTrackRef&, int frame)> stepText;
  std::function<void(int index)> prepareCameraItem;
};

class DeviceThreadCalls;

class EngineScenePort final : public ScenePort, public EffectPreloadPort {
 public:
  explicit EngineScenePort(EngineSceneHooks hooks = {});
  EngineSceneHooks& Hooks() { return m_hooks; }
  // Where the effects' loads, poses and hides and the captions' layouts run
  // when a playback step asks for them (null: at once, on the caller's thread).
  void SetDeviceThreadCalls(DeviceThreadCalls* device) { m_device = device; }
  // The catalogue whose effect records give the effects' meshes (found by
  // FindEffectIndexById); null: no effect loads. Not owned.
  void SetCatalog(const ContentCatalog* catalog) { m_catalog = catalog; }

  int32_t IsUpdateEnabled() override;
  void SetUpdateEnabled(int32_t flag) override;
  bool IsViewActive(int slot) override;
  void SetViewActive(int slot, bool active) override;
  void ClearThumbnailCallbacks() override;
  int ProjectTempo() override;
  int ProjectFps() override;
  void StoreTempo(int tempo) override;
  void SetCurrentFrame(int frame) override;
  int32_t IsPlaybackActive() override;
  void SetPlaybackActive(int32_t flag) override;
  bool IsMovieOutputActive() override;
  double PlaySpeedFactor() override;
  void Trace(const char* text) override;
  bool HasActiveMovie() override;
  void Sleep(int milliseconds) override;
  void RenderPreviewWindow() override;
  void RenderPreviewFrame() override;
  void RenderSceneFrame() override;
  void SeekBgm(double seconds) override;
  void RestoreBgmPath() override;
  void SetBgmPath(const std::string& path) override;
  bool OpenProjectBgm() override;
  double GetFixedTimeStep() override;
  void SetFixedTimeStep(double seconds) override;
  void SetStageAnimationTime(double seconds) override;
  void PlayStageAnimation() override;
  void PauseStageAnimation() override;
  void SetPlaybackMode(int mode) override;
  void SeekMovieTextures(double seconds) override;
  void PrepareStageScreenTexture() override;
  void StopAllMovies() override;
  void HideAllPictures() override;
  void ShowPicture(int picture, const PictureFrame& frame) override;
  void SetCharacterOffset(int c, const d3dx::Vector3& position) override;
  void SetBodyRotation(int c, const d3dx::Vector3& degrees) override;
  d3dx::Vector3 GetBodyOffset(int c) override;
  d3dx::Vector3 GetBodyRotation(int c) override;
  bool IsCharacterVisible(int c) override;
  void SetCharacterVisible(int c, bool visible) override;
  void SetCharacterTransitionMark(int c, int mark) override;
  int32_t GetFadeFlag(int entry) override;
  void SetFadeFlag(int entry, int32_t flag) override;
  float GetFadeLevel(int entry) override;
  void SetFadeLevel(int entry, float level) override;
  void KeepCharacterPlacement(int c) override;
  void SetPoseOverrideFlag(int entry, int32_t flag) override;
  void SetCharacterPoseOverride(int c, const d3dx::Vector3& offset, const d3dx::Vector3& rotation, int entry,
                                int32_t flag) override;
  void StopSound(int slot) override;
  bool LoadSound(int slot, const std::string& file, bool convertedCopy) override;
  void SetSoundVolume(int slot, double volume) override;
  void SetSoundTime(int slot, int milliseconds) override;
  void SetSoundSpeed(int slot, double speed) override;
  bool IsMuted() override;
  int ProjectVolume() override;
  void ReapplyTimeAndWeather() override;
  void ApplyTimeAndWeather(const PlayTrackItem& event) override;
  void BeginTimeWeatherChange(const PlayTrackItem& event) override;
  void BlendTimeAndWeather(const PlayTrackItem& event, double progress) override;
  void UpdateWeatherParticles() override;
  void UnloadAllEffects() override;
  bool IsEffectLoaded(int n) override;
  void LoadEffect(int n, int contentId) override;
  void PoseEffect(int n, double speed, double seconds) override;
  void HideEffect(int n) override;
  // The meshes of the effects are kept loaded in the effect mesh cache, so
  // that LoadEffect places an instance and reads no file; effects on a
  // stage's preloaded meshes need none.
  void PreloadEffects(const std::vector<int>& contentIds) override;
  void BeginCameraUpdate() override;
  void EndCameraUpdate() override;
  void ResetFixedCamera() override;
  void SetCameraItemFrame(int frame) override;
  void PauseCameraMotion() override;
  void StartScreenTransition(double time, double duration, double delay, bool out, int style) override;
  void SetScreenTransitionState(int state) override;
  void PrepareCameraItem(int index) override;
  void SetCameraMotion(double seconds, double speed) override;
  void UpdateTrackingCamera() override;
  void ReleaseAllTextEntries() override;
  void LayoutCaption(const TextDisplayEntry& entry, int number, int layer) override;
  void ResetCharacterExpressions() override;
  void SetMorphBlendActive(int c, bool active) override;
  void AdvanceExpressionBlend(int c, double seconds) override;
  void UpdateMouthLevel(int c, double seconds) override;
  int StepFaceTrack(int c, const PlayTrackRef& item, int frame) override;
  int StepLipTrack(int c, const PlayTrackRef& item, int frame) override;
  int StepTextTrack(const PlayTrackRef& item, int frame) override;

 private:
  // The effect record of a content number (FindEffectIndexById); null when
  // the catalogue has none.
  const EffectRecord* FindEffect(int contentId) const;
  void OnDevice(std::function<void()> work);

  EngineSceneHooks m_hooks;
  DeviceThreadCalls* m_device = nullptr;
  const ContentCatalog* m_catalog = nullptr;
};

}  // namespace korvel::timeline
