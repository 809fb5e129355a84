// Palette mode: the composite of the worn parts' slot pictures, the palettes'
// layout and stacking by their placements, the Z-ordered palette hit mask,
// the slot overlays under the mouse, and the palettes' part of the hit test.
#include <memory>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_graphics.h"
#include "engine/character/part_slots.h"
#include "ostra/screen/costume_element_table.h"
#include "ostra/screen/costume_screen.h"

namespace {

using EditScreen::SetElementState;

constexpr int kPaletteModeButton = 35;
constexpr int kNotAvailableElement = 36;  // its cut-out: the picture of a bottom a set covers
constexpr int kRemoveElement = 37;        // its cut-out: the remove picture
constexpr int kRemovePictureX = 0, kRemovePictureY = 600;
constexpr int kSlotPitchX = 140, kSlotPitchY = 120, kSlotsPerRow = 7;
constexpr int kFrameCellWidth = 69;
constexpr int kGripWidth = 39, kGripHeight = 17;
// Sprite depths: the grip lies on the screen's plane, palette p's pieces at
// Z(p) - 10, each slot a tenth nearer than the one before, its overlay a
// twentieth nearer still. The steps are single-precision constants widened.
constexpr double kGripDepth = 1.0;
constexpr double kSlotStep = static_cast<double>(0.1f);
constexpr double kOverlayStep = static_cast<double>(0.05f);

int SlotX(int s) { return (s % kSlotsPerRow) * kSlotPitchX; }
int SlotY(int s) { return (s / kSlotsPerRow) * kSlotPitchY; }

int EndCapOf(int p) { return PaletteRoot(p) + 2 + PaletteSlotCapacity(p); }

// The element's sprite at its absolute position and depth, with the cell of
// its current state (none while hidden).
void PlaceSprite(int id, double depth) {
  const ScreenElement* e = EditScreen::Element(id);
  if (!e) return;
  const int cell = e->state >= 1 && e->state <= 4 ? e->cell[e->state - 1] : -1;
  ScreenGraphics& g = EditScreen::Graphics();
  g.SetSprite(id, kElementSpriteKind, e->absX, e->absY, depth, cell);
  if (e->state == 0) g.HideSprite(id);
}

// A 69 x 51 copy of a picture copied into the composite at slot s's place; the
// copy, or null when the picture is missing or not 32 bits per pixel (the
// slot then stays empty in the composite).
std::unique_ptr<CBmpImage> PutSlotPicture(const CBmpImage* picture, int s) {
  if (!picture) return nullptr;
  std::unique_ptr<CBmpImage> scaled = CreateScaledCopy(*picture, kSlotThumbnailWidth, kSlotThumbnailHeight);
  if (scaled) CostumeScreen::State().paletteComposite.TransferAll(scaled.get(), SlotX(s), SlotY(s));
  return scaled;
}

const CBmpImage* CutOut(int id) {
  const EditScreenState& s = EditScreen::State();
  return id >= 0 && id < static_cast<int>(s.elementMasks.size()) ? s.elementMasks[static_cast<size_t>(id)].get()
                                                                  : nullptr;
}

const CBmpImage* Thumbnail(int slot, int category, int part) {
  if (EditScreen::LoadPartThumbnail(slot, category, part) == 2) return nullptr;
  const PartImages* images = EditScreen::GetPartImages(category, part);
  return images && images->thumbnail.Width() > 0 ? &images->thumbnail : nullptr;
}

void FillSlot(int s, std::unique_ptr<CBmpImage> picture, int occupied, int category, int index) {
  WearSlot& w = CostumeScreen::State().wearSlots[static_cast<size_t>(s)];
  w.thumbnail = std::move(picture);
  w.occupied = occupied;
  w.category = category;
  w.index = index;
}

// The worn entries of one list into their slots.
void FillSlotsOfList(const PartList& list, int category) {
  const int slot = EditScreen::State().slot;
  for (const PartListEntry& e : list.entries) {
    if (!e.worn || e.part == kNoListPart) continue;
    if (category >= kFirstAccessory && category <= kLastAccessory) {
      const int m = FindAccessory(slot, category, e.part);
      const int s = m >= 0 ? CostumeScreen::SlotOfPart(m, category) : -1;
      if (s < 0) continue;
      FillSlot(s, PutSlotPicture(Thumbnail(slot, category, e.part), s), 1, category, m);
      continue;
    }
    const int s = CostumeScreen::SlotOfPart(0, category);
    if (s < 0) continue;
    // Inner top and bottom are shown but cannot be taken off from a palette.
    const bool removable = category != 12 && category != 20;
    FillSlot(s, PutSlotPicture(Thumbnail(slot, category, e.part), s), removable ? 1 : 0, removable ? category : -1,
             removable ? 0 : -1);
    if (category == 13 || category == 15) {
      const int covered = category == 13 ? 1 : 3;
      FillSlot(covered, PutSlotPicture(CutOut(kNotAvailableElement), covered), 0, -1, -1);
    }
  }
}

}  // namespace

