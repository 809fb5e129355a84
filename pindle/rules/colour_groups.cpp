// The colour groups in slider or palette mode.
#include "pindle/rules/colour_groups.h"

#include "editors/edit_screen/edit_screen.h"
#include "pindle/rules/screen_pages.h"
#include "pindle/rules/slider_table.h"

namespace EditScreen {
namespace {

// Ties each colour group to its screen elements and draws it as three sliders or as a swatch
// palette. The choice is the group's entry in State().paletteFlags, which is written here only
// when one of its two mode buttons is pressed. The page is then shown again, and ShowPage calls
// back ShowColourGroup and RefreshColourGroup, which read the new flag. Showing goes by panel id,
// the slider refresh by group index.
struct GroupElements {
  int panel, back, paletteButton, slidersButton, redKnob;
};
constexpr GroupElements kGroups[kColourGroupCount] = {
    {44, 50, 51, 52, 87},     {45, 53, 54, 55, 102},    {46, 56, 57, 58, 117},    {47, 59, 60, 61, 132},
    {48, 62, 63, 64, 147},    {49, 65, 66, 67, 162},    {258, 259, 260, 261, 265}, {293, 294, 295, 296, 300},
};

bool IsGroup(int g) { return g >= 0 && g < kColourGroupCount; }

// The reset buttons of the skin colours lie over their group's panel: painted
// again after the panel, they stay pressable in either mode.
void PaintResetButtonMask(int group) {
  if (group == 6) PaintElementMask(11, 292);
  if (group == 7) PaintElementMask(11, 312);
}

}  // namespace

// Green and blue knob ids follow the red one directly: group 2, channel 1 gives 117 + 1 = 118.
int ColourGroupKnob(int group, int channel) {
  if (!IsGroup(group) || channel < 0 || channel > 2) return -1;
  return kGroups[group].redKnob + channel;
}

int ColourGroupOfPanel(int panel) {
  for (int g = 0; g < kColourGroupCount; ++g)
    if (kGroups[g].panel == panel) return g;
  return -1;
}

bool IsPaletteMode(int group) { return IsGroup(group) && State().paletteFlags[group] != 0; }

bool IsColourGroupOnScreen(int group) {
  const EditScreenState& s = State();
  if (group == 0 || group == 1) return s.page == 1 && s.faceTab == 3;
  if (group >= 2 && group <= 5) return s.page == 2 && s.hairTab == 4;
  if (group == 6 || group == 7) return s.page == 0 && s.bodySubpage == 5;
  return false;
}

// RefreshSlider turns a knob and its digits on, so a group in palette mode is skipped; its sliders
// would otherwise appear over the swatches.
void RefreshColourGroup(int group) {
  if (!IsGroup(group) || IsPaletteMode(group)) return;
  for (int c = 0; c < 3; ++c) RefreshSlider(ColourGroupKnob(group, c));
}

void ShowColourGroup(int panel, int show) {
  const int g = ColourGroupOfPanel(panel);
  if (g < 0) return;
  const GroupElements& e = kGroups[g];
  if (!IsPaletteMode(g)) {
    SetElementState(e.panel, show);
    SetElementState(e.paletteButton, show);
    SetElementState(e.slidersButton, 0);
    SetElementState(e.back, 0);
  } else {
    // The palette button has no state-3 cell: in state 3 it draws nothing.
    SetElementState(e.panel, 0);
    SetElementState(e.paletteButton, show == 1 ? 3 : 0);
    SetElementState(e.slidersButton, show);
    SetElementState(e.back, show);
  }
}

void SetColourGroupMode(int button) {
  for (int g = 0; g < kColourGroupCount; ++g) {
    int wanted;
    if (button == kGroups[g].paletteButton) {
      wanted = 1;
    } else if (button == kGroups[g].slidersButton) {
      wanted = 0;
    } else {
      continue;
    }
    if (State().paletteFlags[g] == wanted) return;
    State().paletteFlags[g] = wanted;
    // ShowPage repaints the swatch mask only when the page changes, so a mode switch on the same
    // page asks for it here, once the flag is stored.
    RepaintSwatchMask();
    ShowPage(State().page);
    PaintResetButtonMask(g);
    return;
  }
}

void PaintColourGroupMasks(int group) {
  if (!IsGroup(group)) return;
  const GroupElements& e = kGroups[group];
  const int layer = group < 2 ? 3 : (group < 6 ? 5 : 11);
  // The background goes first: what is painted later keeps the shared area, so the buttons stay
  // pressable on top of it.
  for (int id : {e.back, e.panel, e.slidersButton, e.paletteButton}) PaintElementMask(layer, id);
  if (group == 2) PaintElementMask(5, 78);  // the copy button lies over the palette
  PaintResetButtonMask(group);
}

}  // namespace EditScreen
