#include "korvel/timeline/playback/engine_playback_port.h"

#include "engine/scene/caption_text.h"
#include "engine/sound/sound_system.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/media/media_player.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/effect_scene.h"
#include "korvel/preview/event_movies.h"
#include "korvel/preview/picture_overlay.h"
#include "korvel/scene/bgm_control.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_limits.h"
#include "korvel/timeline/scene/device_thread_calls.h"

namespace korvel::timeline {

void EnginePlaybackPort::OnDevice(std::function<void()> work) {
  if (m_device) {
    m_device->Run(std::move(work));
  } else {
    work();
  }
}

// [SECTION] music

void EnginePlaybackPort::PlayBgm() { korvel::PlayBgm(); }
void EnginePlaybackPort::PauseBgm() { korvel::PauseBgm(); }
// The player resamples, so the music's pitch follows the play speed as the
// picture does. A closed player or a rate the mixer cannot play keeps the
// music as it is.
void EnginePlaybackPort::SetMediaRate(double rate) {
  if (rate > 0) ::SetMediaRate(rate);
}
bool EnginePlaybackPort::HasProjectBgm() { return m_hooks.hasProjectBgm && m_hooks.hasProjectBgm(); }
// The scene build opens the project's music before a run starts.
bool EnginePlaybackPort::IsProjectBgmOpen() { return HasProjectBgm(); }
int EnginePlaybackPort::BgmStartTicks() { return m_hooks.bgmStartTicks ? m_hooks.bgmStartTicks() : 0; }

// [SECTION] camera, effects, sounds

void EnginePlaybackPort::PlayCameraMotion() { korvel::PlayCameraMotion(); }
void EnginePlaybackPort::StartEffect(int n) {
  OnDevice([n] { korvel::StartEffect(n); });
}
void EnginePlaybackPort::PlaySound(int slot) { PlaySoundSlot(static_cast<short>(slot), 0, 0); }

// Nothing to compose here: the preview texture still holds the last picture
// the device's thread drew, with the camera as it was before the switch, and
// the transition the step starts next takes that picture as the one that
// fades out (its capturing state). So the playback thread draws nothing and
// waits for nobody.
void EnginePlaybackPort::CaptureFadeOutPicture() {}
void EnginePlaybackPort::SetTransitionFlag(int32_t flag) {
  if (m_hooks.setTransitionFlag) m_hooks.setTransitionFlag(flag);
}

// [SECTION] faces and mouths

// The face of an item's content: face number 0 is the neutral face (every
// part 0), the user faces (128 and up) come from the project's face entries,
// the others from the catalogue record. Pairs are the record's parameters
// two by two (eyes, eyebrows, mouth, cheeks).
bool EnginePlaybackPort::FindFace(int contentId, FaceParts* out) {
  if (!m_catalog || !out) return false;
  const int index = FindFaceIndexById(m_catalog->faces, contentId);
  if (index < 0) return false;
  const FaceRecord& face = m_catalog->faces[static_cast<std::size_t>(index)];
  *out = FaceParts{};
  out->instantSwitch = (face.flags & kFaceInstantSwitch) != 0;
  if (face.number == 0) return true;
  const ExpressionSlot user = face.number >= kFirstUserFace ? GetExpressionSlot(0, face.number) : ExpressionSlot{};
  for (int p = 0; p < 4; ++p) {
    for (int k = 0; k < 2; ++k) {
      out->pairs[p][k] = user.IsNull() ? face.expression[2 * p + k] : user.Parameter(2 * p + k);
    }
  }
  return true;
}

void EnginePlaybackPort::SetExpressionPair(int c, int pair, int32_t from, int32_t to) {
  if (pair < 0 || pair >= 4) return;
  ExpressionSlot live = GetLiveExpressionSlot(c);
  live.SetParameter(2 * pair, from);
  live.SetParameter(2 * pair + 1, to);
}

// The blend starts from weight 0 and eases to 1 over the seconds; the
// preview frame advances it while playback runs.
void EnginePlaybackPort::StartExpressionBlend(int c, double seconds) {
  korvel::StartExpressionBlend(c, 0.0, seconds, seconds);
}
void EnginePlaybackPort::SetFaceLookAtCamera(int c, bool on) { SetCharacterLookAtFlag(c, on ? 1 : 0); }

// The scene's mouth blend takes the lip item's mouth shape (its content
// number), its mouth size as the base and its fixed-mouth bit as the mode:
// a fixed mouth holds the size, any other follows the voice's (or the
// music's) loudness around the lip clock. The clip's length has no part in
// it: the item's end switches the blend off.
void EnginePlaybackPort::StartMouthBlend(int c, int shape, double, float mouthSize, bool fixedMouth) {
  SetCharacterMouthShape(c, shape);
  SetCharacterMorphBlend(c, mouthSize, fixedMouth ? 1 : 0);
}

// [SECTION] pictures and their movies

void EnginePlaybackPort::HidePicture(int picture) {
  std::vector<Picture>& pictures = Pictures();
  if (picture >= 0 && static_cast<std::size_t>(picture) < pictures.size()) pictures[static_cast<std::size_t>(picture)].shown = 0;
}
void EnginePlaybackPort::StartMoviePlayer(int player) {
  OnDevice([player] { PlayEventMovie(0, player); });
}
void EnginePlaybackPort::StopMoviePlayer(int player) {
  OnDevice([player] { StopEventMovie(player); });
}

// [SECTION] captions

void EnginePlaybackPort::ReleaseTextEntry(int number) {
  OnDevice([number] { ::ReleaseTextEntry(number); });
}

}  // namespace korvel::timeline
