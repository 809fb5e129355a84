/*
 * Translates between the engine's render settings and the plain values of the quality dialog.
 * ReadRenderSettingsChoice fills a choice from the global settings; ApplyRenderSettingsChoice
 * writes one back, rebuilds the off-screen buffers and stores the result. Anti-aliasing travels as
 * a code that indexes one table, while the combo shows only the codes the device supports, so
 * AntiAliasLineCodes and AntiAliasLineOf map between line and code. The help part works apart from
 * the settings and only tracks which group the mouse is over.
 */
#include "korvel/shell/render_settings_form.h"

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/screen_targets.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_state.h"

namespace korvel::shell {
namespace {

struct AntiAliasLine {
  const char* textUtf8;
  int type;         // the engine's anti-alias type
  int factor;       // X = Y
  int flag;         // the multisample flag
  int samples;      // the multisample type
};

// The position is the code, so the order is fixed: ReadRenderSettingsChoice derives codes from
// type and factor, and the multisampled lines must stay last.
constexpr AntiAliasLine kLines[] = {
    {"無し", 0, 1, 0, 0},           {"x2(SSAA画質高)", 0, 2, 0, 0}, {"x4(SSAA画質高)", 0, 4, 0, 0},
    {"x2(SSAA画質低)", 1, 2, 1, 0}, {"x4(SSAA画質低)", 1, 4, 1, 0}, {"x2(MSAA)", 2, 1, 0, 2},
    {"x4(MSAA)", 3, 1, 0, 4},       {"x8(MSAA)", 4, 1, 0, 8},
};
constexpr int kLineCount = static_cast<int>(sizeof(kLines) / sizeof(kLines[0]));
constexpr int kFirstMultisampleCode = 5;

// One text per RenderSettingsGroup value, in the same order, since the group number is the index.
constexpr const char* kHelpTexts[kRenderSettingsGroupCount] = {
    "発光を加えます。",
    "ギザギザを軽減して画面を綺麗にします。",
    "ぼかしを加えます。",
    "カメラのピントが近くに合うような効果を与えます。",
    "影を追加します。",
    "セルフシャドウにぼかしを加えます。",
    "物体が揺れるようになります。",
    "FPSを表示します",
};

constexpr int kShadowMapOn = 512;
constexpr int kShadowMapOff = 256;

}  // namespace

std::vector<int> AntiAliasLineCodes(const std::function<bool(int samples)>& supported) {
  std::vector<int> codes;
  for (int code = 0; code < kLineCount; ++code)
    if (code < kFirstMultisampleCode || (supported && supported(kLines[code].samples))) codes.push_back(code);
  return codes;
}

const char* AntiAliasLineText(int code) { return code >= 0 && code < kLineCount ? kLines[code].textUtf8 : ""; }

int AntiAliasLineOf(const std::vector<int>& codes, int code) {
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return static_cast<int>(i);
  return 0;
}

RenderSettingsChoice ReadRenderSettingsChoice(const std::function<bool(int samples)>& supported) {
  RenderSettings& s = GetRenderSettings();
  RenderSettingsChoice c;
  c.glow = s.HdrSetting != 0;
  c.softFilter = s.SoftFilterSetting != 0;
  c.depthOfField = s.DepthSetting != 0;
  c.selfShadow = s.ShadowSetting != 0;
  c.softShadow = s.SoftShadowSetting != 0;
  c.physicsOff = IsPhysicsOff() != 0;
  c.fpsOverlay = GetFpsDisplay() != 0;
  // With the switch off, the stored type and factors may still name an old choice; they are
  // ignored and the code stays 0.
  if (s.AntiAliasSetting == 0) return c;
  switch (s.AntiAliasType) {
    case 0:
      c.antiAliasCode = AntiAliasFactorY == 4 ? 2 : AntiAliasFactorY == 2 ? 1 : 0;
      break;
    case 1:
      c.antiAliasCode = AntiAliasFactorY == 4 ? 4 : AntiAliasFactorY == 2 ? 3 : 0;
      break;
    case 2:
    case 3:
    case 4: {
      // Types 2, 3 and 4 become codes 5, 6 and 7; type 3 gives code 6, which asks for 4 samples.
      const int code = s.AntiAliasType + 3;
      if (supported && supported(kLines[code].samples)) {
        c.antiAliasCode = code;
      } else {
        s.AntiAliasSetting = 0;
        c.antiAliasCode = 0;
      }
      break;
    }
    default:
      break;
  }
  return c;
}

void ApplyAntiAliasCode(int code) {
  RenderSettings& s = GetRenderSettings();
  if (code < 0 || code >= kLineCount) code = 0;
  const AntiAliasLine& line = kLines[code];
  s.AntiAliasSetting = code == 0 ? 0 : 1;
  s.AntiAliasType = line.type;
  AntiAliasFactorX = line.factor;
  AntiAliasFactorY = line.factor;
  SetMultiSampleType(line.samples);
  if (code != 0) SetMultiSampleFlag(line.flag);
}

// The leading :: reaches the engine's global function; without it each member would call itself
// without end.
void RenderBufferRebuild::FreeAllDropShadowMaps() { ::FreeAllDropShadowMaps(); }
void RenderBufferRebuild::FreeEffectBuffers() { ::FreeEffectBuffers(); }
void RenderBufferRebuild::ReleaseScreenTargets() { ::ReleaseScreenTargets(); }
void RenderBufferRebuild::RecreateScreenTargets() { ::RecreateScreenTargets(); }
void RenderBufferRebuild::AllocEffectBuffers(int factorX) { ::AllocEffectBuffers(factorX); }
void RenderBufferRebuild::AllocAllDropShadowMaps() { ::AllocAllDropShadowMaps(); }

void ApplyRenderSettingsChoice(const RenderSettingsChoice& choice, RenderBufferRebuild& rebuild, const char* keyPath) {
  RenderSettings& s = GetRenderSettings();
  s.HdrSetting = choice.glow ? 1 : 0;

  // Must precede the rebuild, which passes the AntiAliasFactorX set here on to AllocEffectBuffers.
  ApplyAntiAliasCode(choice.antiAliasCode);

  s.SoftFilterSetting = choice.softFilter ? 1 : 0;
  s.DepthSetting = choice.depthOfField ? 1 : 0;
  const int mapSize = choice.selfShadow ? kShadowMapOn : kShadowMapOff;
  SetShadowMapWidth(mapSize);
  SetShadowMapHeight(mapSize);
  s.ShadowSetting = choice.selfShadow ? 1 : 0;
  s.SoftShadowSetting = choice.softShadow ? 1 : 0;
  // Held as an int variable because RegSaveDword below takes its address.
  const int physicsOff = choice.physicsOff ? 1 : 0;
  SetPhysicsOff(physicsOff);

  rebuild.FreeAllDropShadowMaps();
  rebuild.FreeEffectBuffers();
  rebuild.ReleaseScreenTargets();
  rebuild.RecreateScreenTargets();
  rebuild.AllocEffectBuffers(AntiAliasFactorX);
  rebuild.AllocAllDropShadowMaps();

  SetFpsDisplay(choice.fpsOverlay ? 1 : 0);
  s.FpsDisplaySetting = choice.fpsOverlay ? 1 : 0;
  SaveRenderSettings(keyPath);
  RegSaveDword(keyPath, "Physics", &physicsOff);
}

bool RenderSettingsHelp::OnMouseMove(int y, const std::vector<VerticalSpan>& groups) {
  int index = -1;
  for (size_t i = 0; i < groups.size() && i < size_t(kRenderSettingsGroupCount); ++i) {
    // Both edges are outside: for a span of 10 to 50, y from 11 to 49 hits, and 10 or 50 does not.
    if (groups[i].top < y && y < groups[i].bottom) {
      index = static_cast<int>(i);
      break;
    }
  }
  const bool changed = index != m_index;
  m_index = index;
  return changed;
}

std::string RenderSettingsHelp::Text() const { return m_index < 0 ? std::string() : kHelpTexts[m_index]; }

const char* RenderSettingsHelpText(int group) {
  return group >= 0 && group < kRenderSettingsGroupCount ? kHelpTexts[group] : "";
}

}  // namespace korvel::shell
