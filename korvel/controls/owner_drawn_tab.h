#pragma once
// CCusCtrlTab: a tab control that paints its tabs itself, one picture per tab
// (a picture set for the current tab and one for the others, white
// transparent), over flat colour areas: the strip beside the tabs, the body
// below them framed by 1-pixel lines. Presses go on to the parent as well.
// Under the timeline window it offers the menu that disables or enables every
// row of the panel.
#include <QPixmap>
#include <QTabBar>
#include <vector>

#include "platform/ui/colorref.h"

class CCusCtrlTab : public QTabBar {
  Q_OBJECT

 public:
  explicit CCusCtrlTab(QWidget* parent = nullptr);

  // Stores the tab count and the tab pictures (ids[0..count), width x height),
  // which also size the tabs.
  void SetTabImages(int width, int height, int count, const int* ids);
  // The pictures drawn on the current tab / on the other tabs.
  void SetSelectedImages(int width, int height, int count, const int* ids);
  void SetUnselectedImages(int width, int height, int count, const int* ids);
  // Fixes every tab's size (otherwise the tab pictures' size gives it).
  void SetItemSize(int width, int height);
  // The colour of the body below the tabs.
  void SetBodyColor(int red, int green, int blue);

  // A menu command: the tab menu's two commands go on to the parent. True when
  // sent on.
  bool OnCommand(int command);

  int TabCount() const { return m_tabCount; }
  ui::COLORREF BodyColor() const { return m_bodyColor; }
  ui::COLORREF LineColor() const { return m_lineColor; }

 protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct ImageList {
    int width = 0;
    int height = 0;
    std::vector<QPixmap> pictures;
  };
  static ImageList BuildImageList(int width, int height, int count, const int* ids);

  ui::COLORREF m_selectedTabColor = 0xFFFFFF;
  ui::COLORREF m_tabColor = 0xFFFFFF;
  ui::COLORREF m_bodyColor = 0xC0C0C0;
  ui::COLORREF m_stripColor = 0xFFFFFF;
  ui::COLORREF m_lineColor = 0xFFFFFF;
  int m_tabCount = 0;
  QSize m_itemSize;
  ImageList m_tabImages;
  ImageList m_selectedImages;
  ImageList m_unselectedImages;
};
