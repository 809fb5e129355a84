// The preview quality dialog's values: the anti-alias lines the device
// offers, reading a stored choice, what OK writes and rebuilds, and the help line.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "engine/util/registry.h"
#include "korvel/scene/render_state.h"
#include "korvel/shell/render_settings_form.h"
#include "korvel/shell/shell_limits.h"
#include "tests/support/temp_home.h"

namespace korvel::shell {
namespace {

// Logs each rebuild step as text in one vector, so a test checks which steps ran, and in what
// order, with one comparison. The effect-buffer step appends its factor: factor 4 is logged as
// "AllocEffectBuffers 4".
class RecordingRebuild : public RenderBufferRebuild {
 public:
  void FreeAllDropShadowMaps() override { calls.push_back("FreeAllDropShadowMaps"); }
  void FreeEffectBuffers() override { calls.push_back("FreeEffectBuffers"); }
  void ReleaseScreenTargets() override { calls.push_back("ReleaseScreenTargets"); }
  void RecreateScreenTargets() override { calls.push_back("RecreateScreenTargets"); }
  void AllocEffectBuffers(int factorX) override { calls.push_back("AllocEffectBuffers " + std::to_string(factorX)); }
  void AllocAllDropShadowMaps() override { calls.push_back("AllocAllDropShadowMaps"); }
  std::vector<std::string> calls;
};

// The render settings and the anti-alias factors are globals, so they are reset on both sides of a
// test; a choice applied by one test would otherwise be read by the next.
class RenderSettingsForm : public ::testing::Test {
 protected:
  void SetUp() override { ResetRenderSettings(); }
  void TearDown() override { ResetRenderSettings(); }

  // Plays the device's capability query: true just for the listed sample counts. The set is
  // captured by value because the returned function outlives the parameter.
  static std::function<bool(int)> Supports(std::set<int> counts) {
    return [counts](int samples) { return counts.count(samples) != 0; };
  }
  static uint32_t Stored(const char* name) {
    // Starts from a value no test expects, so a read that leaves v untouched cannot pass for a
    // stored 0 or 1.
    uint32_t v = 0xDEAD;
    ReadRegDword(kEditorKeyPath, name, &v);
    return v;
  }

