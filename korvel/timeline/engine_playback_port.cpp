#include "korvel/timeline/engine_playback_port.h"

#include "engine/sound/sound_system.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/effect_scene.h"
#include "korvel/scene/bgm_control.h"

namespace korvel::timeline {

void EnginePlaybackPort::PlayBgm() { korvel::PlayBgm(); }
void EnginePlaybackPort::PauseBgm() { korvel::PauseBgm(); }
// The player runs at its own rate; play-speed factors other than 1 come later.
void EnginePlaybackPort::SetMediaRate(double) {}
bool EnginePlaybackPort::HasProjectBgm() { return m_hooks.hasProjectBgm && m_hooks.hasProjectBgm(); }
// The scene build opens the project's music before a run starts.
bool EnginePlaybackPort::IsProjectBgmOpen() { return HasProjectBgm(); }
int EnginePlaybackPort::BgmStartTicks() { return m_hooks.bgmStartTicks ? m_hooks.bgmStartTicks() : 0; }

void EnginePlaybackPort::PlayCameraMotion() { korvel::PlayCameraMotion(); }
void EnginePlaybackPort::StartEffect(int n) { korvel::StartEffect(n); }
void EnginePlaybackPort::PlaySound(int slot) { PlaySoundSlot(static_cast<short>(slot), 0, 0); }

// Screen transitions, faces, mouths, movie players and captions during a run
// come later; until then a run leaves them as the scene build put them.
void EnginePlaybackPort::CaptureFadeOutPicture() {}
void EnginePlaybackPort::SetTransitionFlag(int32_t) {}
bool EnginePlaybackPort::FindFace(int, FaceParts*) { return false; }
void EnginePlaybackPort::SetExpressionPair(int, int, int32_t, int32_t) {}
void EnginePlaybackPort::StartExpressionBlend(int, double) {}
void EnginePlaybackPort::SetFaceLookAtCamera(int, bool) {}
void EnginePlaybackPort::StartMouthBlend(int, int, double, float, bool) {}
void EnginePlaybackPort::HidePicture(int) {}
void EnginePlaybackPort::StartMoviePlayer(int) {}
void EnginePlaybackPort::StopMoviePlayer(int) {}
void EnginePlaybackPort::ReleaseTextEntry(int) {}

}  // namespace korvel::timeline
