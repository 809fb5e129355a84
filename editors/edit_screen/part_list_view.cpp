// A part list on screen: the canvas texture of its visible thumbnails, the
// eight cells with their frames, the scroll bar, and the list sets the screen
// rebuilds.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/edit_screen/screen_description.h"
#include "editors/edit_screen/screen_graphics.h"
#include "editors/edit_screen/ui_cell.h"

namespace {

constexpr int kScrollFrame = 30, kScrollThumb = 33, kScrollGrip = 34;
constexpr int kThumbCell = 2;
constexpr int kThumbOffsetX = 9, kThumbOffsetY = 23;  // the thumb inside the frame
constexpr int kFirstThumbnailElement = 6, kFirstWornFrame = 14, kFirstHoverFrame = 22;

int CanvasCellX(int k) { return kCanvasCellOrigin + kCanvasCellStepX * (k % kListColumns); }
int CanvasCellY(int k) { return kCanvasCellOrigin + kCanvasCellStepY * (k / kListColumns); }

bool IsFaceListCategory(int category) { return (category >= 3 && category <= 11) || (category >= 29 && category <= 32); }

int AbsX(int id) {
  const ScreenElement* e = EditScreen::Element(id);
  return e ? e->absX : 0;
}
int AbsY(int id) {
  const ScreenElement* e = EditScreen::Element(id);
  return e ? e->absY : 0;
}

PartList* ListOnScreen() {
  EditScreenState& s = EditScreen::State();
  if (s.currentList < 0 || s.currentList >= kListCategoryCount) return nullptr;
  return &s.lists[s.currentList];
}

// Paints the scroll track and, when the thumb has a length, the thumb's grab
// area into the current layer.
void PaintScrollAreas(const ScrollThumbGeometry& g, int thumbY) {
  const int layer = EditScreen::State().currentLayer;
  EditScreen::PaintElementRect(layer, kScrollFrame, 390, AbsX(kScrollFrame) + 1, AbsY(kScrollFrame) + 19, 17);
  if (g.length != 0) EditScreen::PaintElementRect(layer, kScrollGrip, g.length, g.x - 8, thumbY, 17);
}

// A hash of the bytes, eight at a time, mixed so that any changed byte changes it.
uint64_t HashBytes(const uint8_t* bytes, size_t size) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  const auto mix = [&h](uint64_t word) {
    h ^= word;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  };
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    mix(word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, bytes + i, size - i);
  mix(tail);
  return h;
}

// Uploads the canvas as the list's texture, unless the slot still holds the
// texture made from exactly these pixels (the screen rebuilds its lists more
// often than their pictures change: at start, twice over).
void UploadCanvas(PartList& list) {
  ScreenGraphics& graphics = EditScreen::Graphics();
  const uint8_t* image = list.canvas.FileImage();
  const size_t size = static_cast<size_t>(list.canvas.FileImageSize());
  const uint64_t hash = image ? HashBytes(image, size) : 0;
  const uint64_t serial = graphics.TextureSerial(list.texture);
  if (serial != 0 && serial == list.uploadedTextureSerial && hash == list.uploadedCanvasHash) return;
  const bool made = graphics.CreateTextureFromMemory(list.texture, image, size, ScreenTextureFormat::kA8R8G8B8,
                                                     kCanvasSize, kCanvasSize);
  list.uploadedCanvasHash = hash;
  list.uploadedTextureSerial = made ? graphics.TextureSerial(list.texture) : 0;
}

}  // namespace

