#pragma once
// The PlaybackPort of the program: the music player's run and pause, the
// camera motion, the effects and the sound slots go to the engine; the
// project's music comes in as hooks. Faces, mouths, movies, captions, the
// rate and the fade picture do nothing yet and come later.
#include <functional>
#include <utility>

#include "korvel/timeline/playback_port.h"

namespace korvel::timeline {

struct EnginePlaybackHooks {
  std::function<bool()> hasProjectBgm;  // unset: no music
  std::function<int()> bgmStartTicks;   // unset: 0
};

class EnginePlaybackPort final : public PlaybackPort {
 public:
  explicit EnginePlaybackPort(EnginePlaybackHooks hooks = {}) : m_hooks(std::move(hooks)) {}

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
  EnginePlaybackHooks m_hooks;
};

}  // namespace korvel::timeline
