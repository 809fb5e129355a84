#pragma once
// The window of one timeline row: the 162 x 43 header picture (control 1022)
// at its left and the drawing window (control 1023) beside it, over the
// headless row it shows. The drawing window forwards its mouse messages with x
// moved by the header width, so the row hears of presses on either part in its
// own coordinates. The window keeps the row's two fonts for its painting.
// For the row's mouse editing it runs the 32 ms auto-scroll timer, shows the
// tip and the left-right arrow over item edges, and filters the keys: Shift
// and Ctrl presses stop here, everything else (the main window's Left and
// Right among them) goes on as if the row were not there.
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "korvel/controls/forwarding_static.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "korvel/timeline_ui/item_painter.h"

namespace korvel::timeline_ui {

class TimelineRowWindow : public QWidget, public timeline::RowWindowPort {
  Q_OBJECT

 public:
  static constexpr int kHeaderControlId = 1022;
  static constexpr int kViewControlId = CCusCtrlStatic::kControlId;  // 1023
  static constexpr int kHeaderWidth = CCusCtrlStatic::kHeaderOffsetX;  // 162
  static constexpr int kRowHeight = 43;
  static constexpr int kRightMargin = 16;  // the drawing window stops short of the right edge
  static constexpr int kRowPitch = 46;     // rows of a panel stand this far apart

  // The row must outlive the window.
  explicit TimelineRowWindow(timeline::CCusCtrlTimeline& row, QWidget* parent = nullptr);
  ~TimelineRowWindow() override;

  timeline::CCusCtrlTimeline& Row() { return m_row; }
  QLabel* HeaderPicture() const { return m_headerPicture; }
  CCusCtrlStatic* View() const { return m_pView; }
  const QFont& SmallFont() const { return m_smallFont; }
  const QFont& LargeFont() const { return m_largeFont; }

  // Shows a bitmap resource (red transparent) as the header picture, unless it
  // is the one shown; a call made while one is being set is ignored.
  void SetHeaderBitmap(int bitmapId);
  int HeaderBitmapId() const { return m_headerBitmapId; }

  // [SECTION] painting
  // The item pictures the row draws its items with (not owned; null draws
  // the items without body and thumbnail).
  void SetItemPictures(ItemPictures* pictures) { m_tools.pictures = pictures; }
  ItemPictures* GetItemPictures() const { return m_tools.pictures; }
  // Stores the end mark, sizes the row image to the drawing window (its
  // client width + 24 by its height), paints it and shows it. The panels call
  // it when they create or lay out their rows.
  void RenderRowImage(int endMark);
  // Repaints the row image completely; refused while a paint runs.
  void RenderRow();
  // RenderRow, InvalidateView, then ComposeRow: after every edit, scroll and zoom.
  void RenderAndRedraw();
  // Shows the row image on the drawing window and repaints it at once.
  void InvalidateView();
  // Refreshes the header picture: a disabled row gets a red cross over it,
  // an enabled one its picture again from its resource.
  void ComposeRow();
  // The drawing window's rectangle in screen coordinates.
  QRect GetViewRect() const;
  const QImage& RowImage() const { return m_rowImage; }

  // [SECTION] RowWindowPort
  void StartAutoScroll() override;
  void StopAutoScroll() override;
  bool IsAutoScrolling() const { return m_autoScroll->isActive(); }
  void SetTipNumber(int number) override { m_pView->SetTipNumber(number); }
  void SetEdgeCursor(bool on) override;
  int ViewRight() const override { return m_pView->geometry().right(); }
  timeline::RowPoint ToScreen(timeline::RowPoint client) const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void LayOut();
  bool DeliverMouseMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Tells the status bar (through the window's status-tip chain) the hint of
  // the row's state when it changed.
  void ShowEditingHint();

  timeline::CCusCtrlTimeline& m_row;
  QLabel* m_headerPicture = nullptr;
  CCusCtrlStatic* m_pView = nullptr;
  QFont m_smallFont;
  QFont m_largeFont;
  int m_headerBitmapId = 0;
  bool m_headerBusy = false;
  // [SECTION] painting
  QImage m_rowImage;
  ItemPaintTools m_tools;
  bool m_painting = false;
  bool m_composing = false;
  QTimer* m_autoScroll = nullptr;
  // [SECTION] the status bar's hint
  bool m_pressedUnselectedItem = false;
  int m_hint = 0;  // the RowHint shown
};

}  // namespace korvel::timeline_ui
