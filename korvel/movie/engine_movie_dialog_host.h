#pragma once
// The movie dialog's host as far as the engine, the preview, the music player
// and the disk answer it; the project's and the timeline's parts are left to
// the program, which knows its project and its preview window.
#include "korvel/movie/movie_dialog_host.h"

namespace korvel::movie {

class EngineMovieDialogHost : public MovieDialogHost {
 public:
  int64_t FreeBytes(const std::filesystem::path& path) override { return FreeBytesAt(path); }
  bool MultiSampleSupported(int samples) override;
  void CloseMedia() override;
  int32_t AntiAliasScale() override;
  void ApplyAntiAliasKind(int32_t kind) override;
  void ReleaseAllTextEntries() override;
  void ClearCharacterBufferSkip() override;
  // The preview's device again: up to 10 resets (each failure logged
  // "リセット失敗 [%d回目]\n"), 720 x 406, the render targets, the registry's
  // render settings and the effect buffers at scale. View slot 0 goes back to
  // the preview window through RestorePreviewViewSlot.
  void RestorePreviewDevice(int32_t antiAliasScale) override;
  void RestoreDebugFont() override;
  void RestorePhysicsSetting() override;
  // The weather emitter has no rate of its own to put back.
  void SetWeatherFrameRate(double) override {}
  void PrepareStageScreenTexture() override;
  void SetFixedTimeStep(double seconds) override;
  void LoadBgm(const std::string& pathUtf8) override;

  // Slot 0's window and callbacks back to the preview window.
  virtual void RestorePreviewViewSlot() = 0;
};

}  // namespace korvel::movie
