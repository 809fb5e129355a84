#pragma once
// CCusCtrlColorButton: a rounded push button on a settable surrounding colour.
// The face is white with black text, and black with white text while the
// button has the focus; a pressed button moves down and right by one pixel; a
// disabled one shows its text embossed.
#include <QAbstractButton>

#include "platform/ui/colorref.h"

class CCusCtrlColorButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CCusCtrlColorButton(QWidget* parent = nullptr);

  // Stores the three colours and repaints at once; returns 1. Face and text
  // colours are chosen anew at every paint from the focus, so only the
  // background colour lasts.
  int SetButtonColors(ui::COLORREF text, ui::COLORREF face, ui::COLORREF back);

  ui::COLORREF FaceColor() const { return m_faceColor; }
  ui::COLORREF TextColor() const { return m_textColor; }
  ui::COLORREF BackColor() const { return m_backColor; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::COLORREF m_faceColor = 0xFFFFFF;
  ui::COLORREF m_textColor = 0x000000;
  ui::COLORREF m_backColor = 0xC0C0C0;
};
