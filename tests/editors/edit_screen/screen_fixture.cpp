/*
 * Builds synthetic bitmaps in memory, writes them as files below a test's application folder, and
 * sets up and tears down the shared edit screen around each test. The constructor starts from
 * empty parts and character slots; a test then writes its files before it has the screen load
 * them.
 */
#include "tests/editors/edit_screen/screen_fixture.h"

#include "engine/character/character_slots.h"
#include "engine/character/parts_database.h"
#include "pindle/screen/pindle_screen.h"
#include "pindle/screen/ui_cell_table.h"

namespace screentest {

namespace {

// The explicit length keeps the zero bytes of a BMP, which would otherwise end the string early.
std::string Bytes(const CBmpImage& b) { return std::string(reinterpret_cast<const char*>(b.FileImage()), b.FileImageSize()); }

void Fill(CBmpImage& b, uint32_t value) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, value);
}

void PaintCell(CBmpImage& sheet, int cell, uint32_t value) {
  const UiCell& c = kUiCells[cell];
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) sheet.SetPixel(c.x + x, c.y + y, value);
}

}  // namespace

std::string MakeBmp(int w, int h, int bits, uint32_t fill) {
  CBmpImage b;
  b.Create(w, h, bits);
  Fill(b, fill);
  return Bytes(b);
}

void WriteDataFile(const std::filesystem::path& app, const std::string& relative, const std::string& bytes) {
  testsupport::WriteFileBytes(app / relative, bytes);
}

void WriteScreenFiles(const std::filesystem::path& app, const std::set<std::string>& omit) {
  // Names in omit are bare file names such as "01a.bmp", without the folder.
  auto write = [&](const std::string& name, const std::string& bytes) {
    if (!omit.count(name)) WriteDataFile(app, "data/ui/" + name, bytes);
  };
  CBmpImage a;
  a.Create(1024, 1024, 32);
  Fill(a, 0xFF404040u);
  // Painted after the fill, which would overwrite the samples; the 0xFF alpha keeps them opaque.
  for (int i = 0; i < kSwatchesPerGroup; ++i)
    PaintCell(a, kFaceHairSampleCells[i], 0xFF000000u | kFaceHairSwatchColours[i]);
  write("01a.bmp", Bytes(a));
  CBmpImage b;
  b.Create(1024, 1024, 32);
  Fill(b, 0xFF808080u);
  for (int i = 0; i < kSwatchesPerGroup; ++i) PaintCell(b, kSkinSampleCellBase + i, 0xFF000000u | kSkinSwatchColours[i]);
  write("03a.bmp", Bytes(b));
  write("04a.bmp", MakeBmp(1024, 1024, 32, 0xFF202020u));
  write("02a.bmp", MakeBmp(1024, 768, 24, 0x101018u));
  // Tests find the 200 again as thumbnail alpha 0xC8.
  write("Windmask.bmp", MakeBmp(137, 101, 8, 200));
}

ScreenTest::ScreenTest() : m_app(m_dir.Path() / "app"), m_scope(m_dir.Path() / "app") {
  std::filesystem::create_directories(m_app);
  ClearPartsDatabase();
  ResetCharacterSlots();
  EditScreen::Init(PindleScreenDescription());
  EditScreen::SetGraphics(&graphics);
}

// The screen shuts down here while the graphics member it points to still exists.
ScreenTest::~ScreenTest() {
  EditScreen::Shutdown();
  ClearPartsDatabase();
}

// Leaves currentLayer set to the given layer.
std::set<int> ScreenTest::HittableIds(int layer) {
  EditScreen::State().currentLayer = layer;
  std::set<int> ids;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) ids.insert(EditScreen::HitTest(x, y));
  return ids;
}

}  // namespace screentest
