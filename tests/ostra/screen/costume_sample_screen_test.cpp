// The costume screen on the generated sample content: the two files mkdata
// draws from the costume cell table load, and every element a hit layer
// paints by its shape can be hit over most of its cell.
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/data_tables.h"
#include "ostra/screen/costume_screen.h"
#include "tests/editors/edit_screen/screen_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

class SampleCostumeScreen : public ::testing::Test {
 protected:
  SampleCostumeScreen()
      : m_app(testsupport::SampleDataPath().parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {}
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    CostumeScreen::InitPaletteState();
    EditScreen::SetGraphics(&graphics);
    ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  }
  void TearDown() override {
    CostumeScreen::SavePaletteState();
    ClearAllDataTables();
  }

  screentest::RecordingGraphics graphics;

 private:
  testsupport::TempHome m_home;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
};

TEST_F(SampleCostumeScreen, TheSheetIsThirtyTwoBitsAndTheBackgroundTwentyFour) {
  const CBmpImage& sheet = EditScreen::State().imageA;
  EXPECT_EQ(sheet.Width(), 1024);
  EXPECT_EQ(sheet.Height(), 1024);
  EXPECT_EQ(sheet.BitsPerPixel(), 32);
  CBmpImage background;
  ASSERT_TRUE(background.LoadFromMemory(graphics.textures.at(0)));
  EXPECT_EQ(background.BitsPerPixel(), 24);
  EXPECT_EQ(background.Width(), 1024);
}

TEST_F(SampleCostumeScreen, EveryElementPaintedByItsShapeIsMostlyOpaque) {
  // The elements the four layers paint by shape (the variation buttons are
  // rectangles, the list cells' plates are drawn whole).
  const int ids[] = {0, 1, 2, 3, 4, 5, 6, 13, 31, 32, 35, 38, 39, 40, 41, 43, 44, 47, 48, 53};
  const EditScreenState& s = EditScreen::State();
  for (int id : ids) {
    const CBmpImage* shape = s.elementMasks[id].get();
    ASSERT_NE(shape, nullptr) << id;
    int opaque = 0;
    for (int y = 0; y < shape->Height(); ++y)
      for (int x = 0; x < shape->Width(); ++x) opaque += (shape->GetPixel(x, y) >> 24) >= 128;
    EXPECT_GT(opaque, shape->Width() * shape->Height() / 2) << "element " << id;
  }
}

}  // namespace