  // As a fixture member it is built before SetUp and destroyed after TearDown, so it surrounds all
  // settings access of a test.
  testsupport::TempHome home;
};

TEST_F(RenderSettingsForm, TheComboOffersOnlyTheMultisampleCountsTheDeviceSupports) {
  // Codes 0 to 4 do not depend on the device. Codes 5, 6 and 7 stand for 2, 4 and 8 samples and
  // appear only when that count is supported.
  EXPECT_EQ(AntiAliasLineCodes(Supports({})), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(AntiAliasLineCodes(Supports({2, 4, 8})), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // A missing count shifts the lines after it.
  const std::vector<int> codes = AntiAliasLineCodes(Supports({2, 8}));
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
  EXPECT_STREQ(AntiAliasLineText(codes[6]), "x8(MSAA)");
  EXPECT_EQ(AntiAliasLineOf(codes, 7), 6);
}

TEST_F(RenderSettingsForm, AStoredChoiceReadsAsItsLine) {
  struct Case {
    int type;
    int factorY;
    int code;
  };
  // Type 0 gives codes 0, 1 and 2 for factors 1, 2 and 4; type 1 gives 3 and 4 for factors 2 and
  // 4. From type 2 on the code is the type plus 3, so type 4 reads as 7.
  const Case cases[] = {{0, 4, 2}, {0, 2, 1}, {0, 1, 0}, {1, 4, 4}, {1, 2, 3}, {2, 1, 5}, {4, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " factor " << c.factorY);
    GetRenderSettings().AntiAliasSetting = 1;
    GetRenderSettings().AntiAliasType = c.type;
    AntiAliasFactorY = c.factorY;
    EXPECT_EQ(ReadRenderSettingsChoice(Supports({2, 4, 8})).antiAliasCode, c.code);
  }
  // Type 4 and factor 1 are still set from the last case, which read as code 7; the switch alone
  // turns the answer into 0.
  GetRenderSettings().AntiAliasSetting = 0;
  EXPECT_EQ(ReadRenderSettingsChoice(Supports({2, 4, 8})).antiAliasCode, 0);
}

TEST_F(RenderSettingsForm, AStoredMultisampleChoiceTheDeviceLacksIsSwitchedOff) {
  GetRenderSettings().AntiAliasSetting = 1;
  GetRenderSettings().AntiAliasType = 3;  // four samples
  const RenderSettingsChoice choice = ReadRenderSettingsChoice(Supports({2}));
  EXPECT_EQ(choice.antiAliasCode, 0);
  // Reading is not free of side effects: an unsupported stored choice also clears the global
  // switch.
  EXPECT_EQ(GetRenderSettings().AntiAliasSetting, 0);
  EXPECT_EQ(AntiAliasLineOf(AntiAliasLineCodes(Supports({2})), choice.antiAliasCode), 0);  // "無し"
}

TEST_F(RenderSettingsForm, OkWritesTheEngineRebuildsInOrderAndStoresEverything) {
  RenderSettingsChoice choice;
  choice.glow = true;
  choice.antiAliasCode = 4;  // x4 low quality supersampling
  choice.selfShadow = true;
  choice.physicsOff = true;  // "使用しない"
  choice.fpsOverlay = true;
  RecordingRebuild rebuild;
  ApplyRenderSettingsChoice(choice, rebuild, kEditorKeyPath);

  // The three releases are mirrored by the three allocations: shadow maps go first and come back
  // last, and the screen targets are recreated before the buffers that follow them.
  const std::vector<std::string> order = {"FreeAllDropShadowMaps", "FreeEffectBuffers",   "ReleaseScreenTargets",
                                          "RecreateScreenTargets", "AllocEffectBuffers 4", "AllocAllDropShadowMaps"};
  EXPECT_EQ(rebuild.calls, order);
  const RenderSettings& s = GetRenderSettings();
  EXPECT_EQ(s.AntiAliasSetting, 1);
  EXPECT_EQ(s.AntiAliasType, 1);
  EXPECT_EQ(AntiAliasFactorX, 4);
  EXPECT_EQ(GetMultiSampleFlag(), 1);
  EXPECT_EQ(GetShadowMapWidth(), 512);
  EXPECT_EQ(IsPhysicsOff(), 1);
  // The value named "Physics" holds the off flag: 1 means physics is not used, and the second
  // choice below, with physicsOff false, stores 0.
  EXPECT_EQ(Stored("Physics"), 1u);
  EXPECT_EQ(Stored("HDR"), 1u);
  EXPECT_EQ(Stored("Shadow"), 1u);
  EXPECT_EQ(Stored("AntiAliasType"), 1u);
  EXPECT_EQ(Stored("FPS"), 1u);
  // What OK stored reads back as the same choice.
  EXPECT_EQ(ReadRenderSettingsChoice(Supports({})), choice);

  // Multisampling: factor 1 and the device's sample count; no shadow gives the small map.
  RenderSettingsChoice msaa;
  msaa.antiAliasCode = 6;
  msaa.physicsOff = false;
  ApplyRenderSettingsChoice(msaa, rebuild, kEditorKeyPath);
  EXPECT_EQ(GetRenderSettings().AntiAliasType, 3);
  EXPECT_EQ(GetMultiSampleType(), 4);
  EXPECT_EQ(AntiAliasFactorX, 1);
  EXPECT_EQ(GetShadowMapWidth(), 256);
  EXPECT_EQ(Stored("Physics"), 0u);
}

TEST_F(RenderSettingsForm, TheHelpLineFollowsTheGroupUnderTheMouseAndEmptiesBetweenGroups) {
  std::vector<VerticalSpan> groups;
  // Group i spans 50i to 50i + 40, which leaves a gap of 10: y = 45 lies between group 0 (0 to 40)
  // and group 1 (50 to 90).
  for (int i = 0; i < kRenderSettingsGroupCount; ++i) groups.push_back({i * 50, i * 50 + 40});
  RenderSettingsHelp help;
  // The return value says whether the help line changed, not whether a group was hit; moving into
  // a gap also answers true.
  EXPECT_TRUE(help.OnMouseMove(20, groups));
  EXPECT_EQ(help.Text(), "発光を加えます。");
  EXPECT_FALSE(help.OnMouseMove(25, groups));  // the same group: no change
  EXPECT_TRUE(help.OnMouseMove(45, groups));   // between two boxes
  EXPECT_EQ(help.Index(), -1);
  EXPECT_EQ(help.Text(), "");
  // y = 310 falls in group 6, which spans 300 to 340.
  EXPECT_TRUE(help.OnMouseMove(6 * 50 + 10, groups));
  EXPECT_EQ(help.Text(), "物体が揺れるようになります。");
  // 50 is the top edge of group 1. Leaving group 6 for no group is a change, hence true with index
  // -1.
  EXPECT_TRUE(help.OnMouseMove(50, groups));  // an edge is not inside
  EXPECT_EQ(help.Index(), -1);
}

}  // namespace
}  // namespace korvel::shell
