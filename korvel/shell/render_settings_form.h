#pragma once
// The preview quality dialog without its widgets: the anti-alias choices the
// device offers, the dialog's values read from the engine, and what OK writes
// back (the engine settings, the rebuilt off-screen buffers, the registry).
#include <functional>
#include <string>
#include <vector>

namespace korvel::shell {

// The group boxes of the dialog, in the order their help texts are searched.
enum RenderSettingsGroup {
  kGroupGlow = 0,
  kGroupAntiAlias,
  kGroupSoftFilter,
  kGroupDepth,
  kGroupSelfShadow,
  kGroupSoftShadow,
  kGroupPhysics,
  kGroupFps,
  kRenderSettingsGroupCount
};

// The dialog's values: each pair's "on" button, and the anti-alias line's code.
struct RenderSettingsChoice {
  bool glow = false;
  int antiAliasCode = 0;  // 0 none, 1..4 supersampled, 5..7 multisampled x2, x4, x8
  bool softFilter = false;
  bool depthOfField = false;
  bool selfShadow = false;
  bool softShadow = false;
  bool physicsOff = true;
  bool fpsOverlay = false;
  bool operator==(const RenderSettingsChoice&) const = default;
};

// The codes of the combo's lines: none, the four supersampled lines, then each
// multisampled line whose sample count (2, 4, 8) the device supports.
std::vector<int> AntiAliasLineCodes(const std::function<bool(int samples)>& supported);
// The line text of a code (UTF-8); "" for an unknown code.
const char* AntiAliasLineText(int code);
// The line showing code, or 0.
int AntiAliasLineOf(const std::vector<int>& codes, int code);

// Writes an anti-alias line's code into the engine (switch, type, factors,
// multisample type and flag); an unknown code counts as 0 (none).
void ApplyAntiAliasCode(int code);

// Reads the engine's settings. A stored multisampled choice the device does
// not support is switched off in the engine at once and reads as code 0.
RenderSettingsChoice ReadRenderSettingsChoice(const std::function<bool(int samples)>& supported);

// The off-screen buffer operations that OK runs, in this order, after the
// settings changed; the default calls the engine.
class RenderBufferRebuild {
 public:
  virtual ~RenderBufferRebuild() = default;
  virtual void FreeAllDropShadowMaps();
  virtual void FreeEffectBuffers();
  // The screen targets and their depth surface at the render size, without
  // a device reset: the windows' own device objects stay as they are.
  virtual void ReleaseScreenTargets();
  virtual void RecreateScreenTargets();
  virtual void AllocEffectBuffers(int factorX);
  virtual void AllocAllDropShadowMaps();
};

// OK: writes the choice into the engine, rebuilds the buffers, stores the
// render settings and "Physics" under keyPath.
void ApplyRenderSettingsChoice(const RenderSettingsChoice& choice, RenderBufferRebuild& rebuild, const char* keyPath);

// The help line under the mouse: the first group whose vertical span holds y
// (strictly inside) gives its text; between groups the line is empty.
struct VerticalSpan {
  int top = 0;
  int bottom = 0;
};
class RenderSettingsHelp {
 public:
  // Returns true when the line must change; text() is then what it shows.
  bool OnMouseMove(int y, const std::vector<VerticalSpan>& groups);
  int Index() const { return m_index; }
  std::string Text() const;

 private:
  int m_index = -1;
};
// The help text of a group (UTF-8).
const char* RenderSettingsHelpText(int group);

}  // namespace korvel::shell
