#pragma once
// CCusCtrlGroupBox: a rounded group frame with its caption either on the frame
// line (style 0) or in a small label box (style 1). It only draws: it takes no
// focus and lets the mouse through to the controls it frames.
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/ui/colorref.h"

class CCusCtrlGroupBox : public QWidget {
  Q_OBJECT

 public:
  // The caption comes from the text the frame is made with.
  explicit CCusCtrlGroupBox(const QString& text = QString(), QWidget* parent = nullptr);

  // Places the frame in the parent behind its siblings; never a tab stop.
  bool Create(const QString& text, uint32_t style, const QRect& rect, QWidget* parent, int id);

  // Stores the inside, surrounding and frame-line colours (no repaint).
  virtual void SetColors(ui::COLORREF fill, ui::COLORREF background, ui::COLORREF border);
  // Sets the caption and repaints the caption box at once.
  void SetCaption(const QString& text);
  // 0 caption on the frame line, 1 caption in a label box.
  void SetCaptionStyle(int style) { m_captionStyle = style; }

  QString Caption() const { return m_caption; }
  int CaptionStyle() const { return m_captionStyle; }
  // The caption box of the last paint.
  QRect CaptionRect() const { return m_captionRect; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect MeasureCaptionRect() const;

  QRect m_captionRect;
  ui::COLORREF m_fillColor = 0xC0C0C0;
  ui::COLORREF m_backgroundColor = 0xC0C0C0;
  ui::COLORREF m_borderColor = 0xFFFFFF;
  QString m_caption;
  int m_captionStyle = 0;
};
