// The character editor's screen: its tables, its five picture files and its
// twelve hit layers, which say which element shapes each screen state can hit.
// Later paints win where shapes overlap; the button of the current page, and
// the current tab on the body and colour layers, are left out so they cannot
// be hit.
#include <initializer_list>
#include <iterator>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_description.h"
#include "pindle/screen/pindle_screen.h"
#include "pindle/screen/ui_cell_table.h"

namespace {

using namespace EditScreen;

// Ids from first to last, in order.
std::vector<int> Range(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> ids;
  for (const auto& p : parts) ids.insert(ids.end(), p.begin(), p.end());
  return ids;
}

std::vector<std::vector<int>> LayerContents() {
  const std::vector<int> base = Range(0, 5);
  return {
      /* 0 start */ {3},
      /* 1 */ {},
      /* 2 face tabs 0..2 */ Join({base, {38, 40, 73, 74, 75, 76}, Range(6, 13), {31, 32}}),
      /* 3 face tab 3 */ Join({base, {38, 40, 73, 74, 75, 42, 44, 45, 50, 44, 52, 51, 53, 45, 55, 54, 77}}),
      /* 4 hair tabs 0..3 */ Join({base, {38, 39}, Range(68, 72), Range(6, 13), {31, 32}}),
      /* 5 hair tab 4 */
      Join({base, {38, 39, 68, 69, 70, 71, 42, 56, 46, 58, 57, 78, 59, 47, 61, 60, 62, 48, 64, 63, 65, 49, 67, 66}}),
      /* 6 body subpage 0 */
      Join({base, {39, 40, 42, 174, 180, 186, 192, 198, 278, 280, 281, 282, 283, 253, 254, 255, 256, 257, 277}}),
      /* 7 body subpage 1 */
      Join({base, {39, 40, 42, 43, 204, 210, 216, 222, 228}, Range(284, 289), {252, 254, 255, 256, 257, 277}}),
      /* 8 body subpage 2 */
      Join({base, {39, 40, 42, 234, 240, 246, 290, 291, 279, 252, 253, 255, 256, 257, 277}}),
      /* 9 body subpage 3 */ Join({base, {39, 40, 42, 252, 253, 254, 256, 257, 277, 31, 32}, Range(313, 319)}),
      /* 10 body subpage 4 */ Join({base, {39, 40, 42, 252, 253, 254, 255, 257, 277, 31, 32}, Range(313, 319)}),
      /* 11 body subpage 5 */
      Join({base, {39, 40, 42, 252, 253, 254, 255, 256, 277, 258, 259, 260, 261, 292, 293, 294, 295, 296, 312}}),
  };
}

void PaintLayers() {
  State().swatchMask.Allocate(kScreenWidth, kScreenHeight);
  const std::vector<std::vector<int>> contents = LayerContents();
  for (int layer = 0; layer < kHitLayerCount; ++layer)
    for (int id : contents[layer]) PaintElementMask(layer, id);
}

void ResetPages() {
  EditScreenState& s = State();
  s.bodySubpage = 0;
  s.faceTab = 0;
  s.hairTab = 0;
}

void AfterElementsPlaced(int slot) {
  BuildSwatches();
  BuildLayout();
  RebuildFacePartLists(slot);
  RebuildCostumePartLists(slot);
}

void ShowStartElements() {
  for (int id : {5, 0, 1, 2, 4, 3}) SetElementState(id, 1);
}

constexpr ScreenSheet kSheets[] = {
    {"data/ui/01a.bmp", kSheetATextureSlot, ScreenTextureFormat::kA8R8G8B8, &EditScreenState::imageA},
    {"data/ui/03a.bmp", kSheetBTextureSlot, ScreenTextureFormat::kA8R8G8B8, &EditScreenState::imageB},
    {"data/ui/04a.bmp", kSheetCTextureSlot, ScreenTextureFormat::kA8R8G8B8, &EditScreenState::imageC},
    {"data/ui/02a.bmp", kBackgroundTextureSlot, ScreenTextureFormat::kR8G8B8, nullptr},
    {"data/ui/Windmask.bmp", -1, ScreenTextureFormat::kA8R8G8B8, &EditScreenState::imageW},
};

}  // namespace

// Ostra's costume screen fills the same record with its own tables and steps
// (costume_screen_state.cpp): the values differ, the shape is the record's.
const ScreenDescription& PindleScreenDescription() {
  static const ScreenDescription d = [] {
    ScreenDescription r{};
    r.elements = InitialElementTable().data();
    r.elementRecords = kElementTableRecords;
    r.elementCount = kElementCount;
    r.cells = kUiCells.data();
    r.cellCount = kUiCellCount;
    r.sheets = kSheets;
    r.sheetCount = static_cast<int>(std::size(kSheets));
    r.backgroundCell = kBackgroundCell;
    r.backgroundTextureSlot = kBackgroundTextureSlot;
    r.backgroundSprite = kBackgroundSprite;
    r.hitLayerCount = kHitLayerCount;
    r.maskKind = HitMaskKind::k16Bit;
    r.listCellBase = kListCellBase;
    r.colourMarkCellBase = kColourMarkCellBase;
    r.colourMarkX = kColourMarkX;
    r.colourMarkY = 0;
    r.registeredCellCount = kRegisteredCellCount;
    r.maskThumbnails = true;
    r.costumeEditorLists = false;
    r.resetPages = ResetPages;
    r.afterElementsPlaced = AfterElementsPlaced;
    r.showStartElements = ShowStartElements;
    r.paintLayers = PaintLayers;
    return r;
  }();
  return d;
}
