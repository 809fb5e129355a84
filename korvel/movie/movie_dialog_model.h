#pragma once
// The movie output dialog without its widgets: the settings block, the
// values its controls show and whether they are enabled, and the handlers
// the controls call. The widget forwards each event to a handler and then
// shows what the model holds. Starting and stepping a run is the run's; the
// dialog offers it EnableMovieControls, UpdateDiskFree, UpdateMovieEstimate,
// the compressor choices and ApplyMovieRenderOptions.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "korvel/movie/bgm_hold.h"
#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_dialog_host.h"
#include "korvel/movie/movie_render_settings.h"

namespace korvel::movie {

// The six render-option radio groups, in the order of their settings fields.
enum MovieRenderOption { kOptionGlow, kOptionSoftFilter, kOptionDepth, kOptionSelfShadow, kOptionPhysics, kOptionSoftShadow, kMovieOptionCount };

// What the controls show. Texts are UTF-8.
struct MovieDialogControls {
  std::string outputPath;
  std::string rangeStart, rangeEnd;
  std::string width, height;
  int32_t aspect = 1;  // 0 "4：3", 1 "16：9"
  std::vector<std::string> resolutions;
  int32_t resolution = 0;
  int32_t frameRate = 0;  // 0 "24fps", 1 "30fps", 2 "60fps"
  std::vector<std::string> videoCompressors, audioCompressors;
  int32_t videoCompressor = 0, audioCompressor = 0;
  std::vector<std::string> antiAliasEntries;
  int32_t antiAlias = 0;
  bool bgm = true, se = true;
  bool tempCompression = false;
  bool tempCompressionEnabled = true;
  // 0 "使用する", 1 "使用しない".
  std::array<int32_t, kMovieOptionCount> options{};
  int32_t rangeUnit = 0;  // 0 frames, 1 seconds
  std::string unitCaption;
  std::string diskFree, temporaryUse;
  std::string elapsed = "00:00:00", predicted = "00:00:00";
  int32_t progress = 0;
  std::string closeCaption = "閉じる";
  bool startEnabled = true;
  bool settingsEnabled = true;  // every settings control but the two below
  bool videoDetailsEnabled = false, audioDetailsEnabled = false;
};

class MovieDialogModel {
 public:
  explicit MovieDialogModel(MovieDialogHost& host);

  // Opening: closes the music player, saves the anti-alias scale, the
  // project's frame rate and the playback rate (once, here only), loads the
  // settings from settingsPath and shows them.
  void OnInitDialog(const std::filesystem::path& settingsPath);

  // [SECTION] Handlers. Each reads the controls it needs first.
  void UpdateMovieEstimate();
  int32_t UpdateDiskFree();
  void CommitOutputPath();
  void SetBrowsedPath(const std::string& pathUtf8);  // the save dialog's answer
  void OnUnitFrames();
  void OnUnitSeconds();
  void OnFrameRateChange();
  void OnAspectChange();
  void OnResolutionChange();
  void ApplySizeEdit(bool widthChanged);
  void ApplyVideoCompressorChoice(int32_t keepButtons);
  void ApplyAudioCompressorChoice(int32_t keepButtons);
  void OnVideoCompressorChange();
  void OnAudioCompressorChange();
  void OnVideoCompressorDetails(void* parent);
  void OnAudioCompressorDetails(void* parent);
  void OnTempCompressionClicked();
  void OnBgmClicked();
  void ApplyMovieRenderOptions();
  // Also lets go of the hold on the music when the controls come back.
  void EnableMovieControls(int32_t enable);

  // The idle close: options applied, the settings written (a failure is
  // ignored), the preview put back. True when the dialog may end; false while
  // a run goes on (the run's abort question is the run's).
  bool OnCancelCommand();

  MovieDialogControls& Controls() { return m_controls; }
  const MovieRenderSettings& Settings() const { return m_settings; }
  MovieRenderSettings& MutableSettings() { return m_settings; }
  // The hold on the project's music from a run's start checks until the
  // controls come back.
  BgmHold& Hold() { return m_bgmHold; }
  int32_t RunState() const { return m_runState; }
  void SetRunState(int32_t state) { m_runState = state; }
  double RangeStartSeconds() const { return m_rangeStartSeconds; }
  double RangeEndSeconds() const { return m_rangeEndSeconds; }
  double RangeSeconds() const { return m_rangeSeconds; }
  int32_t RangeFrames() const { return m_rangeFrames; }
  double BgmStartSeconds() const { return m_bgmStartSeconds; }
  int32_t Compressible() const { return m_compressible; }
  double SavedPlaybackRate() const { return m_savedPlaybackRate; }
  const std::array<int32_t, 10>& AntiAliasKinds() const { return m_antiAliasKinds; }
  CompressorDialogState& VideoState() { return m_videoState; }
  CompressorDialogState& AudioState() { return m_audioState; }

 private:
  void LoadMovieSettings();
  void LoadCompressorList(bool audio);
  void FillResolutionList(int32_t aspect);
  void ApplyResolutionEntry(int32_t i);
  void LoadRenderOptionControls();
  void ShowUnitCaption();
  void WriteRange(double start, double end);
  void ApplyCompressorChoice(bool audio, int32_t keepButtons);
  void ShowDetails(bool audio, void* parent);

  MovieDialogHost& m_host;
  MovieDialogControls m_controls;
  MovieRenderSettings m_settings;
  std::filesystem::path m_settingsPath;
  int32_t m_runState = 0;
  int32_t m_rangeUnit = 0;
  int32_t m_compressible = 1;
  int32_t m_projectFps = 0;
  int32_t m_savedAntiAliasScale = 1;
  double m_savedPlaybackRate = 1.0;
  double m_bgmStartSeconds = 0, m_rangeStartSeconds = 0, m_rangeEndSeconds = 0, m_rangeSeconds = 0;
  int32_t m_rangeFrames = 0;
  std::array<int32_t, 10> m_antiAliasKinds{};
  CompressorDialogState m_videoState, m_audioState;
  BgmHold m_bgmHold;
};

}  // namespace korvel::movie
