/*
 * Turns mouse and key input on the costume screen into changes of the costume, the lists and the
 * camera. A click takes effect on release: LeftDown notes the element in m_pressed, and LeftUp
 * calls ClickAction only when the release hits that same element. The right button follows the
 * same rule with m_rightElement. A click that changes what is worn ends in the view's WearChanged,
 * one that only changes the page or tab in RefreshList.
 */
#include "ostra/editor/costume_input.h"

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "ostra/screen/costume_screen.h"

namespace ostra {

namespace {

using namespace pindle::shared_button;

// Element ids of the costume screen beside the shared ones.
constexpr int kPaletteModeButton = 35;
constexpr int kFirstPageButton = 38, kLastPageButton = 40;
// Variations 0 to 9 are elements 55 to 64, and the frame of each is the element 10 higher, 65 to
// 74.
constexpr int kFirstVariation = 55, kLastVariation = 64, kVariationFrameOffset = 10;

bool IsVariation(int id) { return id >= kFirstVariation && id <= kLastVariation; }
bool IsSlotThumb(int id) { return id >= 0 && CostumeScreen::SlotOfThumbElement(id) >= 0; }

// The tab a tab button selects on its page (-1 for other ids).
int TabOfButton(int id) {
  // The numbers restart for each page, with 3, 4 and 6 tabs: button 46 is entry 5, tab 2. The
  // caller gets the tab but not the page.
  constexpr int kTabs[] = {0, 1, 2, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5};  // buttons 41..53
  return id >= 41 && id <= 53 ? kTabs[id - 41] : -1;
}

void RefreshList() { ScrollCurrentPartList(0); }

}  // namespace

// [SECTION] Hover and palette mode

void CostumeInput::OnHover(int id) {
  m_hover = id;
  CostumeScreen::OnHover(id);
}

void CostumeInput::TogglePaletteMode() { CostumeScreen::SetPaletteMode(CostumeScreen::State().paletteMode ? 0 : 1); }

void CostumeInput::SpaceReleased() {
  // The space key does nothing on layer 0; the palette mode button toggles without this check.
  if (EditScreen::State().currentLayer == 0) return;
  TogglePaletteMode();
}

// [SECTION] Buttons

void CostumeInput::LeftDown(int x, int y) {
  m_held.trackHold = false;
  const int id = EditScreen::HitTest(x, y);
  m_pressX = x;
  m_pressY = y;
  if (PressHeldButton(id)) {
    // a zoom button, the scroll track or an arrow holds
  } else if (id == kGrip) {
    // Where on the thumb it was gripped, so that it does not jump to the pointer. With the thumb
    // at 100 and a press at 112 this is 12, and a move to 130 drags the thumb to 118.
    m_grab = y - EditScreen::GetElementRect(kThumb).y;
    if (EditScreen::State().scrollable) EditScreen::SetElementState(kGrip, 3);
  } else if (IsVariation(id)) {
    // The press frame only where the release would change the variation.
    if (CostumeScreen::SelectColourVariation(id - kFirstVariation, false))
      EditScreen::SetElementState(id + kVariationFrameOffset, 3);
  }
  m_camera.LeftDown(id, x);
  m_pressed = id;
}

void CostumeInput::Move(int x, int y, bool leftHeld, bool rightHeld) {
  const int id = EditScreen::HitTest(x, y);
  if (leftHeld) {
    // The grip keeps the drag wherever the pointer goes, and returns even if the list cannot
    // scroll, so that nothing else is hovered or panned meanwhile.
    if (m_pressed == kGrip) {
      if (EditScreen::State().scrollable) DragListThumb(y - m_grab);
      return;
    }
    if (m_pressed == kScrollTrack) {
      FollowScrollTrack(id, x, y);
    } else if (FollowZoomOrTurn(id, x)) {
      return;
    }
  }
  PanOrHover(id, x, y, rightHeld);
}

void CostumeInput::LeftUp(int x, int y) {
  m_held.trackHold = false;
  m_held.repeat = 0;
  m_held.zoomHold = 0;
  const int id = EditScreen::HitTest(x, y);
  const int pressed = m_pressed;
  // Cleared before any action runs, so that a move arriving during one finds no element pressed.
  m_pressed = -1;
  // A grip is released anywhere: the palettes' mask and looks come back.
  if (CostumeScreen::IsPaletteRoot(pressed)) CostumeScreen::RefreshPalettes();
  if (id == pressed) {
    ClickAction(id);
    return;
  }
  // The pointer left the variation before release: its frame goes back from 3 to 1, but only if
  // the press had set it.
  if (IsVariation(pressed) && EditScreen::GetElementState(pressed + kVariationFrameOffset) == 3)
    EditScreen::SetElementState(pressed + kVariationFrameOffset, 1);
  else if (pressed == kGrip)
    OnHover(id);
}

void CostumeInput::ClickAction(int id) {
  if (id < 0) return;
  if (id == kResetCamera) {
    m_view.ResetCamera();
  } else if (id == kOpen) {
    m_view.OpenCostume();
  } else if (id == kSaveAs) {
    m_view.SaveCostumeAs();
  } else if (IsCell(id)) {
    // True means that the costume changed, and only then is the view told.
    if (CostumeScreen::SelectListPart(id - kFirstCell)) m_view.WearChanged(id);
  } else if (id == kGrip) {
    OnHover(kGrip);
  } else if (id == kPaletteModeButton) {
    TogglePaletteMode();
    OnHover(id);
  } else if (id >= kFirstPageButton && id <= kLastPageButton) {
    CostumeScreen::ShowPage(id - kFirstPageButton);
    RefreshList();
  } else if (TabOfButton(id) >= 0) {
    CostumeScreen::SelectTab(TabOfButton(id));
    RefreshList();
  } else if (IsVariation(id)) {
    if (CostumeScreen::SelectColourVariation(id - kFirstVariation, true))
      m_view.WearChanged(id);
    else
      EditScreen::SetElementState(id + kVariationFrameOffset, 1);
  } else if (IsSlotThumb(id)) {
    CostumeScreen::OnPaletteSlotClick(id, true);
    RefreshList();
  }
}

void CostumeInput::RightDown(int x, int y) {
  m_rightElement = EditScreen::HitTest(x, y);
  m_camera.RightDown(m_rightElement, x, y);
}

void CostumeInput::RightUp(int x, int y) {
  const int id = EditScreen::HitTest(x, y);
  const int pressed = m_rightElement;
  // Forgotten before the comparison, so a release elsewhere also ends the press.
  m_rightElement = -1;
  if (id != pressed) return;
  if (IsCell(id)) {
    if (CostumeScreen::RemoveListPart(id - kFirstCell)) m_view.WearChanged(id);
  } else if (IsSlotThumb(id)) {
    // The slot's page and tab come up either way; only a part taken off rebuilds.
    if (CostumeScreen::OnPaletteSlotClick(id, false))
      m_view.WearChanged(id);
    else
      RefreshList();
  }
}

void CostumeInput::Wheel(int x, int y, int delta) {
  const int id = EditScreen::HitTest(x, y);
  // The wheel is offered to the other areas first; what remains scrolls the list, on layers 1 to 3
  // only.
  if (WheelOutsideList(id, delta)) return;
  const int layer = EditScreen::State().currentLayer;
  if (layer < 1 || layer > 3) return;
  ScrollListByWheel(delta, id);
}

// [SECTION] Held buttons, once per frame

void CostumeInput::Frame() { StepHeldButtons(); }

}  // namespace ostra
