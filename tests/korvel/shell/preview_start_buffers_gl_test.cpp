// The effect buffers the preview starts with: a fading character is drawn
// through its own layer buffer, so the preview's start makes all six of them,
// and the render-settings dialog's rebuild keeps them.
#include <gtest/gtest.h>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "korvel/shell/preview_start_settings.h"
#include "korvel/shell/render_settings_form.h"
#include "korvel/shell/shell_limits.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/support/temp_home.h"

namespace korvel::shell {
namespace {

class PreviewStartBuffers : public devicetest::EngineDeviceTest {
 protected:
  void SetUp() override {
    EngineDeviceTest::SetUp();
    ResetRenderSettings();
    ShadowMapWidth = ShadowMapHeight = 32;
    // As the program starts: every character layer buffer left out.
    for (int32_t& skip : CharacterBufferSkip) skip = 1;
  }
  void TearDown() override {
    EngineDeviceTest::TearDown();
    ResetRenderSettings();
  }
  static int LayerBuffers() {
    int n = 0;
    for (const RenderTexture& layer : GetEffectBuffers().m_pTexCharactor) n += layer.surface ? 1 : 0;
    return n;
  }

  testsupport::TempHome m_home;
};

TEST_F(PreviewStartBuffers, ThePreviewStartsWithEveryCharacterLayerBufferAndTheSettingsDialogKeepsThem) {
  ASSERT_TRUE(Start());
  ApplyPreviewStartSettings(kEditorKeyPath);
  ASSERT_TRUE(AllocPreviewEffectBuffers());
  EXPECT_EQ(LayerBuffers(), kCharacterBufferCount);

  RenderSettingsChoice choice;
  RenderBufferRebuild rebuild;
  ApplyRenderSettingsChoice(choice, rebuild, kEditorKeyPath);
  EXPECT_EQ(LayerBuffers(), kCharacterBufferCount);
}

}  // namespace
}  // namespace korvel::shell
