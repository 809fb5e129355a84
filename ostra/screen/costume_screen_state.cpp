// The costume screen's state, its description for the shared screen module,
// the wear slots and palettes, the palette placements in the settings store,
// and the element operations in the costume form.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_graphics.h"
#include "engine/util/registry.h"
#include "ostra/screen/costume_cell_table.h"
#include "ostra/screen/costume_element_table.h"
#include "ostra/screen/costume_screen.h"
#include "ostra/screen/costume_screen_internal.h"

namespace {

std::unique_ptr<CostumeScreenState> g_costume;

constexpr ScreenSheet kSheets[] = {
    {"data/ui/01b.bmp", kCostumeSheetTexture, ScreenTextureFormat::kA8R8G8B8, &EditScreenState::imageA},
    {"data/ui/02b.bmp", kCostumeBackgroundTexture, ScreenTextureFormat::kR8G8B8, nullptr},
};

constexpr int kDefaultPaletteCells[kPaletteCount] = {2, 3, 5, 5, 5, 5, 5, 5};
constexpr int kGripWidth = 39, kGripHeight = 17;  // cell 101

// Slot thumbnail elements in slot order: palette p's thumbnails follow its
// frame cells and end cap.
int ThumbElementOf(int slot) {
  for (int p = 0; p < kPaletteCount; ++p) {
    const int first = PaletteFirstSlot(p), n = PaletteSlotCapacity(p);
    if (slot >= first && slot < first + n) return PaletteRoot(p) + 3 + n + (slot - first);
  }
  return -1;
}

void ResetPages() {
  CostumeScreenState& c = CostumeScreen::State();
  c.tabs.fill(0);
}

void AfterElementsPlaced(int slot) {
  CostumeScreenState& c = CostumeScreen::State();
  c.paletteComposite.Create(kPaletteCompositeSize, kPaletteCompositeSize, 32);
  EditScreen::BuildLayout();
  RebuildFacePartLists(slot);
  RebuildCostumePartLists(slot);
}

}  // namespace

// The same record that Pindle's screen description fills
// (pindle_screen_description.cpp), with the costume screen's own tables, hit
// layers and steps: the values differ, the shape is the record's.
const ScreenDescription& CostumeScreenDescription() {
  static const ScreenDescription d = [] {
    ScreenDescription r{};
    r.elements = InitialCostumeElementTable().data();
    r.elementRecords = kCostumeElementRecords;
    r.elementCount = kCostumeElementCount;
    r.cells = kCostumeCells.data();
    r.cellCount = kCostumeCellCount;
    r.sheets = kSheets;
    r.sheetCount = static_cast<int>(std::size(kSheets));
    r.backgroundCell = kCostumeBackgroundCell;
    r.backgroundTextureSlot = kCostumeBackgroundTexture;
    r.backgroundSprite = kCostumeBackground;
    r.hitLayerCount = kCostumeHitLayers;
    r.maskKind = HitMaskKind::kByte;
    r.listCellBase = kCostumeListCellBase;
    r.colourMarkCellBase = kCostumeVariationCellBase;
    r.colourMarkX = kCostumeVariationCellX;
    r.colourMarkY = kCostumeVariationCellY;
    r.registeredCellCount = kCostumeRegisteredCells;
    r.maskThumbnails = false;
    r.costumeEditorLists = true;
    r.resetPages = ResetPages;
    r.afterElementsPlaced = AfterElementsPlaced;
    r.showStartElements = costume_internal::ShowCommonElements;
    r.paintLayers = costume_internal::PaintLayers;
    r.refreshCells = costume_internal::RefreshCostumeCells;
    r.decorateCanvas = costume_internal::DecorateCanvas;
    r.overlayHitTest = CostumeScreen::PaletteHitTest;
    return r;
  }();
  return d;
}

