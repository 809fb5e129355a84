#include "korvel/shell/preview_start_settings.h"

#include <cstdio>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_state.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace korvel::shell {

void ApplyPreviewStartSettings(const char* keyPath) {
  // Also sets the anti-aliasing factor 1 while the switch is off.
  LoadRenderSettings(keyPath);
  const RenderSettings& s = GetRenderSettings();
  int physicsOff = 1;
  RegLoadDword(keyPath, "Physics", &physicsOff);
  korvel::SetPhysicsOff(physicsOff);
  int morph = 0;
  RegLoadDword(keyPath, "Morph", &morph);
  korvel::SetMorphEnabled(morph);
  korvel::SetFpsDisplay(s.FpsDisplaySetting ? 1 : 0);
}

std::string AntiAliasChangedText(int before, int after) {
  if (before == after) return {};
  char text[160];
  std::snprintf(text, sizeof text, kAntiAliasChangedFormat, before, after);
  return text;
}

bool AllocPreviewEffectBuffers() {
  // The preview draws a fading character through its own layer buffers; the
  // engine starts with all six left out (movie output leaves out the ones it
  // does not need), so the preview asks for every one of them.
  for (int32_t& skip : CharacterBufferSkip) skip = 0;
  const int requested = AntiAliasFactorX;
  if (!AllocEffectBuffers(requested)) {
    os::ShowMessageBox(kVramTooSmallText, os::Utf8ToCp932(kAppTitleUtf8), os::MB_OK);
    return false;
  }
  const std::string note = AntiAliasChangedText(requested, AntiAliasFactorX);
  if (!note.empty()) os::ShowMessageBoxUtf8(note, kAppTitleUtf8, os::MB_OK);
  return true;
}

}  // namespace korvel::shell
