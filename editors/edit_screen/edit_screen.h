// The editing screen of the character and costume editors: a fixed 1024 x 768
// layer of engine sprites over the 3D view of the character. Every button,
// panel and cell is an element of one table, drawn by the sprite of its id
// from a rectangle of a sheet bitmap; mouse positions are resolved through hit
// masks whose pixels hold the id under them. Which tables, sheets and masks
// the screen has comes from the editor's ScreenDescription. A module of plain
// functions over the one screen state of the process; the window's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "editors/edit_screen/part_list.h"
#include "editors/edit_screen/screen_description.h"
#include "editors/edit_screen/screen_element.h"
#include "editors/edit_screen/screen_limits.h"
#include "editors/edit_screen/ui_hit_mask.h"
#include "engine/util/bmp_image.h"

class ScreenGraphics;

// Flag bit of EditScreen::LoadUiSheets: start again after a device reset.
inline constexpr int kLoadUiRestore = 1;

// The rectangle an engine sprite cell currently has (the scroll thumb and the
// list cells change theirs at run time).
struct RegisteredCell {
  int textureSlot = -1;
  int x = 0, y = 0, w = 0, h = 0;
  bool inUse = false;
};
// The character editor's count of remembered engine cells.
inline constexpr int kRegisteredCellCount = kColourMarkCellBase + kListCategoryCount * kColourMarksPerCategory;

// The images of one part: its thumbnail and up to ten colour-variation pictures.
struct PartImages {
  CBmpImage thumbnail;
  std::array<CBmpImage, kMaxColourThumbnails> colours;
};

struct EditScreenState {
  const ScreenDescription* description = nullptr;
  std::vector<ScreenElement> elements;  // the description's records
  std::vector<ScreenElement> backup;    // the initial table, copied back by a restore start-up

  int page = -1;          // -1 start, 0 body, 1 face, 2 hair
  int bodySubpage = 0;    // 0..5
  int faceTab = 0;        // 0..3
  int hairTab = 0;        // 0..4
  int currentLayer = 0;   // hit layer used by HitTest
  int currentList = -1;   // category whose list is on screen, -1 none
  int slot = 0;           // the character slot the screen edits
  std::array<int, kColourGroupCount> paletteFlags{};
  // Colour tables: 27 entries (r + 3 c) of blue, green, red, 0; table 0 for
  // colour groups 0..5, table 1 for groups 6 and 7.
  std::array<std::array<uint32_t, kSwatchesPerGroup>, 2> colourTables{};
  int scrollable = 0, canScrollUp = 0, canScrollDown = 0;
  int presetFirstRow = 0, specialFirstRow = 0;

  // The character editor's sheets; the costume editor keeps its one sheet
  // ("data/ui/01b.bmp") in imageA, which holds the hit shapes in both.
  CBmpImage imageA;  // sheet "data/ui/01a.bmp": cells 0..158, hit shapes, swatch colours
  CBmpImage imageB;  // sheet "data/ui/03a.bmp": cells 159..235, skin swatch colours
  CBmpImage imageC;  // sheet "data/ui/04a.bmp": cells 236..280
  CBmpImage imageW;  // "data/ui/Windmask.bmp": alpha of every thumbnail
  std::vector<std::unique_ptr<CBmpImage>> elementMasks;  // one per element id

  std::vector<UiHitMask> layers;          // 16-bit layers (character editor)
  std::vector<UiByteHitMask> byteLayers;  // one-byte layers (costume editor)
  UiHitMask swatchMask;

  std::vector<RegisteredCell> cells;
  // Thumbnail images by category x 1000 + part, made on first use.
  std::vector<std::unique_ptr<PartImages>> partImages;
  int thumbnailFileReads = 0;  // data files read for thumbnails (loaded once per run)
  std::array<PartList, kListCategoryCount> lists;

