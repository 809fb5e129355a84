/*
 * Answers the scene, preview and lip-sync layers from the project data, and carries out the window
 * and scene parts of a project reset. The host classes hold no state beyond a reference to the
 * shared project data, so a value set through one is what the others read next. Media calls go on
 * to the global player functions. The scene port takes the scene lock around its stage, camera and
 * effect loading, and leaves stage content alone until the stage is ready.
 */
#include "korvel/timeline/project/project_hosts.h"

#include "korvel/media/media_player.h"
#include "korvel/media/voice_lip_sync.h"
#include "korvel/media/voice_segments.h"
#include "korvel/media/waveform_capture.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/effect_scene.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/scene/bgm_control.h"
#include "korvel/scene/scene_state.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/korvel_app.h"

namespace korvel::timeline {

// [SECTION] scene host

bool EditDataSceneHost::IsCharacterInUse(int character) { return m_data.GetHeaderValue(character) != 0; }

uint8_t* EditDataSceneHost::UserFaceEntry(int index) {
  uint8_t* block = m_data.GetUserFaceBlock(index);
  // A missing block stays null; adding the offset first would turn it into a pointer that passes a
  // null check.
  return block ? block + kUserFaceExpressionOffset : nullptr;
}

std::string EditDataSceneHost::BgmPath() { return m_data.GetBgmPath(); }
void EditDataSceneHost::SetBgmPath(const std::string& pathCp932) { m_data.SetBgmPath(pathCp932); }
void EditDataSceneHost::ClearBgmPath() { m_data.ClearBgmPath(); }
int32_t EditDataSceneHost::OpenBgm() { return m_data.OpenBgmFile(); }
// Asks about the project's own music path, so the answer follows the path as it stands at the
// call.
bool EditDataSceneHost::IsBgmFileOpen() { return IsMediaOpenOn(m_data.GetBgmPath().c_str()); }
bool EditDataSceneHost::DidBgmFileFail() { return DidMediaFailOn(m_data.GetBgmPath().c_str()); }
double EditDataSceneHost::Tempo() { return m_data.GetTempo(); }

korvel::WaveformView EditDataSceneHost::VoiceWaveform() {
  int32_t count = 0;
  const uint8_t* points = ::GetVoiceWaveform(&count);
  // Without points the size is 0 whatever count holds, so the view never claims data it lacks.
  return {points, points ? static_cast<size_t>(count) : 0};
}

// The leading :: is needed here and in the calls below that share a member's name: without it the
// method would find itself and recurse without end.
int32_t EditDataSceneHost::RunMedia() { return ::RunMedia(); }
int32_t EditDataSceneHost::PauseMedia() { return ::PauseMedia(); }
int32_t EditDataSceneHost::SeekMedia(double seconds) { return ::SeekMedia(seconds); }
double EditDataSceneHost::MediaDuration() { return GetMediaDuration(); }

int32_t EditDataSceneHost::StartWaveformCapture(double startSeconds, double stopSeconds) {
  return ::StartWaveformCapture(startSeconds, stopSeconds);
}

std::string EditDataSceneHost::WaveformCaptureRefusal() { return korvel::WaveformCaptureRefusal(); }

// [SECTION] preview host

void EditDataPreviewHost::SetCharacterSlotUsed(int character, int32_t value) {
  // The same header value that the scene host's IsCharacterInUse reads: 0 means free, anything
  // else in use.
  m_data.SetHeaderValue(character, value);
}

int32_t EditDataPreviewHost::StageNumber() { return m_data.GetStageNo(); }
bool EditDataPreviewHost::IsPreviewEnabled() { return m_data.IsPreviewEnabled() != 0; }
int32_t EditDataPreviewHost::ScreenProjection() { return m_data.GetScreenProjection(); }
double EditDataPreviewHost::FramesPerSecond() { return m_data.GetFps(); }

// [SECTION] lip-sync settings

int EditDataLipSyncSettings::FramesPerSecond() const { return m_data.GetFps(); }
int EditDataLipSyncSettings::TicksPerFrame() const { return m_data.GetTimeBase().TicksPerFrame(); }
double EditDataLipSyncSettings::Tempo() const { return m_data.GetTempo(); }
int EditDataLipSyncSettings::BgmStartTicks() const { return m_data.GetBgmStartTime(); }
std::string EditDataLipSyncSettings::VoicePath() const { return m_data.GetVoicePath(); }
void EditDataLipSyncSettings::ClearVoicePath() { m_data.SetVoicePath(""); }

// [SECTION] reset ports

void EditorWindowsPagesPort::ResetToolbarAndRows() { m_windows.ResetToolbarAndRows(); }

void EditorWindowsPagesPort::ClearTimelines() {
  m_windows.ClearTimelines();
  // Comes after the clearing, so whatever this call sets off finds the timelines already cleared.
  m_windows.OnProjectReplaced(0);
}

void EditorWindowsPagesPort::SelectFirstTabs() { m_windows.SelectTab(); }

void AppScenePort::LoadStage(int32_t stageNo) {
  // Held until the method returns, so the whole load runs under the lock.
  CCritSecLock scene(GetPreviewHost().SceneLock());
  korvel::LoadStage(stageNo);
}

// Both wait, as the stage itself does, for the catalogue's installation,
// which loads the first stage with its content once the device is up.
void AppScenePort::LoadStageContent(int32_t stageNo) {
  if (!korvel::IsStageReady()) return;
  CCritSecLock scene(GetPreviewHost().SceneLock());
  // -1 leaves the loaded effect meshes as they are; the camera set is loaded again in either case.
  if (stageNo != -1) {
    korvel::UnloadEffectMeshes();
    korvel::PreloadStageEffects(stageNo);
  }
  korvel::LoadStageCameraSet();
}

void AppScenePort::ResetCamerasAndEffects(int loadStage) {
  // These two resets come before the readiness check, so they happen even when no stage is up yet.
  korvel::SelectCameraItem(-1);
  korvel::ResetFixedCamera();
  if (!korvel::IsStageReady()) return;
  CCritSecLock scene(GetPreviewHost().SceneLock());
  korvel::LoadStageCameraSet();
  korvel::ClearTabPreview();
  korvel::UnloadEffectMeshes();
  // With loadStage 0 the effect meshes stay unloaded after this call; otherwise those of stage 0
  // are loaded, whatever stage was shown before.
  if (loadStage) korvel::PreloadStageEffects(0);
}

// Takes the frame and the scene lock itself.
void AppScenePort::RemoveCharacter(int slot) { korvel::UnloadCharacter(slot); }

void AppScenePort::SetStageTempo(int32_t bpm) {
  CCritSecLock scene(GetPreviewHost().SceneLock());
  korvel::SetStageTempo(bpm);
}

void AppScenePort::PlaceCharacter(int slot, float x, float y, float z) {
  CCritSecLock scene(GetPreviewHost().SceneLock());
  korvel::SetCharacterPosition(slot, x, y, z);
}

void AppScenePort::PauseAndHideEffects() {
  CCritSecLock scene(GetPreviewHost().SceneLock());
  // One lock spans the whole loop, so other code that takes the scene lock cannot see some effects
  // hidden and others still showing.
  for (int i = 0; i < korvel::kEffectInstanceCount; ++i) {
    korvel::PauseEffect(i);
    korvel::SetEffectVisible(i, 0);
  }
}

void AppScenePort::FreeMotionBuffers() {
  // Does nothing while there is no application object.
  if (CTevoraKorvelApp* app = GetKorvelApp()) app->RemoveAllMotBuffers();
}

// A loaded project's lists already hold its lip items: a sequence file's
// notes only rebuild the voice lists, without the question.
void AppScenePort::RebuildVoiceLipSync() { ::UpdateVoiceLipSync(0); }

void AppScenePort::OnBgmOpened() {
  korvel::SetBgmOpen(1);
  korvel::ReadBgmWaveform();
}

}  // namespace korvel::timeline
