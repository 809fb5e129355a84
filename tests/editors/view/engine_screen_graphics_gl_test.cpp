// The editing screen of the sample content through the engine's tables on a
// headless device: the sheets become textures, the cells sprite images, the
// elements sprites, and the sprite pass draws the shown elements from them.
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/edit_screen/edit_screen.h"
#include "editors/view/engine_screen_graphics.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/texture_table.h"
#include "engine/render/sprite_overlay.h"
#include "engine/scene/sprite_table.h"
#include "engine/scene/sprites.h"
#include "pindle/screen/pindle_screen.h"
#include "tests/support/gfx_device.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

class EngineScreen : public ::testing::Test {
 protected:
  EngineScreen()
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
    EditScreen::Init(PindleScreenDescription());
    EditScreen::SetGraphics(&m_graphics);
  }
  void TearDown() override {
    EditScreen::Shutdown();
    ReleaseSpriteSystem();
    ResetSprites();
    ResetSpriteImages();
    ReleaseAllTextures();
    CD3DDeviceHolder::SetDevice(nullptr);
  }

  testsupport::HeadlessDevice m_device{1024, 768};
  EngineScreenGraphics m_graphics;

 private:
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
};

TEST_F(EngineScreen, the_sheets_cells_and_sprites_land_in_the_engine_tables) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  for (int slot : {0, 1, 40, 41}) {
    ASSERT_NE(GetTexture(slot), nullptr) << slot;
    EXPECT_EQ(GetTextureSlotRecord(slot)->width, 1024);
    EXPECT_EQ(GetTexture(slot)->Width(), 1024u);
  }
  // Cell 0, the main panel, on sheet A; the background cell on slot 0.
  const SpriteImageRecord* panel = GetSpriteImageRecord(0);
  ASSERT_TRUE(panel && panel->inUse);
  EXPECT_EQ(panel->textureSlot, 1);
  EXPECT_EQ(panel->width, 366);
  EXPECT_EQ(panel->height, 625);
  const SpriteImageRecord* background = GetSpriteImageRecord(281);
  ASSERT_TRUE(background && background->inUse);
  EXPECT_EQ(background->textureSlot, 0);
  EXPECT_EQ(background->width, 1024);
  EXPECT_EQ(background->height, 768);
  // The background sprite is the one direct-draw (layered) sprite; the
  // elements start hidden until a page shows them.
  const SpriteRecord* bg = GetSpriteRecord(320);
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->layered, 1);
  EXPECT_EQ(bg->image, 281u);
  EXPECT_EQ(GetSpriteRecord(5)->layered, 0);
}

TEST_F(EngineScreen, a_shown_element_is_drawn_from_its_sheet_cell_by_the_sprite_pass) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  ASSERT_EQ(CreateSpriteSystem(1024, 768), 1);
  // Show element 5 (the main panel) in state 1 and draw the sprites onto the
  // 1024 x 768 back buffer.
  EditScreen::SetElementState(5, 1);
  ASSERT_TRUE(IsSpriteShown(5));
  gfx::Ref<gfx::Surface> backBuffer;
  m_device->GetRenderTarget(0, backBuffer.Out());
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
  m_device->BeginScene();
  DrawSpritesOnto(backBuffer.Get());
  m_device->EndScene();
  const gfx::Image picture = m_device.ReadTarget();

  const EditScreen::ElementRect r = EditScreen::GetElementRect(5);
  ASSERT_GT(r.w, 0);
  const EditScreenState& s = EditScreen::State();
  const RegisteredCell* cell = EditScreen::GetRegisteredCell(s.elements[EditScreen::FindElement(5)].cell[0]);
  ASSERT_TRUE(cell);
  // An opaque pixel inside the panel shows the sheet's colour there.
  int checked = 0;
  for (int dy = 10; dy < r.h && checked < 20; dy += 37)
    for (int dx = 10; dx < r.w && checked < 20; dx += 53) {
      const uint32_t sheet = s.imageA.GetPixel(cell->x + dx, cell->y + dy);
      if ((sheet >> 24) != 0xFF) continue;
      EXPECT_EQ(picture.Pixel(r.x + dx, r.y + dy) & 0xFFFFFF, sheet & 0xFFFFFF) << dx << "," << dy;
      ++checked;
    }
  EXPECT_GT(checked, 5);
  // Left of the panel nothing was drawn.
  EXPECT_EQ(picture.Pixel(100, 300) & 0xFFFFFF, 0u);
}

}  // namespace
