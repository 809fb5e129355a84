#pragma once
// What the playback step asks of the program beyond the scene build's
// ScenePort: the music player's run, pause and rate, the camera motion and
// effects started, sound slots played, the face catalogue and expression
// blends, the mouth blends, one caption released, the window's transition
// flag and the picture a camera fade starts from. The program forwards to the
// engine; tests record the calls.
#include <cstdint>

namespace korvel::timeline {

// One face: four part pairs (the eyes first), each blended from its first to
// its second value.
struct FaceParts {
  int32_t pairs[4][2] = {};
  bool instantSwitch = false;  // the catalogue marks the face as switched at once
};
inline constexpr int32_t kBlinkEyePart = 249;

class PlaybackPort {
 public:
  virtual ~PlaybackPort() = default;

  // [SECTION] music
  virtual void PlayBgm() = 0;
  virtual void PauseBgm() = 0;
  virtual void SetMediaRate(double rate) = 0;
  // The project has music, and it is the file the player holds.
  virtual bool HasProjectBgm() = 0;
  virtual bool IsProjectBgmOpen() = 0;
  virtual int BgmStartTicks() = 0;

  // [SECTION] camera, effects, sounds
  virtual void PlayCameraMotion() = 0;
  virtual void StartEffect(int n) = 0;
  virtual void PlaySound(int slot) = 0;
  // Composes the frame that a screen transition fades out from, with the
  // camera as the step left it.
  virtual void CaptureFadeOutPicture() = 0;
  virtual void SetTransitionFlag(int32_t flag) = 0;

  // [SECTION] faces and mouths
  // False when the face content is not in the catalogue.
  virtual bool FindFace(int contentId, FaceParts* out) = 0;
  virtual void SetExpressionPair(int c, int pair, int32_t from, int32_t to) = 0;
  virtual void StartExpressionBlend(int c, double seconds) = 0;
  virtual void SetFaceLookAtCamera(int c, bool on) = 0;
  // The mouth blends from its current shape to shape over seconds.
  virtual void StartMouthBlend(int c, int shape, double seconds, float mouthSize, bool reversed) = 0;

  // [SECTION] pictures and their movies
  virtual void HidePicture(int picture) = 0;
  virtual void StartMoviePlayer(int player) = 0;
  virtual void StopMoviePlayer(int player) = 0;

  // [SECTION] captions
  virtual void ReleaseTextEntry(int number) = 0;
};

}  // namespace korvel::timeline
