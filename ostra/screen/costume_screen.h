// The costume editor's editing screen: the editors' EditScreen machinery built
// with the costume screen's own description (327 elements, the 133 cells of
// "data/ui/01b.bmp", four one-byte hit layers, background sprite 327), plus
// what the costume screen adds: three pages of costume lists, the wear slots
// and the eight wear palettes with their placements in the settings store.
// A module of plain functions over one state per process, like EditScreen;
// the window's thread only. The names that the character editor's rules also
// define (ShowPage, SelectTab, ResetCharacter, ...) live in CostumeScreen.
#pragma once

#include <array>
#include <memory>

#include "editors/edit_screen/part_list.h"
#include "editors/edit_screen/screen_description.h"
#include "editors/edit_screen/ui_hit_mask.h"
#include "engine/util/bmp_image.h"
#include "ostra/screen/costume_screen_limits.h"

// The costume editor's settings key, where the palette placements live.
inline constexpr char kOstraRegistryKey[] = "HKEY_CURRENT_USER\\Software\\Tevora\\Ostra";

struct WearSlot {
  int occupied = 0;   // 1 when the palette can take the slot's part off
  int category = -1;  // of the part shown, -1 none
  int index = -1;     // accessory index within its category, -1 none
  std::unique_ptr<CBmpImage> thumbnail;  // 69 x 51, owned
};

struct PalettePlacement {
  int32_t x = 0, y = 0, z = 0;  // grip position on screen; z 0 is on top
};

struct CostumeScreenState {
  std::array<int, kCostumePageCount> tabs{};  // current tab of each page
  int currentCategory = -1;
  // Part number of the current accessory of categories 23..28, 999 none.
  std::array<int, kAccessoryCategoryCount> currentAccessory{};
  int paletteMode = 0;
  std::array<PalettePlacement, kPaletteCount> placements{};
  std::array<int, kPaletteCount> paletteCells{};
  std::array<WearSlot, kWearSlotCount> wearSlots;
  UiByteHitMask paletteMask;
  CBmpImage paletteComposite;  // 1024 x 1024 x 32, texture slot 2
  // The hidden sliders: body value 0..100, then colour groups 0..5 (r, g, b) 0..255.
  std::array<int, kHiddenSliderCount> sliders{};
};

// The costume screen's description for EditScreen::Init.
const ScreenDescription& CostumeScreenDescription();

