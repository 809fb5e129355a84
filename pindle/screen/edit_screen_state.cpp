// The screen state and the operations on single elements, cells and the hit test.
#include <filesystem>
#include <system_error>

#include "pindle/screen/edit_screen.h"
#include "pindle/screen/screen_graphics.h"
#include "pindle/screen/ui_cell_table.h"
#include "platform/os/paths.h"

namespace {

// Empty until Init or the first State() call, and again after Shutdown.
std::unique_ptr<EditScreenState> g_state;
NullScreenGraphics g_nullGraphics;

}  // namespace

namespace EditScreen {

// Replaces any earlier state as a whole, so what SetGraphics, SetViewSlot and SetPageShower stored
// before is lost and has to be set again. The backup is the untouched table that LoadUiSheets
// copies back when asked to restore.
void Init() {
  g_state = std::make_unique<EditScreenState>();
  g_state->elements = InitialElementTable();
  g_state->backup = g_state->elements;
  g_state->partImages.resize(static_cast<size_t>(kListCategoryCount) * kListPartNumbers);
}

void Shutdown() { g_state.reset(); }

// Builds the state on demand, so a call after Shutdown quietly starts a new one. References taken
// before an Init or Shutdown must not be kept.
EditScreenState& State() {
  if (!g_state) Init();
  return *g_state;
}

void SetGraphics(ScreenGraphics* graphics) { State().graphics = graphics; }
void SetViewSlot(int slot) { State().slot = slot; }
void SetPageShower(void (*showPage)(int page)) { State().showPage = showPage; }

// Falls back to the null object while no graphics are set, so callers can draw without checking.
// The pointer given to SetGraphics must stay valid until it is replaced.
ScreenGraphics& Graphics() {
  ScreenGraphics* g = State().graphics;
  return g ? *g : g_nullGraphics;
}

// [SECTION] Elements

int FindElement(int id) {
  if (id < 0 || id >= kElementCount) return -1;
  const ElementTable& t = State().elements;
  for (int i = 0; i < kElementCount; ++i)
    if (t[i].id == id) return i;
  return -1;
}

// Returns the position in kUiCells, which is what indexes that table; the cell's number may differ
// from it.
int FindCell(int number) {
  if (number < 0 || number >= kUiCellCount) return -1;
  for (int i = 0; i < kUiCellCount; ++i)
    if (kUiCells[i].number == number) return i;
  return -1;
}

// The pointer leads into the live state and is null for an unknown id.
ScreenElement* Element(int id) {
  const int i = FindElement(id);
  return i < 0 ? nullptr : &State().elements[i];
}

// States 1 to 4 select cell[0] to cell[3], and 0 hides the sprite. Other values leave both record
// and sprite as they were.
void SetElementState(int id, int state) {
  ScreenElement* e = Element(id);
  if (!e) return;
  if (state == 0) {
    e->state = 0;
    Graphics().SetSpriteCellNumber(id, -1);
    Graphics().HideSprite(id);
  } else if (state >= 1 && state <= 4) {
    e->state = state;
    Graphics().SetSpriteCellNumber(id, e->cell[state - 1]);
    Graphics().ShowSprite(id);
  }
}

int GetElementState(int id) {
  const ScreenElement* e = Element(id);
  return e ? e->state : -1;
}

// Works from the root down: the parent's position is recomputed first, then this element's offset
// is added. A parent at 100 and an x of 20 give 120. Children are not touched, so after moving an
// element each descendant needs its own call. On failure this element keeps its old position.
bool ComputeElementPosition(int id) {
  ScreenElement* e = Element(id);
  if (!e) return false;
  if (e->parent == -1) {
    e->absX = e->x;
    e->absY = e->y;
    return true;
  }
  // A parent always has a lower id, which also ends any cycle.
  if (e->parent < 0 || e->parent >= id || !ComputeElementPosition(e->parent)) return false;
  const ScreenElement* p = Element(e->parent);
  e->absX = p->absX + e->x;
  e->absY = p->absY + e->y;
  return true;
}

// Changes the record only; the sprite keeps its present cell until SetElementState runs again.
// State 4 has no cell afterwards.
void SetElementCells(int id, int c1, int c2, int c3) {
  ScreenElement* e = Element(id);
  if (!e) return;
  e->cell[0] = c1;
  e->cell[1] = c2;
  e->cell[2] = c3;
  e->cell[3] = -1;
  e->initialCell = -1;
}

// The size is that of the state-1 cell, whatever state the element is in. An unregistered cell
// still yields the position, with zero width and height.
ElementRect GetElementRect(int id) {
  const ScreenElement* e = Element(id);
  if (!e) return {0, 0, 0, 0};
  const RegisteredCell* c = GetRegisteredCell(e->cell[0]);
  if (!c || !c->inUse) return {e->absX, e->absY, 0, 0};
  return {e->absX, e->absY, c->w, c->h};
}

void PaintElementMask(int layer, int id) {
  if (layer < 0 || layer >= kHitLayerCount) return;
  const int i = FindElement(id);
  if (i < 0 || !State().elementMasks[i]) return;
  // The position is taken at the time of painting, so an element that moves later still hits at
  // its old place until the layer is repainted.
  const ScreenElement& e = State().elements[i];
  // Stored as id + 1 because 0 marks unpainted ground; HitTest subtracts the 1 again.
  State().layers[layer].Paint(static_cast<uint16_t>(id + 1), *State().elementMasks[i], e.absX, e.absY);
}

// Mind the parameter order: height comes before x and y, and width is last.
void PaintElementRect(int layer, int id, int h, int x, int y, int w) {
  if (layer < 0 || layer >= kHitLayerCount || FindElement(id) < 0 || w == 0 || h == 0) return;
  State().layers[layer].PaintRect(static_cast<uint16_t>(id + 1), x, y, w, h);
}

// Moves the sprite alone; the absX and absY of the element record stay as they are.
void SetScrollThumbPosition(int x, int y) { Graphics().SetSpritePosition(33, x, y); }

// [SECTION] Cells

void RegisterCell(int cell, int textureSlot, int x, int y, int w, int h) {
  if (cell < 0 || cell >= kRegisteredCellCount) return;
  State().cells[cell] = {textureSlot, x, y, w, h, true};
  Graphics().SetSpriteCell(cell, textureSlot, x, y, w, h);
}

const RegisteredCell* GetRegisteredCell(int cell) {
  if (cell < 0 || cell >= kRegisteredCellCount) return nullptr;
  return &State().cells[cell];
}

// [SECTION] Hit test

int HitTest(int x, int y) {
  const EditScreenState& s = State();
  const uint16_t swatch = s.swatchMask.ValueAt(x, y);
  // Swatches win over the element layer. A blocked swatch pixel does not end the test but falls
  // through to the layer below.
  if (swatch != 0 && swatch != kMaskBlocked) return swatch + kSwatchHitBase;
  if (s.currentLayer < 0 || s.currentLayer >= kHitLayerCount) return kHitNothing;
  const UiHitMask& layer = s.layers[s.currentLayer];
  if (!layer.HasMask() || !layer.Inside(x, y)) return kHitNothing;
  const uint16_t v = layer.ValueAt(x, y);
  // Inside the mask but unpainted counts as background, while blocked pixels and points outside
  // count as nothing. A value of 1 is element 0.
  if (v == 0) return kHitBackground;
  if (v == kMaskBlocked) return kHitNothing;
  return v - 1;
}

// Half the left edge of element 5, taken from 512: an absX of 200 gives 412, and a missing element
// gives 512.
float GetViewShift() {
  const ScreenElement* panel = Element(5);
  return 512.0f - static_cast<float>(panel ? panel->absX : 0) / 2.0f;
}

bool FileExists(const char* path) {
  if (!path || !*path) return false;
  std::error_code ec;
  const std::filesystem::path p = os::ToFileSystemPath(path);
  // The error_code overloads report through ec instead of throwing, and a failed exists query
  // counts as no file. A directory does not count as a file either.
  return std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec);
}

}  // namespace EditScreen