  ScreenGraphics* graphics = nullptr;
  void (*showPage)(int page) = nullptr;  // shows a page again after a device reset
  // The sheets' files as ReadUiSheets read them, by sheet; the next
  // LoadUiSheets takes them. An empty one is read by LoadUiSheets itself.
  std::vector<std::vector<uint8_t>> sheetFiles;
};

namespace EditScreen {

// Creates / destroys the screen state (the program does it once, before and
// after everything else). Init copies the description's initial table and
// keeps its backup; the description must outlive the state.
void Init(const ScreenDescription& description);
void Shutdown();
// The screen state; Init must have run (the program stops when it has not).
EditScreenState& State();

// The device side of the screen (textures and sprites); the state does not own it.
void SetGraphics(ScreenGraphics* graphics);
// The view's current character slot, taken by the next start-up.
void SetViewSlot(int slot);
// The page logic that a restore start-up calls to show the page again.
void SetPageShower(void (*showPage)(int page));

// Start-up of the screen: sheets, textures, cells, sprites, positions, hit
// shapes, swatches, hit layers and part lists. With kLoadUiRestore the table is
// restored first and the current page shown again; otherwise the screen begins
// on the start screen. False when a sheet is missing or unreadable or the
// element table is broken; what was set up before stays.
bool LoadUiSheets(int flags);
// Reads the sheets' files and decodes their images for the next LoadUiSheets,
// which then needs the device only for their textures: a view reads them
// while its GL driver loads. Stops at a sheet that is missing or no bitmap
// this screen reads; LoadUiSheets reads that one again and fails there.
void ReadUiSheets();
// Allocates the hit layers and paints the element shapes of every layer (the
// character editor also allocates its swatch mask).
void BuildLayout();
// The description the state was made with.
const ScreenDescription& Description();

// Element id (0..319 / 0..326), swatch (321..1184, character editor), the
// background sprite's number (320 / 327) for the 3D view, or -1 for nothing.
int HitTest(int x, int y);
// The value of a layer at (x, y), whichever its kind; 0 outside.
int LayerValue(int layer, int x, int y);
// 512 - absX(element 5) / 2: how far the view moves its 3D picture.
float GetViewShift();

// [SECTION] Element operations (ids the description does not have do nothing)

void SetElementState(int id, int state);
int GetElementState(int id);
// Position in the table of an element / cell; -1 when not found.
int FindElement(int id);
int FindCell(int number);
bool ComputeElementPosition(int id);
void SetElementCells(int id, int c1, int c2, int c3);
// The four cells of states 1..4; initialCell becomes -1.
void SetElementCells(int id, int c1, int c2, int c3, int c4);
struct ElementRect {
  int x, y, w, h;
};
// absX, absY and the current size of the element's state-1 cell (0, 0 without one).
ElementRect GetElementRect(int id);
void PaintElementMask(int layer, int id);
void PaintElementRect(int layer, int id, int h, int x, int y, int w);
void SetScrollThumbPosition(int x, int y);
// The element record (null when not found); for the page and slider logic.
ScreenElement* Element(int id);

// [SECTION] Engine cells and sprites through the screen's graphics

// Registers engine sprite cell n and remembers its rectangle.
void RegisterCell(int cell, int textureSlot, int x, int y, int w, int h);
const RegisteredCell* GetRegisteredCell(int cell);
ScreenGraphics& Graphics();

// [SECTION] Thumbnails

// 0 loaded now, 1 already loaded, 2 neither the file nor the fallback could be read.
int LoadPartThumbnail(int slot, int category, int part);
int LoadColorThumbnails(int slot, int category, int part, int count);
// The images of a part (null for a category or part out of range); made on first use.
PartImages* GetPartImages(int category, int part);

// True when the path (CP932, relative to the application folder unless
// absolute) names an existing file that is not a directory (the engine's
// FileExists also counts folders and wildcard matches).
bool FileExists(const char* path);

}  // namespace EditScreen
