// The settings the preview device starts with: stored or default switches for
// anti-aliasing, bone physics, morphs and the frame-rate overlay, and the note
// for a changed anti-aliasing factor.
#include <gtest/gtest.h>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_state.h"
#include "korvel/shell/preview_start_settings.h"
#include "korvel/shell/shell_limits.h"
#include "tests/support/temp_home.h"

namespace korvel::shell {
namespace {

// The switches under test are globals that outlive a test. The render settings are therefore reset
// on both sides of each test, and TearDown also sets the three korvel switches back to 0, so a
// stored 1 from one test cannot reach the next.
class PreviewStartSettings : public ::testing::Test {
 protected:
  void SetUp() override { ResetRenderSettings(); }
  void TearDown() override {
    ResetRenderSettings();
    korvel::SetPhysicsOff(0);
    korvel::SetMorphEnabled(0);
    korvel::SetFpsDisplay(0);
  }
  // Must run before ApplyPreviewStartSettings, with the same key path, or the value is not there
  // to be read.
  static void Store(const char* name, int value) { RegSaveDword(kEditorKeyPath, name, &value); }

  testsupport::TempHome home;
};

TEST_F(PreviewStartSettings, AFirstStartSwitchesPhysicsOffAndMorphsOff) {
  ApplyPreviewStartSettings(kEditorKeyPath);
  // "Physics" has the sense of an off switch: 1 means off, while 1 in "Morph" means on.
  EXPECT_EQ(korvel::IsPhysicsOff(), 1) << "\"Physics\" defaults to 1, switched off";
  EXPECT_EQ(korvel::GetMorphEnabled(), 0);
}

TEST_F(PreviewStartSettings, StoredValuesDecideTheSwitchesAndAnOffAntiAliasUsesFactorOne) {
  Store("Physics", 0);
  Store("Morph", 1);
  Store("FPS", 1);
  Store("AntiAlias", 0);
  // Starting from 4 shows that the factor 1 below is really written by the call.
  AntiAliasFactorX = AntiAliasFactorY = 4;
  ApplyPreviewStartSettings(kEditorKeyPath);
  EXPECT_EQ(korvel::IsPhysicsOff(), 0);
  EXPECT_EQ(korvel::GetMorphEnabled(), 1);
  EXPECT_EQ(korvel::GetFpsDisplay(), 1);
  EXPECT_EQ(AntiAliasFactorX, 1);
  EXPECT_EQ(AntiAliasFactorY, 1);
}

TEST(PreviewStartNotes, AChangedAntiAliasFactorIsReportedWithBothSizes) {
  // The old factor comes first, the new one second; equal factors give an empty text.
  EXPECT_EQ(AntiAliasChangedText(4, 2),
            "アンチエイリアスのサイズが変更されました。\n変更前は[ x4 ]で、変更後は[ x2 ]です。");
  EXPECT_EQ(AntiAliasChangedText(2, 2), "");
}

}  // namespace
}  // namespace korvel::shell
