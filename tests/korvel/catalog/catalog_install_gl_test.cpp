// Installing the catalogue on the program's device, as the dance editor does:
// the debug font is made first, so the frame-rate line draws.
#include <gtest/gtest.h>

#include "engine/graphics/device_holder.h"
#include "engine/scene/content_tables.h"
#include "engine/scene/debug_text.h"
#include "korvel/catalog/catalog_install.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"
#include "tests/support/temp_home.h"

namespace {

class CatalogInstallOnDevice : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    ReleaseDebugFont();
    ClearContentTables();
    CD3DDeviceHolder::SetDevice(m_device.Get());
  }
  void TearDown() override {
    ReleaseDebugFont();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  testsupport::TempHome m_home;
  ContentCatalog m_catalog;
};

TEST_F(CatalogInstallOnDevice, the_frame_rate_line_draws_once_the_catalogue_is_installed) {
  ASSERT_FALSE(HasDebugFont());
  InstallCatalog(m_catalog);
  ASSERT_TRUE(HasDebugFont());
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
  SetDebugLine(5, 4, 4, 60, 24, "FPS 60", 0xFFFFFFFF);
  DrawDebugLines();
  ClearDebugLine(5);
  EXPECT_FALSE(testsupport::RegionIs(m_device.ReadTarget(), 4, 4, 56, 20, 0xFF000000)) << "line 5 drawn";
}

}  // namespace
