#pragma once
// CCusCtrlStatic: the drawing window right of a 162-pixel header (timeline rows,
// the ruler, tempo and waveform strips). Its owner gives it the picture to show;
// the control itself posts every mouse message on to its parent with x moved
// into the parent's coordinates, so that the parent handles clicks, drags and
// hovering as if they happened on itself. It carries one tooltip over its whole
// area, which the parent sets to a number, and sends the item menu's commands on
// to its parent.
#include <QLabel>
#include <QRect>
#include <QString>
#include <cstdint>

#include "korvel/controls/mouse_forwarding.h"

class CCusCtrlStatic : public QLabel {
  Q_OBJECT

 public:
  // How every user creates the control: id, style (child, visible, notify,
  // bitmap), first rectangle in the parent and the x offset (the header width).
  static constexpr int kControlId = 1023;
  static constexpr uint32_t kStyle = 0x5000010E;
  static constexpr QRect kInitialRect{200, 0, 200, 44};
  static constexpr int kHeaderOffsetX = 162;

  explicit CCusCtrlStatic(QWidget* parent = nullptr);

  // Places the control in the parent with its text, rectangle and control id;
  // the visible style bit shows it. The tooltip starts empty.
  bool Create(const QString& text, uint32_t style, const QRect& rect, QWidget* parent, int id);

  // Added to the x of every forwarded mouse position.
  void SetMouseOffsetX(int offset);
  // The tip shows n in decimal; -1 empties it.
  void SetTipNumber(int n);
  QString TipText() const { return m_tipText; }
  bool IsTrackingLeave() const { return m_forwarder.Tracking(); }

  // A command chosen in a menu owned by this control: the item menu's commands
  // go on to the parent (the row-adding ones waiting for it). True when sent on.
  bool OnCommand(int command);

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Forward(const korvel::ForwardedMessage& message);
  void ForwardActivateIfInactive(uint32_t mouseMessage);

  korvel::MouseForwarder m_forwarder;
  QString m_tipText;
};
