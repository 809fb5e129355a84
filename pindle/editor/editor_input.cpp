/*
 * Turns mouse events into calls on the screen rules and the view's actions. LeftDown hit-tests the
 * point and keeps the element in m_pressed, with the press point or the grab offset beside it;
 * Move drags by that element, and LeftUp compares it with the element under the release to choose
 * between ClickAction and EndPress. A pressed slider track also sets a flag that Frame reads, so
 * its knob goes on stepping while the mouse rests. Edits reach SetModified either through a rule
 * that returns whether a value changed or through WithSnapshot, which compares before and after.
 */
#include "pindle/editor/editor_input.h"

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/edit_screen/screen_graphics.h"

namespace pindle {

namespace {

using namespace shared_button;

// Element ids of the screen beside the shared ones.
constexpr int kWornFrame = 14, kHoverFrame = 22;
constexpr int kView = 320;
// Added to a swatch's element id to get its sprite: swatch 321 has hover sprite 753 and pressed
// sprite 969.
constexpr int kSwatchHoverOffset = 432, kSwatchPressedOffset = 648;
// The button of a tab is base + tab: hair tab 4 is 72 and face tab 0 is 73. ClickAction spells out
// the same ids, so both must change together.
constexpr int kFaceTabBase = 73, kHairTabBase = 68;
// Palette and sliders buttons of the eight colour groups.
constexpr int kPaletteButton[8] = {51, 54, 57, 60, 63, 66, 260, 295};
constexpr int kSlidersButton[8] = {52, 55, 58, 61, 64, 67, 261, 296};

// The index is the colour group, so palette button 57 gives 2; -1 means the id is no such button.
int GroupOfButton(const int (&buttons)[8], int id) {
  for (int g = 0; g < 8; ++g)
    if (buttons[g] == id) return g;
  return -1;
}

bool IsColourModeButton(int id) {
  return GroupOfButton(kPaletteButton, id) >= 0 || GroupOfButton(kSlidersButton, id) >= 0;
}

}  // namespace

// [SECTION] Hover

void EditorInput::ShowThumbnailHover(int id) {
  if (!IsCell(id)) return;
  const int k = id - kFirstCell;
  // The hover frame comes up only while the cell's worn frame is hidden, so a worn part keeps its
  // own frame.
  if (EditScreen::GetElementState(kWornFrame + k) == 0) EditScreen::SetElementState(kHoverFrame + k, 1);
}

void EditorInput::OnHover(int id) {
  EditScreenState& s = EditScreen::State();
  // The page is shown again before any state is read, so the tests below see the states it leaves.
  m_rules.ShowPage(s.page);
  if (IsSwatch(id)) {
    ScreenGraphics& g = EditScreen::Graphics();
    // A swatch whose pressed sprite is showing gets no hover sprite on top.
    if (!g.IsSpriteShown(id + kSwatchPressedOffset)) g.ShowSprite(id + kSwatchHoverOffset);
    return;
  }
  // The 3D picture (320) and a miss end here, after the page was shown again.
  if (id < 0 || id > 319) return;
  const int state = EditScreen::GetElementState(id);
  // State 0 is a hidden element; hovering must not bring it up.
  if (state == 0) return;
  switch (s.page) {
    case 0:
      EditScreen::SetElementState(id, 2);
      // Page 0 lights the element first and then takes it back to 1 where a click would have no
      // effect: an arrow with nothing left to scroll, or the palette button of a group already in
      // palette mode.
      if (s.bodySubpage == 3) {
        if (id == kArrowUp && !s.canScrollUp) EditScreen::SetElementState(id, 1);
        if (id == kArrowDown && !s.canScrollDown) EditScreen::SetElementState(id, 1);
      } else if (s.bodySubpage == 5) {
        if (id == kPaletteButton[6] && s.paletteFlags[6]) EditScreen::SetElementState(id, 1);
        if (id == kPaletteButton[7] && s.paletteFlags[7]) EditScreen::SetElementState(id, 1);
      }
      return;
    case 1:
    case 2: {
      const bool face = s.page == 1;
      const int tab = face ? s.faceTab : s.hairTab;
      const int selectedButton = (face ? kFaceTabBase : kHairTabBase) + tab;
      // The selected tab's button keeps its look; with face tab 1 that is id 74.
      if (id == selectedButton) return;
      const bool listTab = face ? tab <= 2 : tab <= 3;
      if (listTab) {
        if (id == kArrowUp) {
          EditScreen::SetElementState(id, s.canScrollUp ? 2 : 1);
        } else if (id == kArrowDown) {
          EditScreen::SetElementState(id, s.canScrollDown ? 2 : 1);
        } else if (id == kGrip) {
          if (s.scrollable) EditScreen::SetElementState(id, 2);
        } else {
          EditScreen::SetElementState(id, 2);
          ShowThumbnailHover(id);
        }
        return;
      }
      // A colour tab: a group's sliders button lights only in palette mode,
      // its palette button only in slider mode.
      const int sliders = GroupOfButton(kSlidersButton, id), palette = GroupOfButton(kPaletteButton, id);
      if (sliders >= 0) {
        if (s.paletteFlags[sliders]) EditScreen::SetElementState(id, 2);
      } else if (palette >= 0) {
        if (!s.paletteFlags[palette]) EditScreen::SetElementState(id, 2);
      } else {
        EditScreen::SetElementState(id, 2);
      }
      return;
    }
    default:  // the start screen
      EditScreen::SetElementState(id, 2);
      return;
  }
}

// [SECTION] Buttons

void EditorInput::LeftDown(int x, int y) {
  m_held.trackHold = false;
  ClearPressedFlags();
  const int id = EditScreen::HitTest(x, y);
  const EditScreenState& s = EditScreen::State();
  if (PressHeldButton(id)) {
    if (id == kScrollTrack) {
      m_pressX = x;
      m_pressY = y;
    }
  } else if (id == kView) {
    m_pressX = x;
    m_pressY = y;
    m_camera.LeftDown(id, x);
  } else if (id == kGrip) {
    m_pressX = x;
    m_pressY = y;
    // The distance from the thumb's top to the pointer keeps the thumb from jumping: pressed at y
    // 300 on a thumb at 290 it is 10, and a move to 320 puts the top at 310.
    m_grab = y - EditScreen::GetElementRect(kThumb).y;
    if (s.scrollable) EditScreen::SetElementState(kGrip, 3);
  } else if (IsTrack(id)) {
    m_pressX = x;
    m_pressY = y;
    ClearPressedFlags();
    m_pressedFlags[id] = 1;
  } else if (id >= 0 && id < 320 && m_rules.IsSliderKnob(id)) {
    m_pressX = x;
    m_pressY = y;
    m_grab = x - EditScreen::GetElementRect(id).x;
    EditScreen::SetElementState(id, 3);
  } else if (IsSwatch(id)) {
    EditScreen::Graphics().ShowSprite(id + kSwatchPressedOffset);
  }
  // Kept for every id, also a miss, since LeftUp compares against it.
  m_pressed = id;
}

void EditorInput::Move(int x, int y, bool leftHeld, bool rightHeld) {
  const int id = EditScreen::HitTest(x, y);
  if (leftHeld) {
    const EditScreenState& s = EditScreen::State();
    if (m_pressed == kGrip) {
      if (s.scrollable) {
        const int top = y - m_grab;
        // Layers 9 and 10 hold the preset lists, whose thumb has its own rule; the other layers
        // use the shared list drag.
        if (s.currentLayer == 9 || s.currentLayer == 10)
          m_rules.DragPresetThumb(top);
        else
          DragListThumb(top);
      }
      return;
    }
    if (m_pressed == kScrollTrack) {
      FollowScrollTrack(id, x, y);
    } else if (IsTrack(m_pressed)) {
      // Leaving the track ends the press for good: coming back does not resume it, and with
      // m_pressed at -1 the release does nothing.
      if (id != m_pressed) {
        ClearPressedFlags();
        m_pressed = -1;
      } else {
        // The press point follows the pointer, so Frame steps the knob toward where the mouse is
        // now.
        m_pressX = x;
        m_pressY = y;
      }
    } else if (m_pressed >= 0 && m_pressed < 320 && m_rules.IsSliderKnob(m_pressed)) {
      // The pressed knob decides, not the element under the pointer, so a drag goes on when the
      // pointer slips off the knob.
      if (m_rules.SliderDragChanges(m_pressed, x - m_grab)) m_view.SetModified();
      return;
    } else if (FollowZoomOrTurn(id, x)) {
      return;
    }
  }
  PanOrHover(id, x, y, rightHeld);
}

void EditorInput::LeftUp(int x, int y) {
  m_held.trackHold = false;
  m_held.repeat = 0;
  ClearPressedFlags();
  const int id = EditScreen::HitTest(x, y);
  const int pressed = m_pressed;
  if (id == pressed)
    ClickAction(id);
  else
    EndPress(pressed, id);
  m_pressed = -1;
}

void EditorInput::EndPress(int pressed, int id) {
  if (pressed == kGrip || (pressed >= 0 && pressed < 320 && m_rules.IsSliderKnob(pressed))) {
    OnHover(id);
  } else if (IsTrack(pressed)) {
    OnHover(id);
    ClearPressedFlags();
  } else if (IsSwatch(pressed)) {
    // The press is dropped without picking a colour; the pressed frames (look 3) are hidden in all
    // eight groups.
    for (int g = 0; g < 8; ++g) m_rules.SetSwatchLayerVisible(3, g, 0);
  }
}

void EditorInput::StepWithModified(int knob, int step) {
  if (m_rules.SliderStepChanges(knob, step)) m_view.SetModified();
}

// Knobs, tracks and digits are asked of the rules before the fixed ids are compared. Knobs and
// tracks did their work during the drag or in Frame, so their release only restores the look.
void EditorInput::ClickAction(int id) {
  if (id < 0) return;
  if (id < 320 && m_rules.IsSliderKnob(id)) {
    OnHover(id);
    return;
  }
  if (IsTrack(id)) {
    OnHover(id);
    ClearPressedFlags();
    return;
  }
  if (id < 320 && m_rules.IsSliderDigit(id)) {
    StepWithModified(m_rules.KnobOfDigit(id), +1);
    return;
  }
  if (id == kZoomIn || id == kZoomOut) {
    m_held.zoomHold = 0;
  } else if (id == kResetCamera) {
    m_view.ResetCamera();
  } else if (id == kOpen) {
    m_view.OpenCharacter();
  } else if (id == kSaveAs) {
    m_view.SaveCharacterAs();
  } else if (IsCell(id)) {
    m_view.PartCellClick(id - kFirstCell, id);
  } else if (id == kScrollTrack) {
    m_held.trackHold = false;
  } else if (id == kArrowUp || id == kArrowDown) {
    m_held.repeat = 0;
  } else if (id == kGrip) {
    OnHover(kGrip);
  } else if (id >= 38 && id <= 40) {
    m_rules.ShowPage(id - 38);
  } else if (IsColourModeButton(id)) {
    m_rules.SetColourGroupMode(id);
  } else if (id == 68 || id == 73) {
    // The hair and face buttons share tab numbers, 68 and 73 both being tab 0; only the hair row
    // has a fifth, 72.
    m_rules.SelectTab(0);
  } else if (id == 69 || id == 74) {
    m_rules.SelectTab(1);
  } else if (id == 70 || id == 75) {
    m_rules.SelectTab(2);
  } else if (id == 71 || id == 76) {
    m_rules.SelectTab(3);
  } else if (id == 72) {
    m_rules.SelectTab(4);
  } else if (id >= 252 && id <= 257) {
    m_rules.SelectTab(id - 252);
  } else if (id == 77) {
    WithSnapshot([this] { m_rules.CopyFaceColourToHair(); });
  } else if (id == 78) {
    WithSnapshot([this] {
      m_rules.CopyFirstHairColour();
      for (int g : {3, 4, 5}) m_rules.RefreshColourGroup(g);
    });
  } else if (id == 277) {
    // Resets and presets change the character like the sliders do: marked,
    // so that closing asks before the change is lost.
    WithSnapshot([this] { m_rules.ResetSubpageValues(); });
  } else if (id >= 278 && id <= 291) {
    // Ids 278 to 291 reset values 0 to 13; the skin colour (14) and skin tone (15) have the
    // separate ids 292 and 312.
    WithSnapshot([this, id] { m_rules.ResetBodyValue(id - 278, m_slot); });
  } else if (id == 292) {
    WithSnapshot([this] { m_rules.ResetBodyValue(14, m_slot); });
  } else if (id == 312) {
    WithSnapshot([this] { m_rules.ResetBodyValue(15, m_slot); });
  } else if (id >= 313 && id <= 319) {
    WithSnapshot([this, id] { m_rules.ApplyPresetRow(m_slot, id); });
  } else if (IsSwatch(id)) {
    WithSnapshot([this, id] {
      m_rules.ClickSwatch(id);
      OnHover(id);
    });
  }
}

void EditorInput::RightDown(int x, int y) {
  m_camera.RightDown(EditScreen::HitTest(x, y), x, y);
}

void EditorInput::RightUp(int x, int y) {
  const int id = EditScreen::HitTest(x, y);
  if (IsCell(id)) {
    m_view.PartCellRightClick(id - kFirstCell, id);
  } else if (id >= 0 && id < 320 && m_rules.IsSliderDigit(id)) {
    StepWithModified(m_rules.KnobOfDigit(id), -1);
  }
}

void EditorInput::Wheel(int x, int y, int delta) {
  const int id = EditScreen::HitTest(x, y);
  if (WheelOutsideList(id, delta)) return;
  if (id >= 0 && id < 320) {
    if (m_rules.IsSliderDigit(id)) {
      // One event is one step, however large delta is.
      StepWithModified(m_rules.KnobOfDigit(id), delta <= 0 ? -1 : +1);
      return;
    }
    if (IsTrack(id)) {
      StepWithModified(m_rules.KnobOfTrack(id), delta <= 0 ? -1 : +1);
      return;
    }
  }
  const int layer = EditScreen::State().currentLayer;
  if (layer != 2 && layer != 4 && layer != 11) return;
  ScrollListByWheel(delta, id);
}

// [SECTION] Held buttons, once per frame

int EditorInput::HeldTrack() const {
  // At most one flag is set, because LeftDown clears them all before setting one.
  for (int id = 0; id < 320; ++id)
    if (m_pressedFlags[id]) return id;
  return -1;
}

void EditorInput::Frame() {
  const int track = HeldTrack();
  if (track >= 0) {
    // The knob's place is read anew each frame because the last step may have moved it. A knob at
    // x 100 with width 11 has its centre at 105: a press at 140 steps up, one at 90 steps down,
    // and one at 105 does nothing.
    const EditScreen::ElementRect knob = EditScreen::GetElementRect(m_rules.KnobOfTrack(track));
    const int centre = knob.x + knob.w / 2;
    if (m_pressX < centre)
      StepWithModified(m_rules.KnobOfTrack(track), -1);
    else if (m_pressX > centre)
      StepWithModified(m_rules.KnobOfTrack(track), +1);
  }
  StepHeldButtons();
}

}  // namespace pindle
