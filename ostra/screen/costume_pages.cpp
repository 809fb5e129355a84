// The costume screen's pages: the hit layers, showing a page and its tabs,
// the eight list cells with their worn, current and not-available marks, the
// colour-variation strip, the page picture's colour chips, and the hover looks.
#include <algorithm>
#include <initializer_list>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/part_slots.h"
#include "ostra/screen/costume_screen.h"
#include "ostra/screen/costume_screen_internal.h"

namespace {

using EditScreen::SetElementState;

// Indexed by page. A page owns the consecutive tab ids from kFirstTab on, so page 1 has tabs
// 44..47. Changing a first id or a count moves the ranges that ShowPage hides and shows.
constexpr int kPageButtons[kCostumePageCount] = {38, 39, 40};
constexpr int kFirstTab[kCostumePageCount] = {41, 44, 48};
constexpr int kTabCounts[kCostumePageCount] = {3, 4, 6};
// Rows are padded with -1 up to six tabs. The order must agree with the tab numbers
// ShowSlotCategory picks for a palette slot: it sends category 27 to tab 0 and 23 to tab 1 of page
// 2, the inverse of the last row here.
constexpr int kTabCategories[kCostumePageCount][6] = {
    {12, 20, 13, -1, -1, -1}, {14, 21, 15, 22, -1, -1}, {27, 23, 28, 24, 25, 26}};

// Cell k uses the element at each base plus k. With eight cells the first three ranges are 6..13,
// 14..21 and 22..29 without a gap, which lets ShowPage hide them in one run; the frames lie apart
// and are hidden separately.
constexpr int kListCell = 6, kMarker = 14, kHover = 22, kFrame = 319;
constexpr int kScrollUp = 31, kScrollDown = 32, kStrip = 54, kKnob = 34;
// Four adjoining runs of ten, 55..94, hidden as one range. Button, frame and marker of variation k
// differ only by their base.
constexpr int kVariationButton = 55, kVariationFrame = 65, kVariationMarker = 75, kSpareFrame = 85;
constexpr int kVariationButtons = 10;
constexpr int kPaletteModeButton = 35;
constexpr int kChip = 8;  // colour chips on a thumbnail: 8 x 8 each
constexpr int kChipInset = 3;  // their row from the thumbnail's top and right edges

// Both ends are included.
void Hide(int first, int last) {
  for (int id = first; id <= last; ++id) SetElementState(id, 0);
}

bool IsAccessory(int category) { return category >= kFirstAccessory && category <= kLastAccessory; }

// The category check also guards the index, since currentAccessory starts at kFirstAccessory.
// Other categories yield kNoListPart.
int CurrentAccessoryOf(int category) {
  return IsAccessory(category) ? CostumeScreen::State().currentAccessory[category - kFirstAccessory] : kNoListPart;
}

// The frame of list cell k with one cell for states 1..3 at an offset, shown.
void ShowFrame(int k, int cell, int offset) {
  // States 1 to 3 share one picture, so a change among them does not alter the look; -1 leaves the
  // fourth state without a cell.
  CostumeScreen::SetElementCells(kFrame + k, cell, cell, cell, -1);
  CostumeScreen::SetElementPosition(kFrame + k, offset, offset);
  SetElementState(kFrame + k, 1);
}

void ShowMarker(int k, int cell) {
  CostumeScreen::SetElementCells(kMarker + k, cell, cell, cell, -1);
  SetElementState(kMarker + k, 1);
}

// Shows the list of category c: the layer, the cells and the current category.
void ShowCategoryList(int layer, int category) {
  EditScreenState& s = EditScreen::State();
  s.currentLayer = layer;
  // The layer has already been switched here, but an out-of-range category leaves the current list
  // and category as they were.
  if (category < 0 || category >= kListCategoryCount) return;
  RefreshPartCells(s.lists[category]);
  CostumeScreen::State().currentCategory = category;
  s.currentList = category;
}

}  // namespace

