/*
 * Converts between trackbar steps and scroll units for the horizontal slider, and derives the
 * vertical slider's range from two heights. Horizontally, SetRange fixes the factor, limit and
 * page from the current width and scale, so it must run again after either changes. Vertically,
 * either height setter recomputes the range at once.
 */
#include "korvel/timeline/panels/scroll_sliders.h"

#include <algorithm>

namespace korvel::timeline {

namespace {
// A negative maximum counts as 0, so content smaller than the view pins the position at 0.
int Clamp(int v, int maximum) { return std::max(0, std::min(v, std::max(maximum, 0))); }
}  // namespace

void HScrollSliderModel::SetRange(int r) {
  m_range = r;
  int visible = GetVisibleUnits();
  const int steps = r - visible;
  if (steps <= kSliderStepCap) {
    m_factor = 1.0;
    m_trackMax = steps;
  } else {
    m_factor = static_cast<double>(steps) / kSliderStepCap;
    m_trackMax = kSliderStepCap;
    // The page shrinks with the steps: 65534 steps give factor 2, so 400 visible units become a
    // page of 200.
    visible = static_cast<int>(visible / m_factor);
  }
  m_page = visible;
  m_trackPos = Clamp(m_trackPos, m_trackMax);
}

int HScrollSliderModel::GetVisibleUnits() const {
  if (m_scale <= 0) return 0;
  // Width 800 at scale 2: 20 pixels a frame, 40 frames, 400 units.
  return static_cast<int>(m_trackWidth / (40.0 / m_scale) * 10);
}

void HScrollSliderModel::SetScale(double s) {
  if (s <= 0) return;  // every position below divides by it
  m_scale = s;
  m_range = static_cast<int>(m_range / s);
  m_drawnPos = static_cast<int>(m_drawnPos / s);
}

int HScrollSliderModel::GetScrollPos() const { return static_cast<int>(m_trackPos * m_factor / m_scale); }

int HScrollSliderModel::GetUnscaledPos() const { return static_cast<int>(m_trackPos * m_factor); }

void HScrollSliderModel::SetSliderPos(int unscaled) { SetTrackPos(static_cast<int>(unscaled / m_factor)); }

void HScrollSliderModel::SetTrackPos(int steps) { m_trackPos = Clamp(steps, m_trackMax); }

void VScrollSliderModel::SetClientHeight(int pixels) {
  m_clientHeight = pixels;
  UpdateRange();
}

void VScrollSliderModel::SetContentHeight(int pixels) {
  m_contentHeight = pixels;
  UpdateRange();
}

void VScrollSliderModel::UpdateRange() {
  m_maximum = m_contentHeight - m_clientHeight - 10;
  m_page = m_clientHeight;
  m_pos = Clamp(m_pos, m_maximum);
}

void VScrollSliderModel::SetPos(int p) { m_pos = Clamp(p, m_maximum); }

}  // namespace korvel::timeline
