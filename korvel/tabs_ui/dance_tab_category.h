#pragma once
// CDanceTabCategory: the dance page's drop-down category list, six picture
// buttons, one per shown category. It is a child of the side panel and holds
// the mouse while it is open: a press (or a move with the button held) over
// another category's button picks that category, a press outside picks the
// current one, and the panel closes the list either way.
#include <QWidget>
#include <array>

#include "korvel/tabs/category_strip.h"

class CCusCtrlBmpButton;

namespace korvel::tabs_ui {

class CDanceTabCategory : public QWidget {
  Q_OBJECT

 public:
  explicit CDanceTabCategory(QWidget* parent = nullptr);

  void SetSelected(int category);
  int GetSelected() const { return m_current; }
  // Opens at the place with the mouse held; closes and lets it go.
  void Open(const QRect& geometry);
  void Close();
  CCusCtrlBmpButton* Button(int category) const;

 signals:
  // The category picked (the panel's 0x8011).
  void CategoryPicked(int category);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Pick(const QPoint& p);

  int m_current = 0;
  std::array<CCusCtrlBmpButton*, 7> m_buttons{};
};

}  // namespace korvel::tabs_ui
