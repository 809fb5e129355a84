#pragma once
// CButtonFast: an owner-drawn push button that tells its parent at the moment of
// the press, not on release, so the tap-tempo dialog can time taps precisely.
// Every press, double-click press and key press (auto-repeats included) is one
// tap: the parent gets message 0x801C (first parameter: the button), and the
// picture alternates between images 0 and 1. Entering a button not yet tapped
// flashes images 3 and 2. Pictures are bitmap resources with 0xF4F4F4 as the
// transparent colour.
#include <QAbstractButton>
#include <QBasicTimer>
#include <vector>

#include "korvel/controls/tap_state.h"

class CButtonFast : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CButtonFast(QWidget* parent = nullptr);

  // The bitmap ids of images 0 to count - 1 (copied) and their size.
  void SetImages(const int* ids, int count, int width, int height);
  // Shows image `image` from the next paint and forgets the taps (the caller
  // repaints).
  void ResetTaps(int image);
  // Shows image `index` now.
  void ShowImage(int index);

  int CurrentImage() const { return m_state.CurrentImage(); }
  int TapCount() const { return m_state.TapCount(); }
  bool IsFlashing() const { return m_flashTimer.isActive(); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Tap();
  void OnClicked();

  std::vector<int> m_ids;
  int m_imageWidth = 0;
  int m_imageHeight = 0;
  korvel::TapState m_state;
  QBasicTimer m_flashTimer;
};
