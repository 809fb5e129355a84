// The screen state and the operations on single elements, cells and the hit test.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_graphics.h"
#include "editors/edit_screen/ui_cell.h"
#include "platform/os/paths.h"

namespace {

// Owns the one screen state and carries out the basic operations on its elements, cells and hit
// layers. Init must come first, because every other function here except FileExists and Shutdown
// reaches the state through State, which aborts without it. Element changes go to the record in
// the table and, where they show, on to the sprite of the same id through Graphics. The paint
// functions write id plus one into a hit layer, and HitTest turns a pixel back into an id, so the
// two sides must agree on that offset.
std::unique_ptr<EditScreenState> g_state;
NullScreenGraphics g_nullGraphics;

}  // namespace

namespace EditScreen {

// A second call discards the whole previous state, including the graphics pointer, slot and page
// shower, so those are set after Init.
void Init(const ScreenDescription& d) {
  g_state = std::make_unique<EditScreenState>();
  EditScreenState& s = *g_state;
  s.description = &d;
  // The copied records include the closing one, whose id equals elementCount and at which the
  // start-up stops placing elements.
  s.elements.assign(d.elements, d.elements + d.elementRecords);
  s.backup = s.elements;
  s.elementMasks.resize(static_cast<size_t>(d.elementCount));
  // Only the layer vector of the description's mask kind gets elements. The other stays empty, so
  // each access to a layer must check maskKind first.
  if (d.maskKind == HitMaskKind::kByte) {
    s.byteLayers.resize(static_cast<size_t>(d.hitLayerCount));
  } else {
    s.layers.resize(static_cast<size_t>(d.hitLayerCount));
  }
  s.cells.resize(static_cast<size_t>(d.registeredCellCount));
  s.partImages.resize(static_cast<size_t>(kListCategoryCount) * kListPartNumbers);
}

const ScreenDescription& Description() { return *State().description; }

void Shutdown() { g_state.reset(); }

EditScreenState& State() {
  // Only the editor knows its screen's description: a screen used before Init
  // is a mistake in the program, which stops at once.
  if (!g_state) std::abort();
  return *g_state;
}

void SetGraphics(ScreenGraphics* graphics) { State().graphics = graphics; }
void SetViewSlot(int slot) { State().slot = slot; }
void SetPageShower(void (*showPage)(int page)) { State().showPage = showPage; }

ScreenGraphics& Graphics() {
  ScreenGraphics* g = State().graphics;
  // Before SetGraphics, or after it was given null, calls go to the null object, so callers never
  // test for a missing device.
  return g ? *g : g_nullGraphics;
}

// [SECTION] Elements

int FindElement(int id) {
  const EditScreenState& s = State();
  // Leaves out the closing record, so its id is never found. The result is a position in the
  // table, which need not equal the id.
  const int count = std::min<int>(s.description->elementCount, static_cast<int>(s.elements.size()));
  if (id < 0 || id >= count) return -1;
  for (int i = 0; i < count; ++i)
    if (s.elements[i].id == id) return i;
  return -1;
}

int FindCell(int number) {
  const ScreenDescription& d = Description();
  if (number < 0 || number >= d.cellCount) return -1;
  for (int i = 0; i < d.cellCount; ++i)
    if (d.cells[i].number == number) return i;
  return -1;
}

ScreenElement* Element(int id) {
  const int i = FindElement(id);
  return i < 0 ? nullptr : &State().elements[i];
}

// States 1 to 4 select cell[state - 1], so state 3 shows cell[2]. State 0 hides the sprite, and
// any other number changes nothing.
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

// Recomputes the whole chain of parents first, so a moved ancestor is taken into account and its
// own absolute position is refreshed too. Only the table changes; the sprite is not moved here. A
// child with x 20 under a parent at absX 100 gets absX 120.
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

void SetElementCells(int id, int c1, int c2, int c3) { SetElementCells(id, c1, c2, c3, -1); }

// Changes the record only: a visible sprite keeps its present cell until the next SetElementState.
// A restore start-up brings the original cells back from the backup.
void SetElementCells(int id, int c1, int c2, int c3, int c4) {
  ScreenElement* e = Element(id);
  if (!e) return;
  e->cell[0] = c1;
  e->cell[1] = c2;
  e->cell[2] = c3;
  e->cell[3] = c4;
  e->initialCell = -1;
}

ElementRect GetElementRect(int id) {
  const ScreenElement* e = Element(id);
  if (!e) return {0, 0, 0, 0};
  // The size comes from the registered cell and not from the description, so it follows cells
  // whose rectangle was changed at run time.
  const RegisteredCell* c = GetRegisteredCell(e->cell[0]);
  if (!c || !c->inUse) return {e->absX, e->absY, 0, 0};
  return {e->absX, e->absY, c->w, c->h};
}

namespace {

bool LayerExists(int layer) { return layer >= 0 && layer < Description().hitLayerCount; }

}  // namespace

void PaintElementMask(int layer, int id) {
  if (!LayerExists(layer)) return;
  EditScreenState& s = State();
  const int i = FindElement(id);
  // Masks are indexed by id, records by table position. The mask is null when the element has no
  // state-1 cell, and also before the start-up has placed the elements.
  if (i < 0 || !s.elementMasks[id]) return;
  const ScreenElement& e = s.elements[i];
  // The value is the id plus one; a byte layer keeps its low byte.
  if (s.description->maskKind == HitMaskKind::kByte) {
    s.byteLayers[layer].Paint(static_cast<uint8_t>(id + 1), *s.elementMasks[id], e.absX, e.absY);
  } else {
    s.layers[layer].Paint(static_cast<uint16_t>(id + 1), *s.elementMasks[id], e.absX, e.absY);
  }
}

// The height comes before x, y and w here, unlike the order PaintRect takes; callers must keep to
// it.
void PaintElementRect(int layer, int id, int h, int x, int y, int w) {
  if (!LayerExists(layer) || FindElement(id) < 0 || w == 0 || h == 0) return;
  EditScreenState& s = State();
  if (s.description->maskKind == HitMaskKind::kByte) {
    s.byteLayers[layer].PaintRect(static_cast<uint8_t>(id + 1), x, y, w, h);
  } else {
    s.layers[layer].PaintRect(static_cast<uint16_t>(id + 1), x, y, w, h);
  }
}

int LayerValue(int layer, int x, int y) {
  if (!LayerExists(layer)) return 0;
  const EditScreenState& s = State();
  // This is the raw pixel, id plus one for a painted element, not the id that HitTest gives.
  return s.description->maskKind == HitMaskKind::kByte ? s.byteLayers[layer].ValueAt(x, y)
                                                       : s.layers[layer].ValueAt(x, y);
}

// Moves the sprite alone; absX and absY in the table keep their old values.
void SetScrollThumbPosition(int x, int y) { Graphics().SetSpritePosition(33, x, y); }

// [SECTION] Cells

void RegisterCell(int cell, int textureSlot, int x, int y, int w, int h) {
  // A cell outside the remembered range is dropped before it reaches the engine, so the remembered
  // rectangles and the engine's cells stay in step.
  if (cell < 0 || cell >= static_cast<int>(State().cells.size())) return;
  State().cells[cell] = {textureSlot, x, y, w, h, true};
  Graphics().SetSpriteCell(cell, textureSlot, x, y, w, h);
}

// An in-range cell that was never registered still gives a record, with inUse false, so callers
// check that as well as null.
const RegisteredCell* GetRegisteredCell(int cell) {
  if (cell < 0 || cell >= static_cast<int>(State().cells.size())) return nullptr;
  return &State().cells[cell];
}

// [SECTION] Hit layers

void BuildLayout() {
  EditScreenState& s = State();
  // All layers are allocated before paintLayers runs, since it paints into them.
  for (UiHitMask& layer : s.layers) layer.Allocate(kScreenWidth, kScreenHeight);
  for (UiByteHitMask& layer : s.byteLayers) layer.Allocate(kScreenWidth, kScreenHeight);
  if (s.description->paintLayers) s.description->paintLayers();
}

// [SECTION] Hit test

int HitTest(int x, int y) {
  // Sources are asked in order of precedence: swatches, then the description's overlay, then the
  // current layer. A zero or blocked swatch pixel falls through to the next source.
  const EditScreenState& s = State();
  const uint16_t swatch = s.swatchMask.ValueAt(x, y);
  if (swatch != 0 && swatch != kMaskBlocked) return swatch + kSwatchHitBase;
  const ScreenDescription& d = *s.description;
  if (d.overlayHitTest) {
    const int over = d.overlayHitTest(x, y);
    if (over >= 0) return over;
  }
  if (!LayerExists(s.currentLayer)) return kHitNothing;
  int v = 0, blocked = 0;
  if (d.maskKind == HitMaskKind::kByte) {
    const UiByteHitMask& layer = s.byteLayers[s.currentLayer];
    if (!layer.HasMask() || !layer.Inside(x, y)) return kHitNothing;
    v = layer.ValueAt(x, y);
    blocked = UiByteHitMask::kBlocked;
  } else {
    const UiHitMask& layer = s.layers[s.currentLayer];
    if (!layer.HasMask() || !layer.Inside(x, y)) return kHitNothing;
    v = layer.ValueAt(x, y);
    blocked = UiHitMask::kBlocked;
  }
  // Zero means that no element was painted here, so the 3D view's background gets the hit. A
  // blocked pixel hits nothing at all. Otherwise the offset is removed: value 34 is element 33.
  if (v == 0) return d.backgroundSprite;
  if (v == blocked) return kHitNothing;
  return v - 1;
}

float GetViewShift() {
  const ScreenElement* panel = Element(5);
  // With the panel at absX 200 the result is 412; a missing panel counts as absX 0 and gives 512.
  return 512.0f - static_cast<float>(panel ? panel->absX : 0) / 2.0f;
}

bool FileExists(const char* path) {
  if (!path || !*path) return false;
  std::error_code ec;
  const std::filesystem::path p = os::ToFileSystemPath(path);
  // The error_code overloads report a failed query as false instead of throwing.
  return std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec);
}

}  // namespace EditScreen
