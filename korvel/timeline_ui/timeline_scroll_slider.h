#pragma once
// The two scroll sliders of a timeline window over their models
// (scroll_sliders.h): CTimelineScrollSliderDialog, a dark strip under the
// panels with a trackbar from x 162 to its right edge, and
// CTimelineScrollSliderVDialog, a dark strip right of the panels with a
// vertical trackbar filling it, shown only while the rows overflow. Every
// trackbar movement goes to the model and then to the parent window as a
// slider message (0x801A, 0x801B) with its scroll code.
#include <QSlider>
#include <QWidget>
#include <functional>

#include "korvel/timeline/panels/scroll_sliders.h"

namespace korvel::timeline_ui {

class CTimelineScrollSliderDialog : public QWidget {
 public:
  static constexpr int kTrackbarId = 1214;

  // The model must outlive the slider; messages go to the parent.
  CTimelineScrollSliderDialog(timeline::HScrollSliderModel& model, QWidget* parent);
  // The trackbar shows the model's range, page and position.
  void Sync();
  QSlider* Trackbar() const { return m_trackbar; }
  // Home and End on the trackbar press the preview's to-start and to-end
  // buttons (by their control ids) before the trackbar goes to its own end.
  void SetPreviewButtonClick(std::function<void(int button)> click) { m_clickPreviewButton = std::move(click); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnAction(int action);

  timeline::HScrollSliderModel& m_model;
  QSlider* m_trackbar;
  bool m_syncing = false;
  std::function<void(int button)> m_clickPreviewButton;
};

class CTimelineScrollSliderVDialog : public QWidget {
 public:
  CTimelineScrollSliderVDialog(timeline::VScrollSliderModel& model, QWidget* parent);
  void Sync();
  QSlider* Trackbar() const { return m_trackbar; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnAction(int action);

  timeline::VScrollSliderModel& m_model;
  QSlider* m_trackbar;
  bool m_syncing = false;
};

}  // namespace korvel::timeline_ui
