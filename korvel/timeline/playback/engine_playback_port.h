#pragma once
// The PlaybackPort of the program: the music player's run, pause and rate,
// the camera motion, the effects, the sound slots, the faces' expression
// pairs and blends, the mouths' lip blends, the pictures and their videos,
// and the captions go to the engine; the project's music, the face
// catalogue and the timeline's transition flag come in as hooks.
//
// What touches the preview device (effect starts, captions, the videos)
// goes through DeviceThreadCalls, so a playback step queues it for the
// device's thread instead of making GL calls of its own.
#include <functional>
#include <utility>

#include "korvel/timeline/playback/playback_port.h"

struct ContentCatalog;

namespace korvel::timeline {

class DeviceThreadCalls;

struct EnginePlaybackHooks {
  std::function<bool()> hasProjectBgm;  // unset: no music
  std::function<int()> bgmStartTicks;   // unset: 0
  std::function<void(int32_t)> setTransitionFlag;
};

class EnginePlaybackPort final : public PlaybackPort {
 public:
  explicit EnginePlaybackPort(EnginePlaybackHooks hooks = {}) : m_hooks(std::move(hooks)) {}

  // The face catalogue (may be null: no face is known) and where device work
  // runs (null: at once).
  void SetCatalog(const ContentCatalog* catalog) { m_catalog = catalog; }
  void SetDeviceThreadCalls(DeviceThreadCalls* device) { m_device = device; }

  void PlayBgm() override;
  void PauseBgm() override;
  void SetMediaRate(double rate) override;
  bool HasProjectBgm() override;
  bool IsProjectBgmOpen() override;
  int BgmStartTicks() override;
  void PlayCameraMotion() override;
  void StartEffect(int n) override;
  void PlaySound(int slot) override;
  void CaptureFadeOutPicture() override;
  void SetTransitionFlag(int32_t flag) override;
  bool FindFace(int contentId, FaceParts* out) override;
  void SetExpressionPair(int c, int pair, int32_t from, int32_t to) override;
  void StartExpressionBlend(int c, double seconds) override;
  void SetFaceLookAtCamera(int c, bool on) override;
  void StartMouthBlend(int c, int shape, double seconds, float mouthSize, bool reversed) override;
  void HidePicture(int picture) override;
  void StartMoviePlayer(int player) override;
  void StopMoviePlayer(int player) override;
  void ReleaseTextEntry(int number) override;

 private:
  void OnDevice(std::function<void()> work);

  EnginePlaybackHooks m_hooks;
  const ContentCatalog* m_catalog = nullptr;
  DeviceThreadCalls* m_device = nullptr;
};

}  // namespace korvel::timeline
