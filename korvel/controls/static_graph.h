#pragma once
// CStaticGraph: a picture cell, a static that shows one bitmap at its top-left
// corner and erases nothing else itself (the bitmap covers the cell, so nothing
// flickers). Without the notify style the mouse goes through it to the parent,
// which hit-tests its cells itself.
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

#include "platform/ui/colorref.h"

class CStaticGraph : public QWidget {
  Q_OBJECT

 public:
  explicit CStaticGraph(QWidget* parent = nullptr);

  bool Create(const QString& text, uint32_t style, const QRect& rect, QWidget* parent, int id);

  // Shows the picture (a copy; a null pixmap shows none) and returns the one
  // shown before.
  QPixmap SetImage(const QPixmap& picture);
  const QPixmap& Image() const { return m_picture; }

  // The brush the parent gives the cell for the part its picture leaves free;
  // none leaves that part to the parent's background.
  void SetBackgroundColor(std::optional<ui::COLORREF> color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_picture;
  std::optional<ui::COLORREF> m_background;
};
