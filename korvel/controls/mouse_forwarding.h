#pragma once
// What the forwarding static (the drawing window right of a row's header)
// passes on to its parent: every mouse message with x moved into the parent's
// coordinates, presses marked so the parent can tell them from its own, and
// the item menu's commands. No Qt here; the widget delivers the messages.
#include <cstdint>
#include <optional>
#include <string>

namespace korvel {

// Marks a press that the drawing window forwarded (no key flag uses this bit).
constexpr uint32_t kForwardedPressFlag = 0x80;

struct ForwardedMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class MouseForwarder {
 public:
  void SetOffsetX(int offset) { m_offsetX = offset; }
  int OffsetX() const { return m_offsetX; }
  // True while a leave notification is requested for the control.
  bool Tracking() const { return m_tracking; }

  // Positions are in the control's client coordinates.
  ForwardedMessage LeftDown(uint32_t keyFlags, int x, int y) const;
  ForwardedMessage LeftUp(int x, int y) const;
  ForwardedMessage RightDown(int x, int y) const;
  // A move; the first move after entering also requests the leave notification.
  ForwardedMessage Move(uint32_t keyFlags, int x, int y);
  // The pointer left: a forwarded leave when one was requested, else nothing.
  std::optional<ForwardedMessage> Leave();

 private:
  intptr_t Position(int x, int y) const;

  int m_offsetX = 0;
  bool m_tracking = false;
};

// The tip for a number: the number in decimal, or empty for -1.
std::string TipTextForNumber(int n);

// The item menu commands that the drawing window sends on to its parent, and
// those among them that are sent (waiting for the parent) rather than posted.
bool IsForwardedRowCommand(int command);
bool IsSentToParentWaiting(int command);

}  // namespace korvel
