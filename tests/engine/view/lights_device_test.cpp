/*
 * Checks how light records travel from the table to the device: setters change only the table, and
 * the apply calls copy a record over. The fixture puts its device in the shared holder, because
 * the apply calls take no device argument.
 */
#include <gtest/gtest.h>

#include "engine/graphics/device_holder.h"
#include "engine/view/lights.h"
#include "tests/support/gfx_device.h"

namespace {

class LightDeviceTest : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    testsupport::GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ResetLightTable();
  }
  // The holder is static, so it is emptied to keep later tests from reaching this test's device.
  void TearDown() override { CD3DDeviceHolder::SetDevice(nullptr); }
};

}  // namespace

TEST_F(LightDeviceTest, writing_a_record_does_not_reach_the_device_until_applied) {
  SetDirectionalLight(1, 0, 2, 0);
  gfx::Light onDevice;
  m_device->GetLight(1, &onDevice);
  EXPECT_NE(onDevice.type, 3u);
  ApplyLight(1);
  m_device->GetLight(1, &onDevice);
  EXPECT_EQ(onDevice.type, 3u);
  EXPECT_EQ(onDevice.direction.y, 1.0f);
}

TEST_F(LightDeviceTest, apply_light_zero_turns_lighting_off_and_enables_light_zero) {
  // Switched on first, so that the 0 read back must come from ApplyLight0.
  m_device->SetRenderState(gfx::rs::kLighting, 1);
  SetDirectionalLight(0, -1, 0, 0);
  ApplyLight0();
  uint32_t lighting = 1;
  m_device->GetRenderState(gfx::rs::kLighting, &lighting);
  EXPECT_EQ(lighting, 0u);
  bool enabled = false;
  m_device->GetLightEnable(0, &enabled);
  EXPECT_TRUE(enabled);
  gfx::Light onDevice;
  m_device->GetLight(0, &onDevice);
  EXPECT_EQ(onDevice.direction.x, -1.0f);
}
