#pragma once
// CItemBoxDialog: the item box, a borderless, resizable window in which the
// user keeps timeline items for later: the item-box panel in a white host,
// with a ruler, a tempo strip and two scroll sliders of its own. It arranges, scales and
// scrolls the panel; the rows move the items in and out themselves. Dragging
// its body moves it while the main frame's windows float.
#include <QPointer>
#include <QWidget>

#include "korvel/timeline/controller/item_box_controller.h"
#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/panels/timeline_layout.h"
#include "korvel/timeline_ui/timeline_panel_host.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "korvel/timeline_ui/timeline_scroll_slider.h"
#include "korvel/timeline_ui/timeline_strip_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"

namespace korvel::timeline_ui {

class CItemBoxDialog : public QWidget,
                       public timeline::ItemBoxWindowPort,
                       private timeline::TimelineViewPort {
  Q_OBJECT

 public:
  // The timeline window must outlive the box; the box registers itself as
  // the item-box panel's window.
  explicit CItemBoxDialog(CTimelineViewDialog& timeline, QWidget* parent = nullptr);
  ~CItemBoxDialog() override;

  timeline::ItemBoxController& Controller() { return m_controller; }
  TimelinePanelHost* HostDialog() const { return m_host; }
  TimelinePanelWindow* PanelWindow() const { return m_panel; }
  TimelineStripWindow* RulerWidget() const { return m_ruler; }
  TimelineStripWindow* TempoWidget() const { return m_tempo; }
  CTimelineScrollSliderDialog* HSliderWidget() const { return m_hSlider; }
  CTimelineScrollSliderVDialog* VSliderWidget() const { return m_vSlider; }

  // The timeline toolbar's zoom and the project range in strip units.
  void SetZoomFromTimeline();
  void RefreshView() { m_controller.RefreshView(); }
  void RelayoutAtScroll() { m_controller.RelayoutAtScroll(); }

  // [SECTION] ItemBoxWindowPort
  void SetPanelHeight(int height) override;
  void LayoutChildren() override;
  void UpdateVScrollRange() override {
    m_controller.UpdateVScrollRange();
    SyncSliders();
  }
  void RedrawNow() override { repaint(); }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // TimelineViewPort: the host's scrolling and the ruler's width.
  void ScrollHost(int dy) override;
  void SyncSliders();
  int RulerViewWidth() const override;

  CTimelineViewDialog& m_timeline;
  TimelineStripSet m_strips;
  timeline::ItemBoxController m_controller;
  TimelinePanelHost* m_host = nullptr;
  TimelinePanelWindow* m_panel = nullptr;
  TimelineStripWindow* m_ruler = nullptr;
  TimelineStripWindow* m_tempo = nullptr;
  CTimelineScrollSliderDialog* m_hSlider = nullptr;
  CTimelineScrollSliderVDialog* m_vSlider = nullptr;
  int m_panelHeight = 0;
};

}  // namespace korvel::timeline_ui