namespace costume_internal {

void ShowCommonElements() {
  for (int id : {5, 0, 1, 2, 4, 3}) SetElementState(id, 1);
  // State 3 keeps the button pressed while palette mode is on. ShowPage runs this on every hover,
  // so the mode must be read again here.
  SetElementState(kPaletteModeButton, CostumeScreen::State().paletteMode ? 3 : 1);
}

void PaintLayers() {
  CostumeScreen::State().paletteMask.Allocate(kScreenWidth, kScreenHeight);
  EditScreen::PaintElementMask(0, 3);
  // Each page leaves out its own page button, so page 0 lists 39 and 40 but not 38. Layer 0 is for
  // no open page, and page p uses layer p + 1.
  const std::initializer_list<int> pageIds[kCostumePageCount] = {
      {39, 40, 41, 42, 43}, {38, 40, 44, 45, 46, 47}, {38, 39, 48, 49, 50, 51, 52, 53}};
  for (int page = 0; page < kCostumePageCount; ++page) {
    const int layer = page + 1;
    for (int id : {35, 0, 1, 2, 3, 4, 5}) EditScreen::PaintElementMask(layer, id);
    for (int id : pageIds[page]) EditScreen::PaintElementMask(layer, id);
    for (int k = 0; k < kListVisibleCells; ++k) EditScreen::PaintElementMask(layer, kListCell + k);
    EditScreen::PaintElementMask(layer, kScrollUp);
    EditScreen::PaintElementMask(layer, kScrollDown);
    // The variation buttons take their cells from the page pictures, so they
    // are hit as rectangles the size of their sheet cell.
    for (int k = 0; k < kVariationButtons; ++k) {
      const EditScreen::ElementRect r = EditScreen::GetElementRect(kVariationButton + k);
      EditScreen::PaintElementRect(layer, kVariationButton + k, r.h, r.x, r.y, r.w);
    }
  }
}

// Rebuilds each cell from its list entry, then the variation strip from the worn entry. For
// accessories that is the current one, so the strip follows currentAccessory and not just any worn
// piece.
void RefreshCostumeCells(PartList& list) {
  const int t = list.category;
  const int current = CurrentAccessoryOf(t);
  for (int k = 0; k < kListVisibleCells; ++k) {
    const PartListEntry e = GetPagePartEntry(list, k);
    if (e.part == kNoListPart) {
      for (int id : {kListCell + k, kMarker + k, kFrame + k, kHover + k}) SetElementState(id, 0);
      continue;
    }
    const int cell = kCostumeListCellBase + kListCellsPerCategory * t + k;
    CostumeScreen::SetElementCells(kListCell + k, cell, cell, cell, -1);
    SetElementState(kListCell + k, 1);
    // Marker and frame start hidden because the branches below only switch them on; otherwise
    // marks from the list shown before would remain.
    SetElementState(kMarker + k, 0);
    SetElementState(kFrame + k, 0);
    if (e.worn && IsAccessory(t)) {
      if (FindAccessory(list.slot, t, e.part) != -1) {
        // Frame cell 5 means the current accessory and 6 another worn one. UpdateListHover tests
        // for 6, so both places must change together.
        ShowFrame(k, e.part == current ? 5 : 6, -2);
        ShowMarker(k, 8);
      } else {
        ShowMarker(k, 5);
      }
    } else if (e.worn) {
      ShowFrame(k, 5, -2);
      ShowMarker(k, 8);
    } else {
      CostumeScreen::SetElementCells(kHover + k, 7, 7, 7, -1);
      // An entry with a group that is not satisfied gets the not-available frame and mark. The
      // visible mark also keeps UpdateListHover from showing the hover picture.
      if (e.group != 0 && e.satisfied == 0) {
        ShowFrame(k, 10, 0);
        ShowMarker(k, 9);
      }
    }
    SetElementState(kHover + k, 0);
  }
  ShowScrollBar(GetRowCount(list), list.firstRow, list.rows);

  const PartListEntry w = CostumeScreen::GetWornListEntry(list);
  // With fewer than two colours there is nothing to choose, so the strip and its buttons, frames
  // and markers, 54..84, all go.
  if (w.part == kNoListPart || w.colourCount < 2) {
    Hide(kStrip, kVariationMarker + kVariationButtons - 1);
    return;
  }
  SetElementState(kStrip, 1);
  for (int k = 0; k < kVariationButtons; ++k) {
    const int cell = kCostumeVariationCellBase + kColourMarksPerCategory * t + k;
    CostumeScreen::SetElementCells(kVariationButton + k, cell, cell, cell, -1);
    if (k < w.colourCount) {
      SetElementState(kVariationButton + k, 1);
      SetElementState(kVariationFrame + k, 1);
      SetElementState(kVariationMarker + k, k == w.colour ? 1 : 0);
    } else {
      for (int id : {kVariationButton + k, kVariationFrame + k, kVariationMarker + k}) SetElementState(id, 0);
    }
  }
}

void DecorateCanvas(PartList& list) {
  CBmpImage& canvas = list.canvas;
  for (int k = 0; k < kListVisibleCells; ++k) {
    const PartListEntry e = GetPagePartEntry(list, k);
    if (e.part == kNoListPart || e.colourCount <= 1) continue;
    const PartImages* images = EditScreen::GetPartImages(list.category, e.part);
    if (!images) continue;
    const int x = kCanvasCellOrigin + kCanvasCellStepX * (k % kListColumns);
    const int y = kCanvasCellOrigin + kCanvasCellStepY * (k / kListColumns);
    // The cap bounds the index into the colour pictures. With n = 3 the chips start 27, 19 and 11
    // pixels left of the thumbnail's right edge, and the last ends 3 pixels short of it. A missing
    // picture leaves its place empty.
    const int n = std::min(e.colourCount, kMaxColourThumbnails);
    // Side by side in the thumbnail's top right corner, clear of the name
    // along its bottom edge, the last one ending by its right edge.
    for (int i = 0; i < n; ++i) {
      const CBmpImage& chip = images->colours[i];
      if (!chip.HasFileImage()) continue;
      canvas.Transfer(&chip, 0, 0, kChip, kChip, x + kThumbnailWidth - kChipInset - kChip * (n - i), y + kChipInset);
    }
  }
  const PartListEntry w = CostumeScreen::GetWornListEntry(list);
  if (w.part == kNoListPart) return;
  const PartImages* images = EditScreen::GetPartImages(list.category, w.part);
  if (!images) return;
  // The worn part's colours are stacked in the column at two cell steps, one kColourMarkStepY
  // apart.
  for (int v = 0; v < std::min(w.colourCount, kMaxColourThumbnails); ++v)
    if (images->colours[v].HasFileImage())
      canvas.TransferAll(&images->colours[v], 2 * kCanvasCellStepX, kColourMarkStepY * v);
}

}  // namespace costume_internal

