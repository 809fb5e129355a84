#pragma once
// CCusCtrlPreviewStatic: a static text with its own font (the default GUI font
// with its height reduced by 3), text colour and background brush; the preview
// window's seek-bar labels.
#include <QBrush>
#include <QFont>
#include <QLabel>

#include "platform/ui/colorref.h"

class QPainter;

class CCusCtrlPreviewStatic : public QLabel {
  Q_OBJECT

 public:
  explicit CCusCtrlPreviewStatic(QWidget* parent = nullptr);

  // Replaces the background brush with a solid one of that colour.
  void SetBackColor(ui::COLORREF color);
  // Stores the text colour.
  void SetTextColor(ui::COLORREF color);

  // Selects the font and the text colour into the painter, with a transparent
  // text background, and returns the background brush.
  QBrush GetCtlColorBrush(QPainter& painter) const;

  ui::COLORREF BackColor() const { return m_backColor; }
  ui::COLORREF TextColor() const { return m_textColor; }
  // The font's height as a font description gives it (negative: character height).
  int FontHeight() const { return m_fontHeight; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::COLORREF m_backColor = ui::kButtonFaceColor;
  int m_fontHeight = 0;
  QFont m_font;
  ui::COLORREF m_textColor = ui::kWindowTextColor;
};
