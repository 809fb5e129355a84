/*
 * Drives one horizontal scroll position through the slider, the strips and the panel, and a
 * vertical one through the host view. SetZoom hands out scale and range first and then derives a
 * position from the mark; slider moves run the other way, from slider units divided by the zoom to
 * a position. That division uses the timeline's current scale, not the value last given to
 * SetZoom, so the two have to agree. The wheel position is only counted here and scrolls nothing
 * by itself.
 */
#include "korvel/timeline/controller/item_box_controller.h"

#include <algorithm>

#include "korvel/timeline/panels/panel_geometry.h"
#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

namespace {
constexpr int kWheelStep = 16;
}  // namespace

ItemBoxController::ItemBoxController(TimelineController& timeline, TimelinePanel& panel,
                                     TimelineStripsPort& strips, TimelineViewPort& view)
    : m_timeline(timeline), m_panel(panel), m_strips(strips), m_view(view) {}

void ItemBoxController::SetZoom(double zoom, int start, int length) {
  if (zoom <= 0) return;
  m_hSlider.SetScale(zoom);
  m_hSlider.SetRange(length);
  m_strips.SetScale(zoom);
  m_strips.SetEndMark(length);
  m_strips.SetLengthMark(start);
  // The panel takes the zoom and the end as they are: a zoom moves no item.
  m_panel.SetScale(zoom);
  m_panel.SetEndMark(length);
  const TimeBase& time = m_timeline.EditData().GetTimeBase();
  const RulerView ruler{time.TicksPerFrame(), time.TicksPerFrameReal(), zoom, m_view.RulerViewWidth()};
  const int pos = ScrollCentringMark(ruler, m_hSlider.GetScrollPos(), start);
  m_panel.Relayout(pos, -1);
  // The slider's own position is in zoomed units, so pos 100 at zoom 0.5 is 50 there, while the
  // panel and the strips take pos itself.
  m_hSlider.SetSliderPos(static_cast<int>(zoom * pos));
  m_hSlider.SetScrollPos(pos);
  m_strips.SetScrollPos(pos);
}

int ItemBoxController::PanelHeight() const {
  return m_panel.GetLineCount() * kPanelRowPitch + kPanelFitExtraHeight;
}

void ItemBoxController::RefreshView() {
  const int pos = m_hSlider.GetScrollPos();
  m_panel.Relayout(pos, -1);
  m_strips.SetScrollPos(pos);
  m_hSlider.SetScrollPos(pos);
}

void ItemBoxController::RelayoutAtScroll() {
  m_panel.RelayoutCurrent();
  m_strips.SetScrollPos(m_panel.GetScrollPos());
}

// Moves the slider by step and then reports a line step, which SliderStep works out from the
// position just set.
void ItemBoxController::OnStepScroll(int direction, int step) {
  int p = m_hSlider.GetUnscaledPos();
  if (direction == 1) p += step;
  if (direction == 0) p = std::max(p - step, 0);
  m_hSlider.SetSliderPos(p);
  if (direction == 0 || direction == 1) {
    OnHScrollSlider(direction == 1 ? scroll_code::kLineForward : scroll_code::kLineBack);
  }
}

void ItemBoxController::OnHScrollSlider(int code) {
  if (m_timeline.IsPreviewPlaying()) m_timeline.RefreshCurrentPosition();
  if (m_hSlider.TrackMax() < 0) return;
  const double zoom = Zoom();
  if (zoom <= 0) return;
  const int b = SliderStep(code, m_hSlider.GetUnscaledPos(), 0, m_hSlider.Range(), m_hSlider.Page());
  const int scroll = static_cast<int>(b / zoom);
  m_panel.Relayout(scroll, -1);
  m_strips.SetScrollPos(scroll);
}

void ItemBoxController::OnVScrollSlider(int code) {
  const int value = SliderStep(code, m_vSlider.Pos(), 0, std::max(m_vSlider.Maximum(), 0), m_vSlider.Page());
  m_vSlider.SetPos(value);
  // The host is moved by a difference: from 46 to 138 it gets 92. m_scrollY must therefore hold
  // what has been sent so far.
  m_view.ScrollHost(value - m_scrollY);
  m_scrollY = value;
}

void ItemBoxController::ResetScrollY() {
  if (m_scrollY != 0) m_view.ScrollHost(-m_scrollY);
  m_scrollY = 0;
}

void ItemBoxController::UpdateVScrollRange() {
  m_vSlider.SetContentHeight(m_panel.GetLineCount() * kPanelRowPitch);
}

void ItemBoxController::OnMouseWheel(int delta) {
  // The division comes first and drops fractions: delta 120 moves by -16, -240 by +32, and 60 not
  // at all.
  m_wheelPos = std::max(0, m_wheelPos + delta / -120 * kWheelStep);
}

}  // namespace korvel::timeline
