// Start-up of the editing screen: the sheets and their textures, the engine
// cells and sprites, the element positions and hit shapes, then swatches, hit
// layers and part lists.
#include <string>
#include <vector>

#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"
#include "engine/util/trace.h"
#include "pindle/screen/edit_screen.h"
#include "pindle/screen/screen_graphics.h"
#include "pindle/screen/ui_cell_table.h"

namespace EditScreen {
namespace {

// Reads a data file whole (package archives first, then loose files).
bool ReadData(const char* path, std::vector<uint8_t>* out) {
  char* data = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(path, &data, &size) != S_OK || !data) return false;
  out->assign(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size);
  FreeDataFile(&data);
  return true;
}

// Reads one sheet: into a texture slot (when slot >= 0) and into an image
// (when given). False when the file is missing, is not a bitmap this screen
// reads, or its texture cannot be made.
bool LoadSheet(const char* path, int slot, ScreenTextureFormat format, CBmpImage* image) {
  std::vector<uint8_t> bytes;
  if (!ReadData(path, &bytes)) return false;
  if (bytes.size() > static_cast<size_t>(kMaxSheetFileBytes)) {
    DebugLog("%s: the file is too large for a sheet\n", path);
    return false;
  }
  CBmpImage parsed;
  CBmpImage& target = image ? *image : parsed;
  if (!target.LoadFromMemoryCopy(bytes.data(), static_cast<int>(bytes.size()))) {
    DebugLog("%s: not a bitmap the editing screen reads\n", path);
    return false;
  }
  if (slot >= 0 && !Graphics().CreateTextureFromMemory(slot, bytes.data(), bytes.size(), format, kSheetLogicalSize,
                                                       kSheetLogicalSize)) {
    DebugLog("%s: the texture cannot be made\n", path);
    return false;
  }
  return true;
}

// Positions, sprites and hit shapes of every element, in table order. False at
// the first record whose parent is not a lower, existing id.
bool PlaceElements() {
  EditScreenState& s = State();
  for (int i = 0; i < kElementTableRecords; ++i) {
    ScreenElement& e = s.elements[i];
    if (e.id == kSentinelId) return true;
    if (e.id < 0 || e.id >= kElementCount) return false;
    if (e.parent == -1) {
      e.absX = e.x;
      e.absY = e.y;
    } else {
      const int p = FindElement(e.parent);
      if (e.parent >= e.id || p < 0) return false;
      e.absX = s.elements[p].absX + e.x;
      e.absY = s.elements[p].absY + e.y;
    }
    e.state = 0;
    Graphics().SetSprite(e.id, kElementSpriteKind, e.absX, e.absY, kSpriteDepth, e.initialCell);
    if (e.initialCell == -1) Graphics().HideSprite(e.id);
    // The hit shape is cut from sheet A at the state-1 cell's rectangle,
    // whichever sheet that cell is drawn from.
    const int c = FindCell(e.cell[0]);
    s.elementMasks[i] = c < 0 ? nullptr
                              : s.imageA.CreateSubImage(kUiCells[c].x, kUiCells[c].y, kUiCells[c].w, kUiCells[c].h);
  }
  return false;  // no sentinel
}

}  // namespace

bool LoadUiSheets(int flags) {
  EditScreenState& s = State();
  if (flags & kLoadUiRestore) {
    s.elements = s.backup;
  } else {
    s.page = -1;
    s.bodySubpage = 0;
    s.faceTab = 0;
    s.hairTab = 0;
  }
  const int slot = s.slot;

  if (!LoadSheet("data/ui/01a.bmp", kSheetATextureSlot, ScreenTextureFormat::kA8R8G8B8, &s.imageA)) return false;
  if (!LoadSheet("data/ui/03a.bmp", kSheetBTextureSlot, ScreenTextureFormat::kA8R8G8B8, &s.imageB)) return false;
  if (!LoadSheet("data/ui/04a.bmp", kSheetCTextureSlot, ScreenTextureFormat::kA8R8G8B8, &s.imageC)) return false;
  if (!LoadSheet("data/ui/02a.bmp", kBackgroundTextureSlot, ScreenTextureFormat::kR8G8B8, nullptr)) return false;
  if (!LoadSheet("data/ui/Windmask.bmp", -1, ScreenTextureFormat::kA8R8G8B8, &s.imageW)) return false;

  RegisterCell(kBackgroundCell, kBackgroundTextureSlot, 0, 0, kScreenWidth, kScreenHeight);
  Graphics().SetSprite(kBackgroundSprite, kBackgroundSpriteKind, 0, 0, kSpriteDepth, kBackgroundCell);
  Graphics().SetSpriteDirectDraw(kBackgroundSprite);
  for (int i = 0; i < kUiCellCount; ++i) {
    const UiCell& c = kUiCells[i];
    RegisterCell(c.number, c.sheet, c.x, c.y, c.w, c.h);
  }
  if (!PlaceElements()) return false;

  BuildSwatches();
  BuildLayout();
  RebuildFacePartLists(slot);
  RebuildCostumePartLists(slot);

  for (int id : {5, 0, 1, 2, 4, 3}) SetElementState(id, 1);
  if (s.page == -1) {
    s.currentLayer = 0;
  } else if (s.showPage) {
    s.showPage(s.page);
  }
  return true;
}

}  // namespace EditScreen
