/*
 * Routes mouse input shared by the editing screens to the held buttons and the camera drag. Press
 * helpers start a hold, drag helpers move or end it, and StepHeldButtons turns it into scrolling
 * or zooming. They are tied together by m_pressed, which is only cleared here, so a derived screen
 * must record the press itself before calling the drag helpers.
 */
#include "editors/input/list_screen_input.h"

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"

namespace pindle {

using namespace shared_button;

void ListScreenInput::MiddleDown(int x, int y) { m_camera.MiddleDown(EditScreen::HitTest(x, y)); }

void ListScreenInput::MiddleUp(int x, int y) { m_camera.MiddleUp(EditScreen::HitTest(x, y), m_actions); }

bool ListScreenInput::PressHeldButton(int id) {
  if (id == kZoomIn) {
    m_held.zoomHold = 2;
  } else if (id == kZoomOut) {
    m_held.zoomHold = 1;
  } else if (id == kScrollTrack) {
    m_held.trackHold = true;
  } else if (id == kArrowUp || id == kArrowDown) {
    m_held.PressArrow(id == kArrowUp);
  } else {
    return false;
  }
  return true;
}

void ListScreenInput::FollowScrollTrack(int id, int x, int y) {
  if (id != kScrollTrack) {
    m_held.trackHold = false;
    m_pressed = -1;
  } else {
    m_pressX = x;
    m_pressY = y;
  }
}

bool ListScreenInput::FollowZoomOrTurn(int id, int x) {
  if ((m_pressed == kZoomIn || m_pressed == kZoomOut) && m_held.zoomHold) {
    // Coming back onto the button does not resume the zoom, since the test above now fails.
    if (id != m_pressed) m_held.zoomHold = 0;
    return true;
  }
  return m_camera.LeftDrag(m_pressed, x, m_actions);
}

void ListScreenInput::PanOrHover(int id, int x, int y, bool rightHeld) {
  if (rightHeld && m_camera.RightDrag(x, y, m_actions)) return;
  OnHover(id);
}

bool ListScreenInput::WheelOutsideList(int id, int delta) {
  return m_camera.Wheel(id, delta, m_actions) || (id >= kZoomIn && id <= kSaveAs);
}

void ListScreenInput::ScrollListByWheel(int delta, int id) {
  // Read before the scroll and written back last, because OnHover may change it.
  const int gripState = EditScreen::GetElementState(kGrip);
  ScrollCurrentPartList(delta <= 0 ? +1 : -1);
  OnHover(id);
  EditScreen::SetElementState(kGrip, gripState);
}

void ListScreenInput::StepHeldButtons() {
  m_held.Frame(m_pressY, [this](int arrow) { OnHover(arrow); }, [this](bool in) {
    if (in)
      m_actions.ZoomIn();
    else
      m_actions.ZoomOut();
  });
}

}  // namespace pindle
