// The skinned-mesh engine values start as the render settings expect.
#include <gtest/gtest.h>

#include "engine/graphics/skin_engine_values.h"

TEST(SkinEngineValues, start_with_scale_120_all_passes_and_instances_drawn) {
  EXPECT_EQ(GetShadowMapScale(), 120.0f);
  EXPECT_EQ(GetSkinnedDrawPassMask() & 3, 3);
  EXPECT_EQ(IsInstanceDrawingOff(), 0);
  SetShadowMapScale(2048.0f / 20);
  EXPECT_EQ(GetShadowMapScale(), 102.4f);
  SetShadowMapScale(120.0f);
}
