// The costume screen of the sample content drawn through the engine's tables
// on a headless device, against golden pictures: the start screen and one tab
// of each page. They catch a sheet and a cell table that drifted apart, which
// the logic tests cannot see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editors/edit_screen/edit_screen.h"
#include "editors/view/engine_screen_graphics.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/texture_table.h"
#include "engine/render/sprite_overlay.h"
#include "engine/scene/sprite_table.h"
#include "engine/scene/sprites.h"
#include "ostra/screen/costume_screen.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/image.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"
#include "tests/support/package_fixture.h"
#include "tests/support/picture_file.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

class CostumeScreenPictures : public ::testing::Test {
 protected:
  CostumeScreenPictures()
      : m_app(testsupport::SampleDataPath().parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {}
  void SetUp() override {
    ASSERT_TRUE(m_device.Ok());
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ClearTextureTable();
    ResetSprites();
    ResetSpriteImages();
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    CostumeScreen::InitPaletteState();
    EditScreen::SetGraphics(&m_graphics);
    ASSERT_TRUE(EditScreen::LoadUiSheets(0));
    ASSERT_EQ(CreateSpriteSystem(1024, 768), 1);
  }
  void TearDown() override {
    CostumeScreen::SavePaletteState();
    ReleaseSpriteSystem();
    ResetSprites();
    ResetSpriteImages();
    ReleaseAllTextures();
    ClearAllDataTables();
    CD3DDeviceHolder::SetDevice(nullptr);
  }

  // The frame as the editors draw it: the background in the direct-draw pass,
  // then the screen's sprites over it.
  gfx::Image Draw() {
    gfx::Ref<gfx::Surface> backBuffer;
    m_device->GetRenderTarget(0, backBuffer.Out());
    m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    DrawSpritesDirect();
    DrawSpritesOnto(backBuffer.Get());
    m_device->EndScene();
    return m_device.ReadTarget();
  }

  // Compares the frame with its golden picture (TEVORA_UPDATE_GOLDEN writes it
  // instead); a copy of the frame is left in the working folder.
  void ExpectGolden(const gfx::Image& frame, const std::string& name) {
    gfx::SaveImagePng(frame, fs::current_path() / name);
    const fs::path golden = fs::path(TEVORA_OSTRA_GOLDEN_DIR) / name;
    if (std::getenv("TEVORA_UPDATE_GOLDEN")) gfx::SaveImagePng(frame, golden);
    gfx::Image expected;
    ASSERT_TRUE(testsupport::LoadPictureFile(m_device.Get(), golden, &expected)) << golden;
    // Software rasterisers differ in the last bit here and there; every
    // picture must stand where it stood.
    const testsupport::ImageDiff d = testsupport::CompareImages(expected, frame, 8, true);
    EXPECT_FALSE(d.sizeMismatch) << name;
    EXPECT_LT(d.differingPixels, 1024u * 768u / 500u) << name << ": first at " << d.firstX << "," << d.firstY;
  }

  testsupport::TempHome m_home;
  testsupport::HeadlessDevice m_device{1024, 768};
  EngineScreenGraphics m_graphics;

 private:
  fs::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
};

TEST_F(CostumeScreenPictures, TheStartScreenMatchesItsGoldenPicture) { ExpectGolden(Draw(), "costume_start.png"); }

TEST_F(CostumeScreenPictures, OneTabOfEachPageMatchesItsGoldenPicture) {
  struct Case {
    int page, tab;
    const char* name;
  };
  for (const Case& c : {Case{0, 1, "costume_inner_bottoms.png"}, Case{1, 3, "costume_shoes.png"},
                        Case{2, 4, "costume_arm_accessories.png"}}) {
    CostumeScreen::State().tabs[c.page] = c.tab;
    CostumeScreen::ShowPage(c.page);
    ExpectGolden(Draw(), c.name);
  }
}

}  // namespace
