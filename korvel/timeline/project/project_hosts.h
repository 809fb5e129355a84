#pragma once
// The program's answers to the lower layers' hosts, as far as the project
// state gives them:
// - EditDataSceneHost: the scene logic's project data (characters in use,
//   user faces, the music path, tempo), the lip-sync voice's waveform and
//   the shared media player;
// - EditDataPreviewHost: the preview's project section, over the application
//   object's host;
// - EditDataLipSyncSettings: lip-sync's project settings (the rows, the
//   dialog and the scene's mouth gain are the timeline's and the pages').
// The timeline, waveform and preview-player sections join with their windows.
#include <string>

#include "korvel/media/lip_sync_host.h"
#include "korvel/scene/scene_host.h"
#include "korvel/shell/app_preview_host.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/project/project_reset_ports.h"

namespace korvel::shell {
class EditorWindowsAccess;
}

namespace korvel::timeline {

class EditDataSceneHost : public korvel::SceneHost {
 public:
  explicit EditDataSceneHost(CEditData& data) : m_data(data) {}

  // [SECTION] Project data
  bool IsCharacterInUse(int character) override;
  // The expression bytes of user-face block index (face 128 + index).
  uint8_t* UserFaceEntry(int index) override;
  std::string BgmPath() override;
  void SetBgmPath(const std::string& pathCp932) override;
  void ClearBgmPath() override;
  int32_t OpenBgm() override;
  bool IsBgmFileOpen() override;
  bool DidBgmFileFail() override;
  double Tempo() override;

  // [SECTION] Waveforms
  // The lip-sync voice's envelope, as the voice file's load captured it.
  WaveformView VoiceWaveform() override;

  // [SECTION] Shared media player
  int32_t RunMedia() override;
  int32_t PauseMedia() override;
  int32_t SeekMedia(double seconds) override;
  double MediaDuration() override;
  int32_t StartWaveformCapture(double startSeconds, double stopSeconds) override;
  std::string WaveformCaptureRefusal() override;

 private:
  CEditData& m_data;
};

class EditDataPreviewHost : public korvel::shell::AppPreviewHost {
 public:
  EditDataPreviewHost(CTevoraKorvelApp& app, CEditData& data) : AppPreviewHost(app), m_data(data) {}

  void SetCharacterSlotUsed(int character, int32_t value) override;
  int32_t StageNumber() override;
  bool IsPreviewEnabled() override;
  int32_t ScreenProjection() override;
  double FramesPerSecond() override;

 private:
  CEditData& m_data;
};

// The project settings of the lip-sync host; the program's host completes it.
class EditDataLipSyncSettings : public korvel::LipSyncHost {
 public:
  explicit EditDataLipSyncSettings(CEditData& data) : m_data(data) {}

  int FramesPerSecond() const override;
  int TicksPerFrame() const override;
  double Tempo() const override;
  int BgmStartTicks() const override;
  std::string VoicePath() const override;
  void ClearVoicePath() override;

 protected:
  CEditData& Data() { return m_data; }

 private:
  CEditData& m_data;
};

// The reset of a new project as far as the program's windows exist: the
// timeline window's part goes to the editor windows; the rest does nothing
// until the pages come.
class EditorWindowsPagesPort : public ProjectPagesPort {
 public:
  explicit EditorWindowsPagesPort(korvel::shell::EditorWindowsAccess& windows) : m_windows(windows) {}

  void ResetToolbarAndRows() override;
  void ClearTimelines() override;
  void SelectFirstTabs() override;

 private:
  korvel::shell::EditorWindowsAccess& m_windows;
};

// The scene's part of a new or loaded project: the stage, its cameras and
// effects, its tempo, the characters (taken out, or put at their places) each
// under the scene lock, the application object's motion buffers, the loaded
// music's waveform and the lip-sync from the loaded voice file.
class AppScenePort : public ProjectScenePort {
 public:
  void LoadStage(int32_t stageNo) override;
  void LoadStageContent(int32_t stageNo) override;
  void ResetCamerasAndEffects(int loadStage) override;
  void RemoveCharacter(int slot) override;
  void SetStageTempo(int32_t bpm) override;
  void PauseAndHideEffects() override;
  void PlaceCharacter(int slot, float x, float y, float z) override;
  void FreeMotionBuffers() override;
  void RebuildVoiceLipSync() override;
  void OnBgmOpened() override;
};

}  // namespace korvel::timeline