namespace CostumeScreen {

void SetPaletteFrameState(int palette, int state) {
  const int root = PaletteRoot(palette);
  if (root < 0) return;
  const int n = State().paletteCells[static_cast<size_t>(palette)];
  SetElementState(root + 1, state);
  for (int k = 0; k < n && k < PaletteSlotCapacity(palette); ++k) SetElementState(root + 2 + k, state);
  SetElementState(EndCapOf(palette), state);
}

void HideSlotOverlays() {
  for (int s = 0; s < kWearSlotCount; ++s) SetElementState(SlotOverlayElement(s), 0);
}

void UpdateSlotOverlays(int hovered) {
  const CostumeScreenState& c = State();
  for (int s = 0; s < kWearSlotCount; ++s) {
    const bool show = hovered == SlotThumbElement(s) && c.wearSlots[static_cast<size_t>(s)].occupied;
    SetElementState(SlotOverlayElement(s), show ? 1 : 0);
  }
}

void SetPaletteMode(int on) {
  CostumeScreenState& c = State();
  c.paletteMode = on ? 1 : 0;
  for (int p = 0; p < kPaletteCount; ++p) SetPaletteFrameState(p, 0);
  for (int s = 0; s < kWearSlotCount; ++s) {
    SetElementState(SlotThumbElement(s), 0);
    SetElementState(SlotOverlayElement(s), 0);
    WearSlot& w = c.wearSlots[static_cast<size_t>(s)];
    w.occupied = 0;
    w.category = -1;
    w.index = -1;
  }
  if (!on) {
    SetElementState(kPaletteModeButton, 1);
    return;
  }
  SetElementState(kPaletteModeButton, 3);

  c.paletteComposite.ClearPixels();
  for (WearSlot& w : c.wearSlots) w.thumbnail.reset();
  if (const CBmpImage* remove = CutOut(kRemoveElement)) {
    if (std::unique_ptr<CBmpImage> scaled = CreateScaledCopy(*remove, kSlotThumbnailWidth, kSlotThumbnailHeight))
      c.paletteComposite.TransferAll(scaled.get(), kRemovePictureX, kRemovePictureY);
  }
  EditScreenState& s = EditScreen::State();
  for (int category = 0; category < kListCategoryCount; ++category) {
    const PartList& list = s.lists[static_cast<size_t>(category)];
    if (category >= kFirstAccessory && category <= kLastAccessory)
      c.paletteCells[static_cast<size_t>(category - 21)] = list.accessoryLimit;
    FillSlotsOfList(list, category);
  }

  ScreenGraphics& g = EditScreen::Graphics();
  g.CreateTextureFromMemory(kPaletteCompositeTexture, c.paletteComposite.FileImage(),
                            static_cast<size_t>(c.paletteComposite.FileImageSize()), ScreenTextureFormat::kA8R8G8B8,
                            kPaletteCompositeSize, kPaletteCompositeSize);
  for (int slot = 0; slot < kWearSlotCount; ++slot)
    EditScreen::RegisterCell(kPaletteSlotCellBase + slot, kPaletteCompositeTexture, SlotX(slot), SlotY(slot),
                             kSlotThumbnailWidth, kSlotThumbnailHeight);
  EditScreen::RegisterCell(kRemovePictureCell, kPaletteCompositeTexture, kRemovePictureX, kRemovePictureY,
                           kSlotThumbnailWidth, kSlotThumbnailHeight);
  LayoutPalettes();
  RefreshPalettes();
}

void ReapplyPaletteMode() {
  if (State().paletteMode) SetPaletteMode(1);
}

void LayoutPalettes() {
  const CostumeScreenState& c = State();
  if (!c.paletteMode) return;
  for (int p = 0; p < kPaletteCount; ++p) {
    const int root = PaletteRoot(p);
    SetElementPosition(root, c.placements[static_cast<size_t>(p)].x, c.placements[static_cast<size_t>(p)].y);
    PlaceSprite(root, kGripDepth);
  }
  for (int p = 0; p < kPaletteCount; ++p) {
    const int root = PaletteRoot(p), capacity = PaletteSlotCapacity(p);
    const int n = c.paletteCells[static_cast<size_t>(p)];
    const double depth = c.placements[static_cast<size_t>(p)].z - 10.0;
    // The end cap closes the palette after its last shown frame cell.
    if (ScreenElement* cap = EditScreen::Element(EndCapOf(p))) cap->x = kFrameCellWidth * n + 1;
    for (int id = root + 1; id <= root + 2 + 3 * capacity; ++id) EditScreen::ComputeElementPosition(id);
    PlaceSprite(root + 1, depth);
    for (int k = 0; k < n && k < capacity; ++k) PlaceSprite(root + 2 + k, depth);
    PlaceSprite(EndCapOf(p), depth);
    for (int k = 1; k <= capacity; ++k) {
      const int slot = PaletteFirstSlot(p) + k - 1;
      const int thumb = SlotThumbElement(slot), overlay = SlotOverlayElement(slot);
      const int cell = kPaletteSlotCellBase + slot;
      SetElementCells(thumb, cell, cell, cell, -1);
      PlaceSprite(thumb, depth - kSlotStep * k);
      SetElementCells(overlay, kRemovePictureCell, kRemovePictureCell, kRemovePictureCell, -1);
      PlaceSprite(overlay, depth - kSlotStep * k - kOverlayStep);
    }
  }
}

void RefreshPalettes() {
  CostumeScreenState& c = State();
  if (!c.paletteMode) return;
  c.paletteMask.Clear();
  for (int z = kPaletteCount - 1; z >= 0; --z) {
    for (int p = 0; p < kPaletteCount; ++p) {
      if (c.placements[static_cast<size_t>(p)].z != z) continue;
      const int root = PaletteRoot(p);
      if (const ScreenElement* grip = EditScreen::Element(root))
        c.paletteMask.PaintRect(static_cast<uint8_t>(root + 1), grip->absX, grip->absY, kGripWidth, kGripHeight);
      SetPaletteFrameState(p, 1);
      const int n = c.paletteCells[static_cast<size_t>(p)];
      for (int i = 0; i < PaletteSlotCapacity(p); ++i) {
        const int slot = PaletteFirstSlot(p) + i;
        const int thumb = SlotThumbElement(slot);
        if (i >= n) {
          SetElementState(thumb, 0);
          continue;
        }
        const ScreenElement* e = EditScreen::Element(thumb);
        if (!e) continue;
        const uint8_t value = static_cast<uint8_t>(thumb + 1);
        if (const CBmpImage* picture = c.wearSlots[static_cast<size_t>(slot)].thumbnail.get()) {
          c.paletteMask.PaintImageArea(value, *picture, e->absX, e->absY);
          SetElementState(thumb, 1);
        } else {
          // The frame cell shows empty, but a click on it still reaches the slot.
          c.paletteMask.PaintRect(value, e->absX, e->absY, kSlotThumbnailWidth, kSlotThumbnailHeight);
        }
      }
    }
  }
}

int PaletteHitTest(int x, int y) {
  const CostumeScreenState& c = State();
  if (!c.paletteMode || !c.paletteMask.HasMask() || !c.paletteMask.Inside(x, y)) return -1;
  const int v = c.paletteMask.ValueAt(x, y);
  return v != 0 && v != UiByteHitMask::kBlocked ? v - 1 : -1;
}

}  // namespace CostumeScreen
