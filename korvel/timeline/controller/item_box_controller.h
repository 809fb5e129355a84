#pragma once
// ItemBoxController: what the item box window does, without the window. The
// item box shows the item-box panel with a ruler, a tempo strip and two
// scroll sliders of its own; this object keeps their zoom and scrolling in
// step with the panel, at the timeline toolbar's zoom, and answers the
// auto-scroll steps of a drag. Zooming changes no item.
#include "korvel/timeline/controller/timeline_controller.h"
#include "korvel/timeline/panels/scroll_sliders.h"

namespace korvel::timeline {

class ItemBoxController {
 public:
  // The timeline's controller (its zoom, its position refresh while the
  // preview plays), the item-box panel, the box's strips and view must
  // outlive the object.
  ItemBoxController(TimelineController& timeline, TimelinePanel& panel, TimelineStripsPort& strips,
                    TimelineViewPort& view);

  // The zoom and the range in strip units (positions x fps x 10 / 120) go to
  // the slider, the strips and the panel; the view is scrolled so that the
  // range's start stands at the middle of the ruler, not below 0.
  void SetZoom(double zoom, int start, int length);
  // The panel height for its rows (rows x 46 + 89).
  int PanelHeight() const;
  // The rows are laid out again at the slider's position and the strips follow.
  void RefreshView();
  // The rows at the panel's own scroll position, the strips there too.
  void RelayoutAtScroll();
  void SetSliderPos(int unscaled) { m_hSlider.SetSliderPos(unscaled); }

  // [SECTION] scrolling
  // A drag's auto-scroll: direction 1 forward, 0 back (never below 0), any
  // other keeps the position; the slider then reports a line step.
  void OnStepScroll(int direction, int step);
  void OnHScrollSlider(int code);
  void OnVScrollSlider(int code);
  // The host back at the top (a new panel height).
  void ResetScrollY();
  int ScrollY() const { return m_scrollY; }
  // The vertical slider's content: the panel's rows x 46.
  void UpdateVScrollRange();
  void OnMouseWheel(int delta);
  int WheelPosition() const { return m_wheelPos; }

  HScrollSliderModel& HSlider() { return m_hSlider; }
  VScrollSliderModel& VSlider() { return m_vSlider; }
  TimelinePanel& Panel() { return m_panel; }

 private:
  double Zoom() const { return m_timeline.Scale(); }

  TimelineController& m_timeline;
  TimelinePanel& m_panel;
  TimelineStripsPort& m_strips;
  TimelineViewPort& m_view;
  HScrollSliderModel m_hSlider;
  VScrollSliderModel m_vSlider;
  int m_scrollY = 0;
  int m_wheelPos = 0;
};

}  // namespace korvel::timeline
