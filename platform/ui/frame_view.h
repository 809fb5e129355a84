#pragma once
// A window host for the gfx device: a plain widget that paints the last frame
// presented to it. The device renders on its own EGL context; presenting a swap
// chain that belongs to this widget reads the frame back and hands it over here,
// so Qt's GL context is never involved.
#include <QImage>
#include <QWidget>

#include "platform/gfx/present_target.h"

class QPainter;

namespace ui {

class FrameView : public QWidget, public gfx::PresentTarget {
  Q_OBJECT

 public:
  explicit FrameView(QWidget* parent = nullptr);

  // Takes a copy of the frame and schedules a repaint. Safe from any thread: off
  // the widget's thread the copy is posted to it.
  void ShowFrame(const gfx::Image& frame) override;
  uint32_t ClientWidth() const override;
  uint32_t ClientHeight() const override;
  // The size the device draws for (its views' proportions), whatever the
  // widget's size, which then shows the frame stretched; an empty size gives
  // the widget's own back.
  void SetClientSize(const QSize& size) { m_clientSize = size; }

  // The frame being shown (null before the first one).
  const QImage& CurrentFrame() const { return m_frame; }

  // A line shown in the middle of the black area until the first frame comes
  // (a program that loads for seconds before it draws says so).
  void SetPlaceholderText(const QString& text);

  // A picture shown in place of the black area until the first frame comes
  // (the frame a previous start drew first); a null image takes it away.
  void SetStartPicture(const QImage& picture);

  // Whether the widget has been painted on the screen yet (its placeholder,
  // start picture or a frame).
  bool Painted() const { return m_painted; }

 signals:
  // The first paint, once.
  void FirstPainted();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintContent(QPainter& painter);
  void TakeFrame(QImage frame);
  QImage m_frame;
  QImage m_startPicture;
  QString m_placeholder;
  QSize m_clientSize;
  bool m_painted = false;
};

}  // namespace ui