namespace CostumeScreen {

// [SECTION] Start and end

void InitPaletteState() {
  EditScreen::Init(CostumeScreenDescription());
  g_costume = std::make_unique<CostumeScreenState>();
  CostumeScreenState& c = *g_costume;
  c.currentAccessory.fill(kNoListPart);
  std::copy(std::begin(kDefaultPaletteCells), std::end(kDefaultPaletteCells), c.paletteCells.begin());
  costume_internal::ResetHiddenSliders();
  for (int p = 0; p < kPaletteCount; ++p) {
    PalettePlacement& pl = c.placements[p];
    pl = {0, DefaultPaletteY(p), p};
    int32_t* fields[3] = {&pl.x, &pl.y, &pl.z};
    const char axes[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "TB%02d%c", p, axes[i]);
      // Cleared before each read: a value of another type or size exists
      // without being copied and so reads as 0.
      uint32_t value = 0;
      if (RegReadValue(kOstraRegistryKey, name, &value, sizeof value, REG_DWORD) != kRegValueMissing)
        *fields[i] = static_cast<int32_t>(value);
    }
    pl = ClampPlacement(p, pl);
  }
}

void SavePaletteState() {
  if (g_costume) {
    for (int p = 0; p < kPaletteCount; ++p) {
      const PalettePlacement& pl = g_costume->placements[p];
      const int32_t values[3] = {pl.x, pl.y, pl.z};
      const char axes[3] = {'X', 'Y', 'Z'};
      for (int i = 0; i < 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "TB%02d%c", p, axes[i]);
        WriteRegDword(kOstraRegistryKey, name, static_cast<uint32_t>(values[i]));  // failures at exit are ignored
      }
    }
  }
  g_costume.reset();
  EditScreen::Shutdown();
}

CostumeScreenState& State() {
  if (!g_costume) InitPaletteState();
  return *g_costume;
}

// [SECTION] Wear slots and palettes

int SlotOfPart(int index, int category) {
  switch (category) {
    case 12:
    case 13:
      return 0;
    case 20:
      return 1;
    case 14:
    case 15:
      return 2;
    case 21:
      return 3;
    case 22:
      return 4;
    default:
      break;
  }
  if (category < kFirstAccessory || category > kLastAccessory || index < 0 || index >= kMaxPaletteCells) return -1;
  return 5 + kMaxPaletteCells * (category - kFirstAccessory) + index;
}

int SlotThumbElement(int slot) { return slot >= 0 && slot < kWearSlotCount ? ThumbElementOf(slot) : -1; }

int SlotOverlayElement(int slot) {
  const int thumb = SlotThumbElement(slot);
  if (thumb < 0) return -1;
  for (int p = 0; p < kPaletteCount; ++p) {
    const int first = PaletteFirstSlot(p), n = PaletteSlotCapacity(p);
    if (slot >= first && slot < first + n) return thumb + n;
  }
  return -1;
}

int SlotOfThumbElement(int id) {
  for (int s = 0; s < kWearSlotCount; ++s)
    if (SlotThumbElement(s) == id) return s;
  return -1;
}

int PaletteOfElement(int id) {
  for (int p = 0; p < kPaletteCount; ++p)
    if (PaletteRoot(p) == id) return p;
  return -1;
}

int IsPaletteRoot(int id) { return PaletteOfElement(id) >= 0 ? 1 : 0; }

PalettePlacement ClampPlacement(int palette, PalettePlacement p) {
  p.x = std::clamp(p.x, 0, kScreenWidth - kGripWidth);
  p.y = std::clamp(p.y, 0, kScreenHeight - kGripHeight);
  if (p.z < 0 || p.z >= kPaletteCount) p.z = palette;
  return p;
}

// [SECTION] Elements

void SetElementCells(int id, int c1, int c2, int c3, int c4) { EditScreen::SetElementCells(id, c1, c2, c3, c4); }

int SetElementPosition(int id, int x, int y) {
  ScreenElement* e = EditScreen::Element(id);
  if (!e) return 0;
  e->x = x;
  e->y = y;
  EditScreen::ComputeElementPosition(id);
  EditScreen::Graphics().SetSpritePosition(id, e->absX, e->absY);
  return 1;
}

}  // namespace CostumeScreen

std::unique_ptr<CBmpImage> CreateScaledCopy(const CBmpImage& source, int width, int height) {
  // CreateScaled area-averages a 32-bit source (ResampleAreaAverage) and
  // keeps its palette settings; a new image's hit test is the byte cell test.
  return source.CreateScaled(width, height);
}