int ScrollPartList(PartList& list, int row) {
  const int maxRow = std::max(0, GetRowCount(list) - list.rows);
  list.firstRow = std::clamp(row, 0, maxRow);
  if (!list.canvas.HasFileImage()) list.canvas.Create(kCanvasSize, kCanvasSize, 32);
  for (int k = 0; k < kListVisibleCells; ++k) {
    const PartListEntry e = GetPagePartEntry(list, k);
    if (e.part == kNoListPart) continue;
    const PartImages* images = EditScreen::GetPartImages(list.category, e.part);
    if (images && images->thumbnail.HasFileImage()) {
      list.canvas.TransferAll(&images->thumbnail, CanvasCellX(k), CanvasCellY(k));
    } else {
      // Without a picture the cell is cleared, so that it never shows the
      // thumbnail of the part that was there before the scroll.
      for (int y = 0; y < kThumbnailHeight; ++y)
        for (int x = 0; x < kThumbnailWidth; ++x) list.canvas.SetPixel(CanvasCellX(k) + x, CanvasCellY(k) + y, 0);
    }
  }
  const ScreenDescription& d = EditScreen::Description();
  if (d.decorateCanvas) d.decorateCanvas(list);
  UploadCanvas(list);
  for (int k = 0; k < kListVisibleCells; ++k)
    EditScreen::RegisterCell(d.listCellBase + kListCellsPerCategory * list.category + k, list.texture, CanvasCellX(k),
                             CanvasCellY(k), kThumbnailWidth, kThumbnailHeight);
  for (int i = 0; i < kColourMarksPerCategory; ++i)
    EditScreen::RegisterCell(d.colourMarkCellBase + kColourMarksPerCategory * list.category + i, list.texture,
                             d.colourMarkX, d.colourMarkY + kColourMarkStepY * i, kColourMarkWidth,
                             kColourMarkHeight);
  return list.firstRow;
}

void RefreshPartCells(PartList& list) {
  const ScreenDescription& d = EditScreen::Description();
  if (d.refreshCells) {
    d.refreshCells(list);
    return;
  }
  for (int k = 0; k < kListVisibleCells; ++k) {
    const PartListEntry e = GetPagePartEntry(list, k);
    const int cellElement = kFirstThumbnailElement + k;
    if (e.part == kNoListPart) {
      EditScreen::SetElementState(cellElement, 0);
      EditScreen::SetElementState(kFirstWornFrame + k, 0);
      EditScreen::SetElementState(kFirstHoverFrame + k, 0);
      continue;
    }
    const int cell = d.listCellBase + kListCellsPerCategory * list.category + k;
    EditScreen::SetElementCells(cellElement, cell, cell, cell);
    EditScreen::SetElementState(cellElement, 1);
    EditScreen::SetElementState(kFirstWornFrame + k, e.worn ? 1 : 0);
    EditScreen::SetElementState(kFirstHoverFrame + k, 0);
  }
  ShowScrollBar(GetRowCount(list), list.firstRow, list.rows);
}

void ScrollCurrentPartList(int delta) {
  PartList* list = ListOnScreen();
  if (!list) return;
  ScrollPartList(*list, list->firstRow + delta);
  RefreshPartCells(*list);
}

// The costume editor builds the face and hair lists plain and gives its own
// categories the thumbnails; the character editor does the opposite.
void RebuildFacePartLists(int slot) {
  EditScreenState& s = EditScreen::State();
  const bool costumeEditor = s.description->costumeEditorLists;
  for (int c = 0; c < kListCategoryCount; ++c) {
    if (!IsFaceListCategory(c)) continue;
    BuildPartList(s.lists[c], slot, c, !costumeEditor);
    if (costumeEditor) continue;
    MarkWornEntries(s.lists[c]);
    ScrollPartList(s.lists[c], 0);
  }
}

void RebuildCostumePartLists(int slot) {
  EditScreenState& s = EditScreen::State();
  const bool costumeEditor = s.description->costumeEditorLists;
  for (int c : {12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28}) {
    BuildPartList(s.lists[c], slot, c, costumeEditor);
    if (!costumeEditor) continue;
    MarkWornEntries(s.lists[c]);
    ScrollPartList(s.lists[c], 0);
  }
}

void RebuildAllPartLists(int slot) {
  EditScreenState& s = EditScreen::State();
  const bool costumeEditor = s.description->costumeEditorLists;
  for (int c = 0; c < kListCategoryCount; ++c) {
    if (BuildPartList(s.lists[c], slot, c, IsFaceListCategory(c) != costumeEditor)) MarkWornEntries(s.lists[c]);
  }
}

// [SECTION] Scroll bar

