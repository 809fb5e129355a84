/*
 * Carries the movie dialog's requests over to the engine and holds the two device set-ups around a
 * run: PrepareMovieDevice sizes the targets and switches for the movie, and RestorePreviewDevice
 * returns them to the preview. Both begin with ResetDevice and write the same global state, among
 * it AntiAliasFactorX and the render settings, so what one sets stays until something replaces it.
 * The picture from SetMoviePicture has to be there before PrepareMovieDevice runs, or its
 * callbacks are not registered. The other methods are mainly short forwards.
 */
#include "korvel/movie/engine_movie_dialog_host.h"

#include <sys/statvfs.h>

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/view_slots.h"
#include "engine/graphics/render_settings.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/render/frame_renderer.h"
#include "engine/runtime/device_loss.h"
#include "engine/scene/caption_text.h"
#include "engine/scene/debug_text.h"
#include "engine/scene/weather.h"
#include "korvel/media/media_player.h"
#include "korvel/preview/event_movies.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/scene/render_state.h"
#include "korvel/shell/render_settings_form.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/trace.h"

namespace korvel::movie {

int64_t FreeBytesAt(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path folder = path.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(path, ec);
  if (ec) return -1;
  // Climbs until a folder exists, because the output folder may not have been made yet: with only
  // /a present, /a/b/c is measured at /a. The root is its own parent, which ends the loop.
  while (!folder.empty()) {
    if (std::filesystem::is_directory(folder, ec)) {
      struct statvfs st {};
      if (::statvfs(folder.c_str(), &st) != 0) return -1;
      // f_bavail counts the blocks open to ordinary users, without the reserve that f_bfree
      // includes. Both factors are widened first so that the product is formed in 64 bits.
      return int64_t(st.f_bavail) * int64_t(st.f_frsize);
    }
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return -1;
}

bool EngineMovieDialogHost::MultiSampleSupported(int samples) { return IsMultiSampleSupported(samples) != 0; }
void EngineMovieDialogHost::CloseMedia() { ::CloseMedia(); }
int32_t EngineMovieDialogHost::AntiAliasScale() { return AntiAliasFactorX; }
void EngineMovieDialogHost::ApplyAntiAliasKind(int32_t kind) { shell::ApplyAntiAliasCode(kind); }
void EngineMovieDialogHost::ReleaseAllTextEntries() { ::ReleaseAllTextEntries(); }

void EngineMovieDialogHost::SetWeatherFrameRate(double fps) { WeatherEmitter().SetTimeScale(fps); }

// Undoes the skip flags that PrepareMovieDevice set for the movie, so that a later buffer
// allocation leaves none out on their account.
void EngineMovieDialogHost::ClearCharacterBufferSkip() {
  for (auto& skip : CharacterBufferSkip) skip = 0;
}

// Repeats the releases on each attempt and stops at the first reset that succeeds. The log counts
// attempts from 0 to 9. After ten failures it simply returns, with no result for the caller to
// test.
void EngineMovieDialogHost::ResetDevice() {
  for (int attempt = 0; attempt < 10; ++attempt) {
    ::ReleaseAllTextEntries();
    ReleaseDebugFont();
    LostPreviewWindow();
    LostThumbnailWindow();
    if (ReleaseRenderTargets() != 0) break;  // 1: reset and re-created
    char line[64];
    std::snprintf(line, sizeof line, "リセット失敗 [%d回目]\n", attempt);
    os::DebugOutput(os::Utf8ToCp932Shown(line));
  }
}

void EngineMovieDialogHost::RestorePreviewDevice(int32_t antiAliasScale) {
  AntiAliasFactorX = antiAliasScale;
  ResetDevice();
  SetBackBufferSize(720, 406);
  SetRenderSize(720, 406);
  CreateRenderTargets();
  RestorePreviewWindow();
  // Replaces the switches that PrepareMovieDevice wrote into the shared render settings. It has to
  // come before AllocEffectBuffers, so that the buffers are made for the preview's options and not
  // for the movie's.
  LoadRenderSettings(shell::kEditorKeyPath);
  if (GetRenderSettings().AntiAliasSetting == 0) AntiAliasFactorX = 1;
  FreeEffectBuffers();
  AllocEffectBuffers(antiAliasScale);
  RestorePreviewViewSlot();
  SetCharacterHandOver(true);
}

void EngineMovieDialogHost::RestoreDebugFont() { RecreateDebugFont(); }
void EngineMovieDialogHost::RestorePhysicsSetting() { SetEnginePhysicsFlag(IsPhysicsOff() ? 0 : 1); }
void EngineMovieDialogHost::PrepareStageScreenTexture() { ::korvel::PrepareStageScreenTexture(); }
void EngineMovieDialogHost::SetFixedTimeStep(double seconds) { ::SetFixedTimeStep(seconds); }
void EngineMovieDialogHost::LoadBgm(const std::string& pathUtf8) {
  LoadAudioFile(nullptr, os::Utf8ToCp932Path(pathUtf8).c_str());
}

// [SECTION] A run's engine part

int64_t EngineMovieDialogHost::NowSeconds() { return NowMilliseconds() / 1000; }
// Read from the steady clock, so a change of the system time cannot make a run's elapsed time
// jump. The value has no calendar meaning; only differences between two readings count.
int64_t EngineMovieDialogHost::NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
void EngineMovieDialogHost::SleepMilliseconds(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void EngineMovieDialogHost::ReleaseStageScreenTextures() { ReleaseStageScreenTexture(); }

bool EngineMovieDialogHost::HasActiveMovie() { return ::korvel::HasActiveMovie() != 0; }
void EngineMovieDialogHost::SeekMoviesToTime(double seconds) { SeekAllMoviesAndWait(seconds); }

int32_t EngineMovieDialogHost::PrepareMovieDevice(const MovieRenderSettings& s, int32_t backWidth,
                                                  int32_t backHeight) {
  ResetDevice();
  SetBackBufferSize(backWidth, backHeight);
  SetRenderSize(backWidth, backHeight);
  // The scene's viewport follows the back buffer in this engine: every frame
  // sets it from the render size.
  if (CreateRenderTargets() == 0) return kDeviceNoTargets;
  RestorePreviewWindow();
  // Kept from before the allocation, because AntiAliasFactorX is compared with it at the end: if
  // it was 4 and is 2 afterwards, the answer is kDeviceLowerAntiAlias.
  const int32_t scale = AntiAliasFactorX;
  // The switches are set before the buffers are made, so that the buffers
  // an option needs are made for it.
  RenderSettings& r = GetRenderSettings();
  r.ShadowSetting = s.SelfShadow ? 1 : 0;
  r.SoftShadowSetting = s.SoftShadow ? 1 : 0;
  r.HdrSetting = s.Glow ? 1 : 0;
  r.DepthSetting = s.DepthOfField ? 1 : 0;
  r.SoftFilterSetting = s.SoftFilter ? 1 : 0;
  r.AntiAliasSetting = s.AntiAlias != 0 ? 1 : 0;
  SetEnginePhysicsFlag(s.Physics ? 1 : 0);
  FreeAllDropShadowMaps();
  FreeEffectBuffers();
  SetShadowMapWidth(512);
  SetShadowMapHeight(512);
  // The flags must be set before AllocEffectBuffers, which makes the buffers with the unused ones
  // skipped. ClearCharacterBufferSkip takes them back when the dialog closes.
  for (int n = 0; n < kCharacterBufferCount; ++n) CharacterBufferSkip[n] = CharacterBufferUnused(n) ? 1 : 0;
  AllocEffectBuffers(scale);
  AllocAllDropShadowMaps();
  if (m_picture) RegisterPreviewWindowCallbacks(m_picture);
  // The movie's frames go to the GPU whole (see SetCharacterHandOver).
  SetCharacterHandOver(false);

  // Only options that were asked for are tested, and the first one missing is the one returned,
  // even if several are. Soft shadow comes last and depends on the same ShadowReady flag as self
  // shadow, so it is reported only when self shadow was not asked for.
  if (r.ShadowSetting && !ShadowReady) return kDeviceNoSelfShadow;
  if (r.HdrSetting && !HdrReady) return kDeviceNoGlow;
  if (r.DepthSetting && !DepthOfFieldReady) return kDeviceNoDepthOfField;
  if (r.SoftFilterSetting && !AntiAliasReadyA) return kDeviceNoSoftFilter;
  if (r.AntiAliasSetting && !AntiAliasReadyB) return kDeviceNoAntiAlias;
  if (r.AntiAliasSetting && AntiAliasFactorX != scale) return kDeviceLowerAntiAlias;
  if (r.SoftShadowSetting && !ShadowReady) return kDeviceNoSoftShadow;
  return kDeviceReady;
}

void EngineMovieDialogHost::ReleaseDebugFontIfShown() {
  if (HasDebugFont()) ReleaseDebugFont();
}

}  // namespace korvel::movie
