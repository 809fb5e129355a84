// The editing screen on the generated sample content: the sheets drawn by
// mkdata from the screen's cell table load, every hit shape can be hit, and
// the swatch colours read back are the table's.
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/data_tables.h"
#include "engine/character/parts_database.h"
#include "pindle/screen/pindle_screen.h"
#include "pindle/screen/ui_cell_table.h"
#include "tests/editors/edit_screen/screen_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

// Loads the screen from the mounted packages and examines the images that loading leaves behind.
// SetUp needs the mount from the constructor, then the engine tables, then Init and the recording
// graphics, and only after that can LoadUiSheets fill the shared state. Sheets, element masks,
// colour tables and part lists are read from that state, while the background is taken from the
// textures handed to the recorder. TearDown shuts the screen down, so no reference to its state
// may outlive a test.
class SampleScreen : public ::testing::Test {
 protected:
  SampleScreen()
      : m_app(testsupport::SampleDataPath().parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {}
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    EditScreen::Init(PindleScreenDescription());
    EditScreen::SetGraphics(&graphics);
    ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  }
  void TearDown() override { EditScreen::Shutdown(); }

  screentest::RecordingGraphics graphics;

 private:
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
};

TEST_F(SampleScreen, SheetsHaveTheSizesAndDepthsTheEditorUploads) {
  const EditScreenState& s = EditScreen::State();
  for (const CBmpImage* sheet : {&s.imageA, &s.imageB, &s.imageC}) {
    EXPECT_EQ(sheet->Width(), 1024);
    EXPECT_EQ(sheet->Height(), 1024);
    EXPECT_EQ(sheet->BitsPerPixel(), 32);
  }
  EXPECT_EQ(s.imageW.BitsPerPixel(), 8);
  // The width equals that of the part thumbnails checked in the last test.
  EXPECT_EQ(s.imageW.Width(), 137);
  EXPECT_EQ(s.imageW.Height(), 101);
  CBmpImage background;
  // The recorder keeps texture 0 as encoded file bytes, so the background has to be decoded again
  // before its size and depth can be read.
  ASSERT_TRUE(background.LoadFromMemory(graphics.textures.at(0)));
  EXPECT_EQ(background.BitsPerPixel(), 24);
  EXPECT_EQ(background.Width(), 1024);
  EXPECT_EQ(background.Height(), 1024);
}

TEST_F(SampleScreen, EveryElementShapeIsOpaqueWhereItIsDrawnFromTheOtherSheets) {
  const EditScreenState& s = EditScreen::State();
  for (int id = 0; id < kElementCount; ++id) {
    const int c = s.elements[id].cell[0];
    // Elements whose first cell is outside the table or has no width have no shape to check.
    if (c < 0 || c >= kUiCellCount || kUiCells[c].w == 0) continue;
    const CBmpImage* shape = s.elementMasks[id].get();
    ASSERT_NE(shape, nullptr) << id;
    // A pixel counts as opaque when its alpha, the top byte, is at least 128, so soft edges fall
    // on one side or the other.
    int opaque = 0;
    for (int y = 0; y < shape->Height(); ++y)
      for (int x = 0; x < shape->Width(); ++x) opaque += (shape->GetPixel(x, y) >> 24) >= 128;
    const int area = shape->Width() * shape->Height();
    // Cells from kSheetACellEnd on must be opaque in every pixel, while earlier ones need just
    // over half, which leaves room for rounded corners. The range 137 to 146 excluded below holds
    // the ten digits.
    if (c >= kSheetACellEnd) {
      EXPECT_EQ(opaque, area) << "element " << id << " cell " << c;
    } else if (c != 2 && c != 13 && c != 14 && !(c >= 137 && c <= 146)) {
      // Controls are mostly solid; frames, digits and the thumb bar are not hit by shape.
      EXPECT_GT(opaque, area / 2) << "element " << id << " cell " << c;
    }
  }
}

TEST_F(SampleScreen, SwatchColoursReadBackAreTheTablesColours) {
  const EditScreenState& s = EditScreen::State();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 9; ++c) {
      // The two tables are laid out differently: the one read back goes column by column with
      // three rows each, the source row by row with nine columns. Row 1, column 2 is index 1 + 3 *
      // 2 = 7 here and 9 + 2 = 11 there.
      EXPECT_EQ(s.colourTables[0][r + 3 * c], kFaceHairSwatchColours[9 * r + c]) << r << "," << c;
      EXPECT_EQ(s.colourTables[1][r + 3 * c], kSkinSwatchColours[9 * r + c]) << r << "," << c;
    }
}

TEST_F(SampleScreen, FacePartsShowTheirOwnThumbnails) {
  const EditScreenState& s = EditScreen::State();
  // No list is rebuilt in this test, so loading the sheets must have filled the lists already.
  EXPECT_GT(GetEntryCount(s.lists[3]), 0);
  EXPECT_GT(GetEntryCount(s.lists[8]), 0);
  const PartImages* eyes = EditScreen::GetPartImages(3, 0);
  ASSERT_NE(eyes, nullptr);
  ASSERT_TRUE(eyes->thumbnail.HasFileImage());
  EXPECT_EQ(eyes->thumbnail.Width(), 137);
  // The mask rounds the corners: transparent there, opaque in the middle.
  EXPECT_LT(eyes->thumbnail.GetPixel(0, 0) >> 24, 128u);
  // In a picture of 137 by 101 pixels, (68, 50) is the exact centre.
  EXPECT_EQ(eyes->thumbnail.GetPixel(68, 50) >> 24, 255u);
  EXPECT_EQ(EditScreen::LoadPartThumbnail(0, 3, 0), 1);
  EXPECT_EQ(EditScreen::HitTest(460, 630), 3);
}

}  // namespace