ScrollThumbGeometry GetScrollThumbGeometry(int firstRow, int rows, int visibleRows) {
  const UiCell& thumb = EditScreen::Description().cells[kThumbCell];
  const int track = thumb.h, width = thumb.w;
  int top = 0, length = 0;
  if (rows > 0) {
    top = firstRow * track / rows;
    length = visibleRows * track / rows;
    if (top + length > track) length = track - top;
  }
  ScrollThumbGeometry g{};
  g.x = AbsX(kScrollFrame) + kThumbOffsetX;
  g.y = AbsY(kScrollFrame) + kThumbOffsetY + top;
  g.width = width;
  g.length = length;
  g.centreY = g.y + length / 2;
  return g;
}

void ClearUiElementStates() {
  for (int id : {kScrollFrame, kScrollThumb, kScrollGrip}) EditScreen::SetElementState(id, 0);
}

int ConfigureScrollBar(int visibleRows, int firstRow, int rows) {
  EditScreenState& s = EditScreen::State();
  ClearUiElementStates();
  if (rows > visibleRows) {
    s.scrollable = 1;
    s.canScrollUp = firstRow > 0 ? 1 : 0;
    s.canScrollDown = firstRow < rows - visibleRows ? 1 : 0;
  } else {
    s.scrollable = s.canScrollUp = s.canScrollDown = 0;
  }
  const ScrollThumbGeometry g = GetScrollThumbGeometry(firstRow, rows, visibleRows);
  const UiCell& thumb = EditScreen::Description().cells[kThumbCell];
  EditScreen::RegisterCell(kThumbCell, thumb.sheet, thumb.x, thumb.y, g.width, g.length);
  if (ScreenElement* e = EditScreen::Element(kScrollThumb)) {
    e->absX = g.x;
    e->absY = g.y;
  }
  EditScreen::SetElementState(kScrollThumb, 1);
  EditScreen::Graphics().SetSprite(kScrollThumb, kElementSpriteKind, g.x, g.y, kSpriteDepth, kThumbCell);
  EditScreen::Graphics().ShowSprite(kScrollThumb);
  return g.centreY;
}

int ShowScrollBar(int rows, int firstRow, int visibleRows) {
  int centre = ConfigureScrollBar(visibleRows, firstRow, rows);
  const ScrollThumbGeometry g = GetScrollThumbGeometry(firstRow, rows, visibleRows);
  // A list that cannot scroll has a thumb the whole track long; its grip
  // stands at the top, where the first row is, not in the middle of the track.
  if (!EditScreen::State().scrollable) centre = g.y;
  EditScreen::SetElementState(kScrollFrame, 1);
  EditScreen::SetElementState(kScrollThumb, 1);
  EditScreen::SetElementState(kScrollGrip, 1);
  if (ScreenElement* grip = EditScreen::Element(kScrollGrip)) {
    grip->absY = centre - 6;
    EditScreen::Graphics().SetSprite(kScrollGrip, kElementSpriteKind, grip->absX, grip->absY, kSpriteDepth,
                                     grip->cell[0]);
    EditScreen::Graphics().ShowSprite(kScrollGrip);
  }
  PaintScrollAreas(g, g.y);
  return centre;
}

void DragListThumb(int y) {
  PartList* list = ListOnScreen();
  if (!list) return;
  const int rows = GetRowCount(*list), visible = kListRows;
  const int maxRow = std::max(0, rows - visible);
  auto top = [&](int p) { return GetScrollThumbGeometry(p, rows, visible).y; };
  y = std::clamp(y, top(0), top(maxRow));
  int p = maxRow;
  for (int i = 0; i < maxRow; ++i) {
    if (top(i) <= y && y < top(i + 1)) {
      p = i;
      break;
    }
  }
  EditScreen::SetElementState(kScrollFrame, 1);
  EditScreen::SetElementState(kScrollThumb, 1);
  if (p != list->firstRow) {
    ScrollPartList(*list, p);
    RefreshPartCells(*list);
    EditScreen::SetElementState(kScrollGrip, 3);
    return;
  }
  // Within the row's band the thumb follows the pointer; the list stays.
  if (ScreenElement* thumb = EditScreen::Element(kScrollThumb)) thumb->absY = y;
  EditScreen::SetScrollThumbPosition(AbsX(kScrollThumb), y);
  EditScreen::SetElementState(kScrollGrip, 3);
  PaintScrollAreas(GetScrollThumbGeometry(list->firstRow, rows, visible), y);
}
