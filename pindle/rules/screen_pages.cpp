// The pages and tabs of the editing screen: which elements each shows, its
// hit layer and its part list.
#include "pindle/rules/screen_pages.h"

#include <initializer_list>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_slots.h"
#include "pindle/rules/body_sliders.h"
#include "pindle/rules/colour_groups.h"
#include "pindle/rules/rules_limits.h"
#include "pindle/rules/slider_table.h"

namespace EditScreen {
namespace {

// Switches the editing screen between the body, face and hair pages and their tabs by setting
// element states, the current hit layer and the current part list in the shared State(). ShowPage
// sets up a whole page with its remembered tab, while SelectTab changes the tab within the current
// page. Both hide all sliders before they refresh those of the tab being shown. Element ids are
// literals, so a new element must also be hidden in the branches of the other pages and tabs.
constexpr int kBodyRows[] = {174, 180, 186, 192, 198, 43, 204, 210, 216, 222, 228, 234, 240, 246};
constexpr int kColourPanels[] = {44, 45, 46, 47, 48, 49};

// The lists only refer to arrays that live as long as the static table; a BodySubpage built inside
// a function and copied out would be left with dangling lists.
struct BodySubpage {
  int tab;
  std::initializer_list<int> rows, resets, knobs;
  int layer;
};
// The layer must match the one these knobs have in the slider table (knob 176 has 6 in both):
// RefreshSlider paints into the slider's own layer, while currentLayer is taken from here.
// Subpages 3 to 5 have empty lists because ShowBodySubpage handles them in separate branches.
const BodySubpage kSubpages[kBodySubpages] = {
    {252, {174, 180, 186, 192, 198}, {278, 280, 281, 282, 283}, {176, 182, 188, 194, 200}, 6},
    {253, {43, 204, 210, 216, 222, 228}, {284, 285, 286, 287, 288, 289}, {80, 206, 212, 218, 224, 230}, 7},
    {254, {234, 240, 246}, {290, 291, 279}, {236, 242, 248}, 8},
    {255, {}, {}, {}, 9},
    {256, {}, {}, {}, 10},
    {257, {}, {}, {}, 11},
};
// Indexed by tab. The last tab of each page shows colours and has no list, hence the one entry
// less.
constexpr int kFaceTabCategories[kFaceTabs - 1] = {3, 5, 6};
constexpr int kHairTabCategories[kHairTabs - 1] = {8, 10, 9, 11};
constexpr int kFaceListLayer = 2, kFaceColourLayer = 3, kHairListLayer = 4, kHairColourLayer = 5;

void Set(std::initializer_list<int> ids, int state) {
  for (int id : ids) SetElementState(id, state);
}
void SetRange(int first, int last, int state) {
  for (int id = first; id <= last; ++id) SetElementState(id, state);
}
void HideBodyRows() {
  for (int id : kBodyRows) SetElementState(id, 0);
}
void ShowColourPanels(int first, int last, int show) {
  for (int g = first; g <= last; ++g) ShowColourGroup(kColourPanels[g], show);
}
void HideAllSliders() {
  for (const SliderDef& s : Sliders()) HideSlider(s.knob);
}

// A special frame-scale file is undone when a body subpage with sliders (or
// the presets) is shown: default scales and body values, flag cleared.
void SpecialScalesCheck() {
  const int slot = State().slot;
  if (GetCharacterFlagByte(slot) == 0) return;
  ResetFrameScales(slot);
  ResetAllBodyValues(slot);
  SetCharacterFlagByte(slot, 0);
  // The resets refresh the knobs of every subpage; only this subpage's show.
  HideAllSliders();
}

void ShowBodySubpage() {
  EditScreenState& s = State();
  const int sub = s.bodySubpage;
  if (sub < 0 || sub >= kBodySubpages) return;
  const BodySubpage& p = kSubpages[sub];
  // Subpages 4 and 5 are left out, so a special file stays applied while the specials list or the
  // skin colours are shown.
  if (sub <= 3) SpecialScalesCheck();
  SetElementState(p.tab, 3);
  s.currentLayer = p.layer;
  if (sub <= 2) {
    for (int id : p.resets) SetElementState(id, 1);
    for (int id : p.rows) SetElementState(id, 1);
    for (int k : p.knobs) RefreshSlider(k);
  } else if (sub <= 4) {
    // Elements 31 and 32 are on beside a list and 42 is on without one; LayoutPresetRows turns 42
    // off itself.
    Set({31, 32}, 1);
    LayoutPresetRows();
  } else {
    ShowColourGroup(258, 1);
    RefreshColourGroup(6);
    SetElementState(292, 1);
    ShowColourGroup(293, 1);
    RefreshColourGroup(7);
    SetElementState(312, 1);
  }
}

// A list tab: its button selected, its list's cells and scroll bar on screen.
void ShowListTab(int button, int layer, int category) {
  EditScreenState& s = State();
  SetElementState(button, 3);
  s.currentLayer = layer;
  RefreshPartCells(s.lists[category]);
  s.currentList = category;
}

void ShowFaceColourTab() {
  Set({31, 32}, 0);
  SetElementState(42, 1);
  ShowColourGroup(44, 1);
  ShowColourGroup(45, 1);
  SetElementState(76, 3);
  SetElementState(77, 1);
}

void ShowHairColourTab() {
  SetElementState(72, 3);
  Set({31, 32}, 0);
  SetElementState(42, 1);
  SetElementState(78, 1);
  ShowColourPanels(2, 5, 1);
}

bool IsValidTab(int page, int tab) {
  if (page == kBodyPage) return tab >= 0 && tab < kBodySubpages;
  if (page == kFacePage) return tab >= 0 && tab < kFaceTabs;
  if (page == kHairPage) return tab >= 0 && tab < kHairTabs;
  return false;
}

}  // namespace

void InstallPageRules() { SetPageShower(&ShowPage); }

void ShowPage(int page) {
  EditScreenState& s = State();
  const int before = s.page;
  const int slot = s.slot;
  Set({5, 0, 1, 2, 4, 3}, 1);
  // Cleared before the branches because ShowListTab sets it again; on the colour tabs and the body
  // page it stays -1.
  s.currentList = -1;
  ClearUiElementStates();
  HideAllSliders();

  if (page == kBodyPage) {
    s.page = kBodyPage;
    SetElementState(38, 3);
    Set({39, 40}, 1);
    SetRange(68, 72, 0);
    SetRange(6, 29, 0);
    Set({31, 32}, 0);
    SetElementState(42, 1);
    SetRange(252, 257, 1);
    SetElementState(277, 1);
    // Must follow the lines above: it puts the current tab button in state 3 after all six were
    // set to 1, and a list subpage reverses the states just given to 31, 32 and 42.
    ShowBodySubpage();
    ShowColourPanels(0, 5, 0);
    SetElementState(78, 0);
    SetRange(73, 77, 0);
  } else if (page == kFacePage) {
    s.page = kFacePage;
    Set({38, 40}, 1);
    SetElementState(39, 3);
    SetRange(68, 72, 0);
    SetRange(6, 29, 0);
    Set({31, 32}, 1);
    SetElementState(42, 0);
    SetRange(313, 319, 0);
    HideBodyRows();
    SetRange(252, 257, 0);
    SetRange(277, 292, 0);
    SetElementState(312, 0);
    // With show 0 all four elements of a group go to state 0 in either mode, so hiding does not
    // depend on the palette flag.
    ShowColourPanels(0, 5, 0);
    SetElementState(78, 0);
    ShowColourGroup(258, 0);
    ShowColourGroup(293, 0);
    SetElementState(77, 0);
    SetRange(73, 76, 1);
    // Tabs 0 to 2 index the category table: faceTab 1 selects button 74 and category 5. Tab 3
    // shows the colour groups instead.
    if (s.faceTab >= 0 && s.faceTab < 3) {
      ShowListTab(73 + s.faceTab, kFaceListLayer, kFaceTabCategories[s.faceTab]);
    } else if (s.faceTab == 3) {
      ShowFaceColourTab();
      RefreshColourGroup(0);
      RefreshColourGroup(1);
      ApplySliders(slot);
      s.currentLayer = kFaceColourLayer;
    }
  } else if (page == kHairPage) {
    s.page = kHairPage;
    Set({38, 39}, 1);
    SetElementState(40, 3);
    SetRange(68, 72, 1);
    Set({31, 32}, 1);
    SetElementState(42, 0);
    HideBodyRows();
    SetRange(252, 257, 0);
    SetRange(277, 293, 0);
    SetElementState(258, 0);
    SetElementState(312, 0);
    SetRange(313, 319, 0);
    ShowColourPanels(0, 5, 0);
    SetElementState(78, 0);
    ShowColourGroup(258, 0);
    ShowColourGroup(293, 0);
    SetRange(6, 29, 0);
    SetElementState(77, 0);
    if (s.hairTab >= 0 && s.hairTab < 4) {
      ShowListTab(68 + s.hairTab, kHairListLayer, kHairTabCategories[s.hairTab]);
    } else if (s.hairTab == 4) {
      ShowHairColourTab();
      for (int g = 2; g <= 5; ++g) RefreshColourGroup(g);
      ApplySliders(slot);
      s.currentLayer = kHairColourLayer;
    }
    SetRange(73, 76, 0);
  } else {
    // Any other page number ends here with s.page unchanged, but the sliders are already hidden
    // and currentList is -1.
    return;
  }
  // A mode switch within the same page repaints the mask itself, in SetColourGroupMode.
  if (s.page != before) RepaintSwatchMask();
  UpdateSwatchVisibility();
}

void SelectTab(int tab) {
  EditScreenState& s = State();
  const int slot = s.slot;
  HideAllSliders();
  // Past this check the tab is in range for the page, so it can index the category tables below;
  // the start page has no valid tab.
  if (!IsValidTab(s.page, tab)) return;

  if (s.page == kFacePage) {
    const bool changed = s.faceTab != tab;
    s.faceTab = tab;
    // The new tab is stored first, because the mask covers the groups on screen and that depends
    // on the tab.
    if (changed) RepaintSwatchMask();
    SetRange(73, 76, 1);
    Set({31, 32}, 1);
    SetElementState(42, 0);
    HideBodyRows();
    Set({292, 312}, 0);
    SetRange(252, 257, 0);
    SetElementState(277, 0);
    SetRange(313, 319, 0);
    ShowColourPanels(0, 5, 0);
    Set({78, 77}, 0);
    s.currentList = -1;
    if (tab < 3) {
      ShowListTab(73 + tab, kFaceListLayer, kFaceTabCategories[tab]);
    } else {
      ShowFaceColourTab();
      SetRange(6, 29, 0);
      ClearUiElementStates();
      RefreshColourGroup(0);
      RefreshColourGroup(1);
      ApplySliders(slot);
      s.currentLayer = kFaceColourLayer;
    }
  } else if (s.page == kHairPage) {
    const bool changed = s.hairTab != tab;
    s.hairTab = tab;
    if (changed) RepaintSwatchMask();
    SetRange(68, 72, 1);
    Set({31, 32}, 1);
    Set({42, 43}, 0);
    HideBodyRows();
    Set({292, 312}, 0);
    SetRange(252, 257, 0);
    SetElementState(277, 0);
    ShowColourPanels(0, 5, 0);
    Set({78, 77}, 0);
    SetRange(313, 319, 0);
    s.currentList = -1;
    if (tab < 4) {
      ShowListTab(68 + tab, kHairListLayer, kHairTabCategories[tab]);
    } else {
      ShowHairColourTab();
      SetRange(6, 29, 0);
      ClearUiElementStates();
      for (int g = 2; g <= 5; ++g) RefreshColourGroup(g);
      ApplySliders(slot);
      s.currentLayer = kHairColourLayer;
    }
  } else {
    const bool changed = s.bodySubpage != tab;
    s.bodySubpage = tab;
    if (changed) RepaintSwatchMask();
    SetRange(252, 257, 1);
    SetElementState(277, 1);
    // ShowBodySubpage does not hide what the previous subpage showed, so its rows, colour groups,
    // reset buttons and list rows are all cleared first.
    HideBodyRows();
    ShowColourGroup(258, 0);
    ShowColourGroup(293, 0);
    SetRange(278, 292, 0);
    SetElementState(312, 0);
    SetRange(313, 319, 0);
    ClearUiElementStates();
    SetElementState(42, 1);
    Set({31, 32}, 0);
    ShowBodySubpage();
    s.currentList = -1;
    // Comes after ShowBodySubpage, which may just have undone a special frame-scale file:
    // ApplySliders writes the body values only while none is applied.
    ApplySliders(slot);
  }
  UpdateSwatchVisibility();
}

}  // namespace EditScreen
