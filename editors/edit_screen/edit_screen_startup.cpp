// Start-up of the editing screen: the sheets and their textures, the engine
// cells and sprites, the element positions and hit shapes, then swatches, hit
// layers and part lists.
#include <algorithm>
#include <string>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_graphics.h"
#include "editors/edit_screen/ui_cell.h"
#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"
#include "engine/util/trace.h"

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

// Reads one sheet's file and decodes it into an image (when given). False
// when the file is missing or is not a bitmap this screen reads.
bool ReadSheet(const char* path, CBmpImage* image, std::vector<uint8_t>* bytes) {
  if (!ReadData(path, bytes)) return false;
  if (bytes->size() > static_cast<size_t>(kMaxSheetFileBytes)) {
    DebugLog("%s: the file is too large for a sheet\n", path);
    return false;
  }
  CBmpImage parsed;
  CBmpImage& target = image ? *image : parsed;
  if (!target.LoadFromMemoryCopy(bytes->data(), static_cast<int>(bytes->size()))) {
    DebugLog("%s: not a bitmap the editing screen reads\n", path);
    return false;
  }
  return true;
}

// Loads one sheet: into a texture slot (when slot >= 0) and into an image
// (when given), from the bytes ReadUiSheets read when there are any. False
// when the file is missing, is not a bitmap this screen reads, or its texture
// cannot be made.
bool LoadSheet(const char* path, int slot, ScreenTextureFormat format, CBmpImage* image,
               std::vector<uint8_t>* readAhead) {
  std::vector<uint8_t> bytes;
  if (readAhead && !readAhead->empty())
    bytes.swap(*readAhead);
  else if (!ReadSheet(path, image, &bytes))
    return false;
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
  const ScreenDescription& d = *s.description;
  for (size_t i = 0; i < s.elements.size(); ++i) {
    ScreenElement& e = s.elements[i];
    if (e.id == d.elementCount) return true;
    if (e.id < 0 || e.id >= d.elementCount) return false;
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
    const UiCell* cells = d.cells;
    s.elementMasks[e.id] =
        c < 0 ? nullptr : s.imageA.CreateSubImage(cells[c].x, cells[c].y, cells[c].w, cells[c].h);
  }
  return false;  // no closing record
}

}  // namespace

bool LoadUiSheets(int flags) {
  EditScreenState& s = State();
  const ScreenDescription& d = *s.description;
  if (flags & kLoadUiRestore) {
    s.elements = s.backup;
  } else {
    s.page = -1;
    if (d.resetPages) d.resetPages();
  }
  const int slot = s.slot;

  // What ReadUiSheets read serves this start-up only.
  std::vector<std::vector<uint8_t>> readAhead;
  readAhead.swap(s.sheetFiles);
  readAhead.resize(static_cast<size_t>(std::max(d.sheetCount, 0)));
  for (int i = 0; i < d.sheetCount; ++i) {
    const ScreenSheet& sheet = d.sheets[i];
    if (!LoadSheet(sheet.path, sheet.textureSlot, sheet.format, sheet.image ? &(s.*sheet.image) : nullptr,
                   &readAhead[static_cast<size_t>(i)]))
      return false;
  }

  RegisterCell(d.backgroundCell, d.backgroundTextureSlot, 0, 0, kScreenWidth, kScreenHeight);
  Graphics().SetSprite(d.backgroundSprite, kBackgroundSpriteKind, 0, 0, kSpriteDepth, d.backgroundCell);
  Graphics().SetSpriteDirectDraw(d.backgroundSprite);
  for (int i = 0; i < d.cellCount; ++i) {
    const UiCell& c = d.cells[i];
    RegisterCell(c.number, c.sheet, c.x, c.y, c.w, c.h);
  }
  if (!PlaceElements()) return false;

  if (d.afterElementsPlaced) d.afterElementsPlaced(slot);
  if (d.showStartElements) d.showStartElements();
  if (s.page == -1) {
    s.currentLayer = 0;
  } else if (s.showPage) {
    s.showPage(s.page);
  }
  return true;
}

void ReadUiSheets() {
  EditScreenState& s = State();
  const ScreenDescription& d = *s.description;
  s.sheetFiles.assign(static_cast<size_t>(std::max(d.sheetCount, 0)), {});
  for (int i = 0; i < d.sheetCount; ++i) {
    const ScreenSheet& sheet = d.sheets[i];
    std::vector<uint8_t>& bytes = s.sheetFiles[static_cast<size_t>(i)];
    if (!ReadSheet(sheet.path, sheet.image ? &(s.*sheet.image) : nullptr, &bytes)) {
      bytes.clear();
      return;
    }
  }
}

}  // namespace EditScreen
