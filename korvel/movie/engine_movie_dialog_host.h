#pragma once
// The movie dialog's and its runs' host as far as the engine, the preview,
// the music player, the clock and the disk answer it; the project's and the
// timeline's parts are left to TimelineMovieRunHost and the program, which
// know the project and the preview window.
#include "korvel/movie/movie_run_host.h"

namespace korvel::movie {

class EngineMovieDialogHost : public MovieRunHost {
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
  // The rate the weather emitter scales its particles' steps by: the movie's
  // frame rate while a movie is written, 30 otherwise.
  void SetWeatherFrameRate(double fps) override;
  void PrepareStageScreenTexture() override;
  void SetFixedTimeStep(double seconds) override;
  void LoadBgm(const std::string& pathUtf8) override;

  // Slot 0's window and callbacks back to the preview window.
  virtual void RestorePreviewViewSlot() = 0;

  // [SECTION] A run's engine part
  int64_t NowSeconds() override;
  int64_t NowMilliseconds() override;
  void SleepMilliseconds(int64_t ms) override;
  void ReleaseStageScreenTextures() override;
  bool HasActiveMovie() override;
  void SeekMoviesToTime(double seconds) override;
  // The reset loop of RestorePreviewDevice, the movie's back buffer and render
  // targets, a 512 shadow map request (the engine then chooses by free video
  // memory), the effect buffers with CharacterBufferUnused's buffers skipped,
  // view slot 0 into the movie picture and the render switches; then which
  // asked option the buffers could not give.
  int32_t PrepareMovieDevice(const MovieRenderSettings& settings, int32_t backWidth, int32_t backHeight) override;
  void ReleaseDebugFontIfShown() override;
  void SetMoviePicture(void* presentTarget) override { m_picture = presentTarget; }

 private:
  void ResetDevice();
  void* m_picture = nullptr;
};

}  // namespace korvel::movie
