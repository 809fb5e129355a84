/*
 * Turns the timeline's scene requests into calls on engine, preview and scene functions,
 * converting bools to ints, vectors to separate floats and frames to seconds on the way. Requests
 * that belong to another owner go to a hook, and Ask or a plain test decides what happens when
 * that hook is empty. Effect loads, poses and hides, mesh preloads and caption layouts pass
 * through OnDevice, which hands them to the device caller if one is set; the remaining calls run
 * directly on the caller's thread. Content numbers are resolved against the catalogue before the
 * work is handed over, so that work carries its own copies.
 */
#include "korvel/timeline/scene/engine_scene_port.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/graphics/device.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/scene/caption_text.h"
#include "engine/sound/sound_system.h"
#include "engine/util/trace.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/effect_mesh_cache.h"
#include "korvel/preview/effect_scene.h"
#include "korvel/preview/event_movies.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/idle_frame.h"
#include "korvel/preview/picture_overlay.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/scene/bgm_control.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_slot_map.h"
#include "korvel/scene/scene_state.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/device_thread_calls.h"
#include "korvel/timeline/tracks/caption_layout.h"

namespace korvel::timeline {
namespace {

constexpr int kThumbnailSlot = 1;
// KeepCharacterPlacement passes this for all four float arguments instead of real placement
// values. It is a marker shared with the receiving function, so it cannot be changed here alone.
constexpr float kPlacementKeepValue = 10000.0f;

// Guards the lookups in kCharacterBodySlots: only 0 to kMotionCharacters - 1 may be used as an
// index.
bool IsCharacter(int c) { return c >= 0 && c < kMotionCharacters; }

// Calls the hook if it is set and otherwise returns the fallback; calling an empty std::function
// would throw. R comes from the fallback alone, so the fallback's type fixes the result type and
// the hook's answer is converted to it. Args are deduced by value, so strings and track references
// are copied for the call. The fallback is evaluated even when the hook is set, so it should be
// cheap and free of side effects.
template <typename R, typename F, typename... Args>
R Ask(const F& f, R fallback, Args... args) {
  return f ? f(args...) : fallback;
}

// Adapts a getter that fills a float array. The array starts at zero, so a getter that writes
// nothing yields (0, 0, 0).
d3dx::Vector3 Read3(void (*get)(int, float*), int slot) {
  float v[3] = {};
  get(slot, v);
  return {v[0], v[1], v[2]};
}

}  // namespace

EngineScenePort::EngineScenePort(EngineSceneHooks hooks) : m_hooks(std::move(hooks)) {}

// With a device caller set, the work may outlive the calling method, so closures passed here must
// own their data rather than refer to locals. Without one, the work has finished when this
// returns.
void EngineScenePort::OnDevice(std::function<void()> work) {
  if (m_device) {
    m_device->Run(std::move(work));
  } else {
    work();
  }
}

// [SECTION] window, slots and project

int32_t EngineScenePort::IsUpdateEnabled() { return Ask(m_hooks.isUpdateEnabled, int32_t{1}); }
void EngineScenePort::SetUpdateEnabled(int32_t flag) {
  if (m_hooks.setUpdateEnabled) m_hooks.setUpdateEnabled(flag);
}
// The leading :: is needed: an unqualified name would find this member first and the call would
// recurse. The same holds for the other forwards whose target shares the member's name, whether
// written with :: or korvel::.
bool EngineScenePort::IsViewActive(int slot) { return ::IsViewActive(slot) != 0; }
void EngineScenePort::SetViewActive(int slot, bool active) { ::SetViewActive(slot, active ? 1 : 0); }
// A null callback and null context detach whatever was drawing into the thumbnail view.
void EngineScenePort::ClearThumbnailCallbacks() { SetViewRenderCallback(kThumbnailSlot, nullptr, nullptr); }
int EngineScenePort::ProjectTempo() { return Ask(m_hooks.projectTempo, 120); }
int EngineScenePort::ProjectFps() { return Ask(m_hooks.projectFps, 30); }
// The build's copy of the tempo is read by nothing: the project keeps the
// tempo every reader asks for.
void EngineScenePort::StoreTempo(int) {}
// A run's frame is the transport's: it sets it when it starts a run from the
// position it has just built, so a build alone moves no run.
void EngineScenePort::SetCurrentFrame(int) {}
// Choice: the playback-active flag is the scene's playback mode
// (SetPlaybackMode), unless the hooks name another.
int32_t EngineScenePort::IsPlaybackActive() {
  // Written out rather than passed through Ask, so the scene's mode is queried only when no hook
  // answers.
  return m_hooks.isPlaybackActive ? m_hooks.isPlaybackActive() : korvel::GetPlaybackMode();
}
void EngineScenePort::SetPlaybackActive(int32_t flag) {
  // The getter tests its own hook separately. Set both hooks or neither, or writes and reads will
  // go to different flags.
  if (m_hooks.setPlaybackActive) {
    m_hooks.setPlaybackActive(flag);
  } else {
    korvel::SetPlaybackMode(flag);
  }
}
bool EngineScenePort::IsMovieOutputActive() { return Ask(m_hooks.isMovieOutputActive, false); }
double EngineScenePort::PlaySpeedFactor() { return Ask(m_hooks.playSpeedFactor, 1.0); }
// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void EngineScenePort::Trace(const char* text) { EngineTrace("%s", text); }

// [SECTION] frames

bool EngineScenePort::HasActiveMovie() { return korvel::HasActiveMovie() != 0; }
// Blocks the calling thread for at least the given time; zero or a negative value returns without
// waiting.
void EngineScenePort::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
void EngineScenePort::RenderPreviewWindow() { korvel::RenderPreviewWindow(); }
void EngineScenePort::RenderPreviewFrame() {
  if (m_hooks.renderPreviewFrame) {
    m_hooks.renderPreviewFrame();
  } else {
    korvel::RunPreviewEngineTick();
  }
}
void EngineScenePort::RenderSceneFrame() { korvel::RenderSceneFrame(); }

// [SECTION] music, stage, movies, pictures

void EngineScenePort::SeekBgm(double seconds) { korvel::SeekBgm(seconds); }
void EngineScenePort::RestoreBgmPath() {
  if (m_hooks.restoreBgmPath) m_hooks.restoreBgmPath();
}
void EngineScenePort::SetBgmPath(const std::string& path) {
  if (m_hooks.setBgmPath) m_hooks.setBgmPath(path);
}
bool EngineScenePort::OpenProjectBgm() { return korvel::OpenProjectBgm(1) != 0; }
double EngineScenePort::GetFixedTimeStep() { return ::GetFixedTimeStep(); }
void EngineScenePort::SetFixedTimeStep(double seconds) { ::SetFixedTimeStep(seconds); }
void EngineScenePort::SetStageAnimationTime(double seconds) { korvel::SetStageAnimationTime(seconds); }
void EngineScenePort::PlayStageAnimation() { korvel::PlayStageAnimation(); }
void EngineScenePort::PauseStageAnimation() { korvel::PauseStageAnimation(); }
void EngineScenePort::SetPlaybackMode(int mode) { korvel::SetPlaybackMode(mode); }
void EngineScenePort::SeekMovieTextures(double seconds) { korvel::SeekAllMovies(seconds); }
void EngineScenePort::PrepareStageScreenTexture() { korvel::PrepareStageScreenTexture(); }
void EngineScenePort::StopAllMovies() { korvel::StopAllMovies(); }
// Clears only the shown mark. Position, flags and fade values stay as they were, and ShowPicture
// sets them again for each picture it brings back.
void EngineScenePort::HideAllPictures() {
  for (Picture& p : Pictures()) p.shown = 0;
}
// The picture event's frame on its picture: placed at (x, y) with its width
// and height in the 720 x 406 picture space, as the project load placed it,
// turned when the frame says so, opaque unless a fade runs. The fade's
// frames become seconds of the project's frame rate; the preview steps the
// alpha from them as it draws.
void EngineScenePort::ShowPicture(int picture, const PictureFrame& frame) {
  std::vector<Picture>& pictures = Pictures();
  // A picture number outside the list is ignored, so an event may name a picture that is not
  // loaded.
  if (picture < 0 || static_cast<std::size_t>(picture) >= pictures.size()) return;
  Picture& p = pictures[static_cast<std::size_t>(picture)];
  p.shown = 1;
  p.left = frame.x;
  p.top = frame.y;
  // scaleX and scaleY are sizes here, not factors: x 100 with scaleX 200 gives left 100 and right
  // 300. The sum is formed in double.
  p.right = static_cast<double>(frame.x) + frame.scaleX;
  p.bottom = static_cast<double>(frame.y) + frame.scaleY;
  p.angle = frame.rotation;
  // The bit is cleared first so that a picture turned by an earlier frame does not stay turned;
  // the other flags are kept.
  p.flags &= ~kPictureRotate;
  if (frame.rotate) p.flags |= kPictureRotate;
  // Opacity and fade are reset before the early return below, so a frame without a fade also ends
  // one left over from an earlier frame.
  p.alpha = 255;
  p.fading = 0;
  if (!frame.fade) return;
  const int fps = ProjectFps();
  // At 30 frames per second, a fadeElapsed of 6 and a fadeTotal of 15 become 0.2 and 0.5 seconds.
  // A rate of zero or less gives 0 for both instead of a division by zero.
  const double secondsPerFrame = fps > 0 ? 1.0 / fps : 0.0;
  p.fadeOut = frame.fadeMode;
  p.fadeElapsed = frame.fadeElapsed * secondsPerFrame;
  p.fadeDuration = frame.fadeTotal * secondsPerFrame;
  // Raised last, once the direction, elapsed time and duration it depends on are in place.
  p.fading = 1;
}

// [SECTION] characters

void EngineScenePort::SetCharacterOffset(int c, const d3dx::Vector3& p) { korvel::SetCharacterOffset(c, p.x, p.y, p.z); }
// Takes a character number and maps it to its body's instance slot; a number out of range changes
// nothing.
void EngineScenePort::SetBodyRotation(int c, const d3dx::Vector3& d) {
  if (IsCharacter(c)) SetInstanceRotation(kCharacterBodySlots[c], d.x, d.y, d.z);
}
// An out-of-range character answers the zero vector, which a caller cannot tell from a body
// standing at zero offset. GetBodyRotation does the same.
d3dx::Vector3 EngineScenePort::GetBodyOffset(int c) {
  return IsCharacter(c) ? Read3(&GetInstanceOffset, kCharacterBodySlots[c]) : d3dx::Vector3{};
}
d3dx::Vector3 EngineScenePort::GetBodyRotation(int c) {
  return IsCharacter(c) ? Read3(&GetInstanceRotation, kCharacterBodySlots[c]) : d3dx::Vector3{};
}
bool EngineScenePort::IsCharacterVisible(int c) { return korvel::IsCharacterVisible(c) != 0; }
void EngineScenePort::SetCharacterVisible(int c, bool visible) { korvel::SetCharacterVisible(c, visible ? 1 : 0); }
// The scene keeps no transition mark of its own: the dance step reads the
// motion state instead.
void EngineScenePort::SetCharacterTransitionMark(int, int) {}
int32_t EngineScenePort::GetFadeFlag(int entry) { return GetCharacterFadeFlag(entry); }
void EngineScenePort::SetFadeFlag(int entry, int32_t flag) { SetCharacterFadeFlag(entry, flag); }
float EngineScenePort::GetFadeLevel(int entry) { return static_cast<float>(GetCharacterFadeLevel(entry)); }
void EngineScenePort::SetFadeLevel(int entry, float level) { SetCharacterFadeLevel(entry, level); }
void EngineScenePort::KeepCharacterPlacement(int c) {
  SetCharacterPlacement(c, kPlacementKeepValue, kPlacementKeepValue, kPlacementKeepValue, kPlacementKeepValue, 0);
}
void EngineScenePort::SetPoseOverrideFlag(int entry, int32_t flag) { SetCharacterPoseOverrideFlag(entry, flag); }
void EngineScenePort::SetCharacterPoseOverride(int c, const d3dx::Vector3& o, const d3dx::Vector3& r, int entry,
                                               int32_t flag) {
  korvel::SetCharacterPoseOverride(c, o.x, o.y, o.z, r.x, r.y, r.z, entry, flag);
}

// [SECTION] sounds and weather

void EngineScenePort::StopSound(int slot) { StopSoundSlot(static_cast<short>(slot)); }
// The two sources do not back each other up: a converted copy comes only from the hook, and the
// answer is false when that is unset. For a plain file, only S_OK counts as loaded, so any other
// success code is reported as false.
bool EngineScenePort::LoadSound(int slot, const std::string& file, bool convertedCopy) {
  if (convertedCopy) return Ask(m_hooks.loadConvertedSound, false, slot, file);
  return LoadSoundSlot(file.c_str(), static_cast<short>(slot), 0, 1, nullptr, 0) == S_OK;
}
void EngineScenePort::SetSoundVolume(int slot, double volume) {
  ::SetSoundVolume(static_cast<short>(slot), static_cast<float>(volume));
}
// Negative times are raised to 0 before the cast, because -1 as an unsigned 32-bit value would
// become 4294967295 milliseconds.
void EngineScenePort::SetSoundTime(int slot, int milliseconds) {
  ::SetSoundTime(static_cast<short>(slot), static_cast<uint32_t>(milliseconds < 0 ? 0 : milliseconds));
}
void EngineScenePort::SetSoundSpeed(int slot, double speed) { ::SetSoundSpeed(static_cast<short>(slot), speed); }
bool EngineScenePort::IsMuted() { return Ask(m_hooks.isMuted, false); }
int EngineScenePort::ProjectVolume() { return Ask(m_hooks.projectVolume, 100); }
void EngineScenePort::ReapplyTimeAndWeather() {
  if (m_hooks.reapplyTimeAndWeather) m_hooks.reapplyTimeAndWeather();
}
void EngineScenePort::ApplyTimeAndWeather(const PlayTrackItem& e) {
  if (m_hooks.applyTimeAndWeather) m_hooks.applyTimeAndWeather(e);
}
void EngineScenePort::BeginTimeWeatherChange(const PlayTrackItem& e) {
  if (m_hooks.beginTimeWeatherChange) m_hooks.beginTimeWeatherChange(e);
}
void EngineScenePort::BlendTimeAndWeather(const PlayTrackItem& e, double progress) {
  if (m_hooks.blendTimeAndWeather) m_hooks.blendTimeAndWeather(e, progress);
}
void EngineScenePort::UpdateWeatherParticles() {
  if (m_hooks.updateWeatherParticles) m_hooks.updateWeatherParticles();
}

// [SECTION] effects

void EngineScenePort::UnloadAllEffects() { korvel::UnloadAllEffects(); }
// Asks directly on the caller's thread, while LoadEffect passes its work through OnDevice, so a
// load just requested shows here once that work has run.
bool EngineScenePort::IsEffectLoaded(int n) { return IsEffectInstanceLoaded(n) != 0; }
// The mesh is looked up now and loaded on the device's thread, with the
// pose and the hide that follow it kept in order behind it.
const EffectRecord* EngineScenePort::FindEffect(int contentId) const {
  // Both a missing catalogue and an unknown content number end in null, so callers need a single
  // test. The returned pointer refers into the catalogue's own list and holds only while that list
  // is unchanged.
  if (!m_catalog) return nullptr;
  const int index = FindEffectIndexById(m_catalog->effects, contentId);
  return index < 0 ? nullptr : &m_catalog->effects[static_cast<std::size_t>(index)];
}

void EngineScenePort::LoadEffect(int n, int contentId) {
  const EffectRecord* effect = FindEffect(contentId);
  if (!effect) return;
  // The path and mesh number are copied into the closure, and the record pointer is not, so the
  // work does not depend on the catalogue still being there when it runs. An unknown content
  // number has already returned, leaving instance n as it was.
  OnDevice([n, path = std::string(effect->meshPath), preloaded = effect->preloadedMesh] {
    EngineTrace("[EFFECT_LOAD] CSkin[%d] %s\n", n, path.c_str());
    LoadEffectInstance(path.c_str(), n, preloaded, 1);
  });
}
// Collects the mesh paths on the caller's thread and passes them on in one piece. Unknown numbers
// are skipped, and duplicates are not removed: two effects with the same mesh put its path in the
// list twice.
void EngineScenePort::PreloadEffects(const std::vector<int>& contentIds) {
  std::vector<std::string> paths;
  for (const int contentId : contentIds) {
    const EffectRecord* effect = FindEffect(contentId);
    if (!effect) continue;
    const int preloaded = effect->preloadedMesh;
    // Both ends of the range count as stage meshes, which need no cache entry of their own.
    if (preloaded >= kFirstStageEffectMesh && preloaded <= kLastStageEffectMesh) continue;
    paths.push_back(effect->meshPath);
  }
  // Without a device the meshes wait for a build once it has started; the
  // effects load as they start until then.
  OnDevice([paths = std::move(paths)] {
    // The device is tested inside the closure, so what counts is whether it exists when the work
    // runs, not when the preload was requested.
    if (GetD3DDevice()) KeepEffectMeshes(paths);
  });
}
// The effect functions take the effect number n, but the update bracket takes the instance slot,
// which is n counted from kTimelineEffectFirstSlot. Speed, time and parameter are set before the
// effect is made visible, all within one update, and every begin must reach its end.
void EngineScenePort::PoseEffect(int n, double speed, double seconds) {
  OnDevice([n, speed, seconds] {
    const int slot = kTimelineEffectFirstSlot + n;
    BeginInstanceUpdate(slot);
    SetEffectSpeed(n, speed);
    SetEffectTime(n, seconds);
    SetEffectParameter(n, 0);
    SetEffectVisible(n, 1);
    EndInstanceUpdate(slot);
  });
}
// Pauses and hides the instance but does not unload it, so PoseEffect can show it again without
// another LoadEffect.
void EngineScenePort::HideEffect(int n) {
  OnDevice([n] {
    PauseEffect(n);
    SetEffectVisible(n, 0);
  });
}

// [SECTION] camera

void EngineScenePort::BeginCameraUpdate() { BeginInstanceUpdate(kStageCameraSlot); }
// Closes the update that BeginCameraUpdate opened on the same slot, so the two must be called in
// pairs.
void EngineScenePort::EndCameraUpdate() { EndInstanceUpdate(kStageCameraSlot); }
void EngineScenePort::ResetFixedCamera() { korvel::ResetFixedCamera(); }
void EngineScenePort::SetCameraItemFrame(int frame) { korvel::SetCameraItemFrame(frame); }
void EngineScenePort::PauseCameraMotion() { korvel::PauseCameraMotion(); }
void EngineScenePort::StartScreenTransition(double time, double duration, double delay, bool out, int style) {
  korvel::StartScreenTransition(time, duration, delay, out ? 1 : 0, style);
}
void EngineScenePort::SetScreenTransitionState(int state) { korvel::SetScreenTransitionState(state); }
void EngineScenePort::PrepareCameraItem(int index) {
  if (m_hooks.prepareCameraItem) m_hooks.prepareCameraItem(index);
}
// Sets the time and then the speed of track 0 on the stage camera's instance. Unlike PoseEffect,
// it opens no update bracket itself.
void EngineScenePort::SetCameraMotion(double seconds, double speed) {
  InstanceSetAnimetionOffsNative(kStageCameraSlot, 0, seconds);
  SetInstanceTrackSpeed(kStageCameraSlot, 0, speed);
}
void EngineScenePort::UpdateTrackingCamera() { korvel::UpdateTrackingCamera(); }

// [SECTION] captions, faces, lips

void EngineScenePort::ReleaseAllTextEntries() { ::ReleaseAllTextEntries(); }
// The glyphs are device textures: a step's caption is laid out on the
// device's thread from a copy of its entry.
void EngineScenePort::LayoutCaption(const TextDisplayEntry& entry, int number, int layer) {
  // The closure captures this as well as the copied entry, so the port must outlive any layout
  // still waiting to run.
  OnDevice([this, entry, number, layer] {
    // The size is asked for when the layout runs, not when it was requested. With no screenSize
    // hook, both values reach the layout as 0.
    int width = 0, height = 0;
    if (m_hooks.screenSize) m_hooks.screenSize(&width, &height);
    // The namespace is spelled out because the member of the same name hides the free function
    // inside this class.
    timeline::LayoutCaption(entry, number, layer, width, height);
  });
}
void EngineScenePort::ResetCharacterExpressions() { korvel::ResetCharacterExpressions(); }
void EngineScenePort::SetMorphBlendActive(int c, bool active) { SetCharacterMorphBlendActive(c, active ? 1 : 0); }
void EngineScenePort::AdvanceExpressionBlend(int c, double seconds) { UpdateExpressionBlend(c, seconds); }
void EngineScenePort::UpdateMouthLevel(int c, double seconds) { UpdateCharacterMorphBlend(c, seconds); }
// An unset hook answers 2, as it does for the lip and text steps. Ask copies the item, so the hook
// must not keep a reference to it after returning.
int EngineScenePort::StepFaceTrack(int c, const PlayTrackRef& item, int frame) {
  return Ask(m_hooks.stepFace, 2, c, item, frame);
}
int EngineScenePort::StepLipTrack(int c, const PlayTrackRef& item, int frame) {
  return Ask(m_hooks.stepLip, 2, c, item, frame);
}
int EngineScenePort::StepTextTrack(const PlayTrackRef& item, int frame) { return Ask(m_hooks.stepText, 2, item, frame); }

}  // namespace korvel::timeline
