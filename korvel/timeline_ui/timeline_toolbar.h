#pragma once
// CTimelineComonDialog: the thin strip at the top of the timeline window with
// the zoom combo ("表示倍率", control 1012) and its slider (1156, 0..9), the
// beat-snap and live-preview check boxes (1398 "拍吸い付き", 1408
// "プレビュー反映"), and the hidden play-speed (1013) and interpolation (1017)
// combos. It shows the controller's toolbar values and hands every change to
// it; the zoom is applied once the current event is done, as a posted
// selection change is.
#include <QWidget>
#include <functional>

#include "korvel/timeline/controller/timeline_controller.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace korvel::timeline_ui {

class CTimelineComonDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kZoomComboId = 1012;
  static constexpr int kPlaySpeedComboId = 1013;
  static constexpr int kInterpolationComboId = 1017;
  static constexpr int kZoomSliderId = 1156;
  static constexpr int kSnapCheckId = 1398;
  static constexpr int kPreviewCheckId = 1408;

  // The controller and the project state must outlive the strip; keyPath is
  // where the two check boxes store their options.
  CTimelineComonDialog(timeline::TimelineController& controller, timeline::CEditData& edit, const char* keyPath,
                       QWidget* parent = nullptr);

  // Shows the controller's zoom index in the combo and the slider.
  void ShowZoomIndex();
  // The check boxes from the options (the settings dialog changed them).
  void SetChecks(int stickTempo, int previewEnabled);
  // Called when switching live preview on finds the tracks out of date.
  void SetTrackRebuild(std::function<void()> rebuild) { m_rebuildTracks = std::move(rebuild); }

  QComboBox* ZoomCombo() const { return m_zoom; }
  QSlider* ZoomSlider() const { return m_slider; }
  QCheckBox* SnapCheck() const { return m_snap; }
  QCheckBox* PreviewCheck() const { return m_preview; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void OnZoomChosen(int index);
  void OnSnapToggled(bool checked);
  void OnPreviewToggled(bool checked);
  // While the preview plays, a click on the strip pauses it where it is.
  void PauseWhilePlaying();

  timeline::TimelineController& m_controller;
  timeline::CEditData& m_edit;
  const char* m_keyPath;
  QLabel* m_zoomLabel = nullptr;
  QComboBox* m_zoom = nullptr;
  QSlider* m_slider = nullptr;
  QCheckBox* m_snap = nullptr;
  QCheckBox* m_preview = nullptr;
  QComboBox* m_speed = nullptr;
  QComboBox* m_interpolation = nullptr;
  std::function<void()> m_rebuildTracks;
};

}  // namespace korvel::timeline_ui