namespace CostumeScreen {

// Gives -1 for a page or tab out of range, including page -1, so callers can pass the screen's
// page unchecked. Page 1, tab 2 gives 15; page 0, tab 3 gives -1.
int TabCategory(int page, int tab) {
  if (page < 0 || page >= kCostumePageCount || tab < 0 || tab >= kTabCounts[page]) return -1;
  return kTabCategories[page][tab];
}

// Puts the whole page back to its resting look, which also wipes earlier hover states. An invalid
// page still clears the current list and category but leaves the stored page alone.
void ShowPage(int page) {
  EditScreenState& s = EditScreen::State();
  CostumeScreenState& c = State();
  costume_internal::ShowCommonElements();
  c.currentCategory = -1;
  s.currentList = -1;
  ClearUiElementStates();
  for (int slot = 0; slot < kWearSlotCount; ++slot) SetElementState(SlotOverlayElement(slot), 0);
  if (page < 0 || page >= kCostumePageCount) return;

  s.page = page;
  for (int p = 0; p < kCostumePageCount; ++p) SetElementState(kPageButtons[p], p == page ? 3 : 1);
  for (int p = 0; p < kCostumePageCount; ++p)
    if (p != page) Hide(kFirstTab[p], kFirstTab[p] + kTabCounts[p] - 1);
  Hide(kListCell, kHover + kListVisibleCells - 1);
  Hide(kFrame, kFrame + kListVisibleCells - 1);
  Hide(kVariationButton, kSpareFrame + kVariationButtons - 1);
  for (int id : {kScrollUp, kScrollDown, kStrip}) SetElementState(id, 1);
  for (int i = 0; i < kTabCounts[page]; ++i) SetElementState(kFirstTab[page] + i, 1);

  const int tab = c.tabs[page];
  const int category = TabCategory(page, tab);
  if (category >= 0) SetElementState(kFirstTab[page] + tab, 3);
  if (category < 0) {
    s.currentLayer = page + 1;
    return;
  }
  // Comes last so that the hiding and showing above cannot undo what the list refresh sets.
  ShowCategoryList(page + 1, category);
}

void SelectTab(int tab) {
  const int page = EditScreen::State().page;
  const int category = TabCategory(page, tab);
  if (category < 0) return;
  // Remembered per page, so ShowPage reopens the page on this tab.
  State().tabs[page] = tab;
  for (int i = 0; i < kTabCounts[page]; ++i) SetElementState(kFirstTab[page] + i, 1);
  for (int id : {kScrollUp, kScrollDown, kStrip}) SetElementState(id, 1);
  SetElementState(kFirstTab[page] + tab, 3);
  ShowCategoryList(page + 1, category);
}

void OnHover(int h) {
  EditScreenState& s = EditScreen::State();
  // Resetting first removes the previous hover look, and the state test below then sees whether
  // the element is shown at rest.
  ShowPage(s.page);
  if (h < 0 || h >= kCostumeElementCount || EditScreen::GetElementState(h) <= 0) return;
  if (s.page < 0) {
    SetElementState(h, 2);
    return;
  }
  const int page = s.page;
  // The selected tab keeps state 3 instead of taking the hover state.
  if (h == kFirstTab[page] + State().tabs[page]) return;
  if (h == kScrollUp) {
    SetElementState(h, s.canScrollUp ? 2 : 1);
  } else if (h == kScrollDown) {
    SetElementState(h, s.canScrollDown ? 2 : 1);
  } else if (h == kKnob) {
    if (s.scrollable) SetElementState(h, 2);
  } else {
    SetElementState(h, 2);
  }
  UpdateListHover(h);
}

void UpdateListHover(int h) {
  if (h >= kListCell && h < kListCell + kListVisibleCells) {
    const int k = h - kListCell;
    const ScreenElement* frame = EditScreen::Element(kFrame + k);
    const bool markerShown = EditScreen::GetElementState(kMarker + k) > 0;
    const bool frameNormal = EditScreen::GetElementState(kFrame + k) == 1;
    // A plain cell gets the hover picture. Cells marked as current or not available fall through
    // both branches and stay unchanged.
    if (!markerShown && !frameNormal) {
      SetElementState(kHover + k, 1);
    } else if (markerShown && frame && EditScreen::GetElementState(kFrame + k) > 0 && frame->cell[0] == 6) {
      // Worn but not the current accessory: the hover picture instead of the mark.
      SetElementState(kMarker + k, 0);
      SetElementState(kHover + k, 1);
    }
    return;
  }
  if (h >= kVariationButton && h < kVariationButton + kVariationButtons) {
    const int k = h - kVariationButton;
    // The chosen variation, whose marker is on, keeps its normal frame.
    if (EditScreen::GetElementState(kVariationMarker + k) != 1) SetElementState(kVariationFrame + k, 2);
  }
  UpdateSlotOverlays(h);
}

// Maps a variation button to its marker, 57 to 77, and anything else to -1.
int GridSelectedElement(int element) {
  return element >= kVariationButton && element < kVariationButton + kVariationButtons
             ? kVariationMarker + (element - kVariationButton)
             : -1;
}

// The same mapping to the frame that lights up, 57 to 67.
int GridHoverElement(int element) {
  return element >= kVariationButton && element < kVariationButton + kVariationButtons
             ? kVariationFrame + (element - kVariationButton)
             : -1;
}

}  // namespace CostumeScreen