namespace CostumeScreen {

// [SECTION] Start and end of the screen state

// The costume form of EditScreen::Init: the screen state (EditScreen with the
// costume description, and the costume state above) with its start values,
// and the palette placements read from the settings store. A missing value
// keeps its default; one of another type or size reads as 0. Placements are
// then made usable: X and Y keep the grip on the 1024 x 768 screen, a Z
// outside 0..7 takes the palette's default.
void InitPaletteState();
// The costume form of EditScreen::Shutdown: writes the 24 placements and frees
// the screen's state.
void SavePaletteState();
CostumeScreenState& State();

// [SECTION] Wear slots and palettes

// The slot of a category's part (index: its place among the worn accessories
// of the category, 0..4); -1 for other categories or an index above 4.
int SlotOfPart(int index, int category);
// The thumbnail and overlay elements of slot s (0..34), -1 for other slots.
int SlotThumbElement(int slot);
int SlotOverlayElement(int slot);
// The slot whose thumbnail element is id, -1 none.
int SlotOfThumbElement(int id);
// Palette 0..7 of a grip element, -1 for any other id.
int PaletteOfElement(int id);
int IsPaletteRoot(int id);
// The clamped form of a placement: X in 0..1024 - 39 and Y in 0..768 - 17
// keep the grip on screen; Z outside 0..7 becomes the default.
PalettePlacement ClampPlacement(int palette, PalettePlacement p);

// [SECTION] Palette mode

// Stores the mode and hides the palettes, their slot pictures and overlays and
// resets the slots; on, it builds the composite of the worn parts' pictures
// (texture slot 2 with cells 728 + s and 763), fills the slots, lays the
// palettes out and paints their mask. Element 35 shows the mode.
void SetPaletteMode(int on);
// In palette mode, SetPaletteMode(1) again: the palettes follow what is worn now.
void ReapplyPaletteMode();
// In palette mode: the palettes' elements and sprites at their placements,
// each palette at the depth of its Z (0 in front).
void LayoutPalettes();
// In palette mode: the palette hit mask painted from Z 7 up to Z 0 (grips and
// slots; the nearer palette wins), the frames and the slot pictures shown.
void RefreshPalettes();
// The label, the first n frame cells (n the palette's cell count) and the end
// cap of a palette into a state.
void SetPaletteFrameState(int palette, int state);
// Shows the remove overlay of the slot whose thumbnail is hovered when the
// slot is occupied; hides every other overlay.
void UpdateSlotOverlays(int hovered);
void HideSlotOverlays();
// The palette element at (x, y) in palette mode, -1 otherwise (the hit layers decide).
int PaletteHitTest(int x, int y);

// [SECTION] Elements with the costume bounds

// Sets cell[0..3] of an element and its initialCell to -1.
void SetElementCells(int id, int c1, int c2, int c3, int c4);
// Sets the relative position, updates the absolute one and moves the
// element's sprite there. 0 for an unknown id, else 1.
int SetElementPosition(int id, int x, int y);

// [SECTION] Pages, lists and hover

// Shows page 0, 1 or 2 with its current tab; any other value only refreshes
// the elements common to all pages.
void ShowPage(int page);
// Selects a tab of the current page and shows its list; nothing without a page.
void SelectTab(int tab);
// The category of a page's tab, -1 when the page has no such tab.
int TabCategory(int page, int tab);
// The current hover look: the page again, then the element under the mouse.
void OnHover(int element);
void UpdateListHover(int element);
// 75 + k / 65 + k for variation button 55 + k; -1 for other elements.
int GridSelectedElement(int element);
int GridHoverElement(int element);

// [SECTION] Wearing (the costume editor's rules)

// A left click on list cell k (0..7): the character editor's SelectPart; an
// accessory that is worn afterwards (also one worn before) becomes its
// category's current accessory. True when the character or the current
// accessory changed.
bool SelectListPart(int cell);
// A right click on list cell k: the character editor's RemovePart; taking the
// current accessory off leaves its category without one. True when the
// character changed.
bool RemoveListPart(int cell);
// The list's worn entry: the last one marked worn and, for an accessory
// category, whose part is the category's current accessory; the default entry
// when there is none.
PartListEntry GetWornListEntry(const PartList& list);
// Variation button k of the worn part of the current category: 1 when k is a
// variation other than the worn one (and, with apply, now worn), else 0.
int SelectColourVariation(int k, bool apply);
// Shows the page and tab that list the category of the slot whose thumbnail
// element is id; 1 when one was shown.
int ShowSlotCategory(int id);
// A click on a slot's thumbnail: left shows its list and makes an accessory
// current; right also takes an occupied slot's part off. 1 when something
// changed that needs a refresh.
int OnPaletteSlotClick(int id, bool left);
// Prepares the screen's character for a new costume: database number, face
// lists, body value and colours, skin colours, character file and face parts;
// then the database check, reported by a message box.
void ResetCharacter();
// The hidden sliders from the character (whole hundredths and 255ths), then
// back onto it.
void LoadSliders(int slot);
void ApplySliders(int slot);
// 1 when every worn face and hair part exists and belongs to the character's
// database (the costume-set number at offset 81 overriding it when not 0).
int CheckDatabase(int slot);

}  // namespace CostumeScreen

// A new 32-bit image of the given size, area-averaged from a 32-bit source
// (null for any other source or size); its hit test is the byte mask's.
std::unique_ptr<CBmpImage> CreateScaledCopy(const CBmpImage& source, int width, int height);
