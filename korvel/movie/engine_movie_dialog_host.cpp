#include "korvel/movie/engine_movie_dialog_host.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <system_error>

#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_settings.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/runtime/device_loss.h"
#include "engine/scene/caption_text.h"
#include "engine/scene/debug_text.h"
#include "korvel/media/media_player.h"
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
  while (!folder.empty()) {
    if (std::filesystem::is_directory(folder, ec)) {
      struct statvfs st {};
      if (::statvfs(folder.c_str(), &st) != 0) return -1;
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

void EngineMovieDialogHost::ClearCharacterBufferSkip() {
  for (auto& skip : CharacterBufferSkip) skip = 0;
}

void EngineMovieDialogHost::RestorePreviewDevice(int32_t antiAliasScale) {
  AntiAliasFactorX = antiAliasScale;
  for (int attempt = 0; attempt < 10; ++attempt) {
    ::ReleaseAllTextEntries();
    ReleaseDebugFont();
    LostPreviewWindow();
    LostThumbnailWindow();
    if (ReleaseRenderTargets() == 0) break;
    char line[64];
    std::snprintf(line, sizeof line, "リセット失敗 [%d回目]\n", attempt);
    os::DebugOutput(os::Utf8ToCp932(line));
  }
  SetBackBufferSize(720, 406);
  SetRenderSize(720, 406);
  CreateRenderTargets();
  RestorePreviewWindow();
  LoadRenderSettings(shell::kEditorKeyPath);
  if (GetRenderSettings().AntiAliasSetting == 0) AntiAliasFactorX = 1;
  FreeEffectBuffers();
  AllocEffectBuffers(antiAliasScale);
  RestorePreviewViewSlot();
}

void EngineMovieDialogHost::RestoreDebugFont() { RecreateDebugFont(); }
void EngineMovieDialogHost::RestorePhysicsSetting() { SetEnginePhysicsFlag(IsPhysicsOff() ? 0 : 1); }
void EngineMovieDialogHost::PrepareStageScreenTexture() { ::korvel::PrepareStageScreenTexture(); }
void EngineMovieDialogHost::SetFixedTimeStep(double seconds) { ::SetFixedTimeStep(seconds); }
void EngineMovieDialogHost::LoadBgm(const std::string& pathUtf8) {
  LoadAudioFile(nullptr, os::Utf8ToCp932(pathUtf8).c_str());
}

}  // namespace korvel::movie
