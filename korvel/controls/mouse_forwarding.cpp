/*
 * Builds the messages that a child control hands to its parent, as plain values for the caller to
 * deliver, and answers from fixed tables which menu commands travel the same way. Mouse positions
 * go through one helper that adds the horizontal offset, so SetOffsetX must come before the first
 * message is built. A move sets the tracking flag and a leave clears it.
 */
#include "korvel/controls/mouse_forwarding.h"

#include "platform/ui/window_messages.h"

namespace korvel {

namespace {

struct CommandRange {
  int first;
  int last;
};

// The commands of the row's item menu (single numbers and closed ranges).
constexpr CommandRange kRowCommands[] = {
    {32782, 32782}, {32784, 32786}, {32788, 32788}, {32790, 32790}, {32827, 32827},
    {32829, 32829}, {32834, 32835}, {32837, 32837}, {32840, 32840}, {32842, 32842},
    {32844, 32844}, {32848, 32848}, {32850, 32850}, {32853, 32854}, {32868, 32868},
    {32870, 32871}, {32881, 32881}, {32883, 32885}, {32965, 32965}, {32967, 32968},
    {32985, 32987}, {32990, 32998}, {33027, 33030}, {33033, 33033}, {33036, 33036},
    {33071, 33100}, {33108, 33113}, {33115, 33120}, {33122, 33127}, {33161, 33161},
};

// The row-adding commands: the parent adds the row before the sender goes on.
constexpr int kWaitingCommands[] = {32868, 32870, 32871};

}  // namespace

// The y coordinate goes through unchanged: with an offset of 120, (5, 7) becomes (125, 7).
intptr_t MouseForwarder::Position(int x, int y) const { return ui::MakeLParam(x + m_offsetX, y); }

ForwardedMessage MouseForwarder::LeftDown(uint32_t keyFlags, int x, int y) const {
  return {ui::msg::kLButtonDown, keyFlags | kForwardedPressFlag, Position(x, y)};
}

ForwardedMessage MouseForwarder::LeftUp(int x, int y) const {
  return {ui::msg::kLButtonUp, 0, Position(x, y)};
}

ForwardedMessage MouseForwarder::RightDown(int x, int y) const {
  return {ui::msg::kRButtonDown, 0, Position(x, y)};
}

ForwardedMessage MouseForwarder::Move(uint32_t keyFlags, int x, int y) {
  // Set on every move, so a caller that needs to know whether this is the first one must read
  // Tracking() before the call.
  m_tracking = true;
  return {ui::msg::kMouseMove, keyFlags, Position(x, y)};
}

std::optional<ForwardedMessage> MouseForwarder::Leave() {
  // A leave with no move before it, or a second leave in a row, yields nothing.
  if (!m_tracking) return std::nullopt;
  m_tracking = false;
  return ForwardedMessage{ui::msg::kMouseLeave, 0, 0};
}

std::string TipTextForNumber(int n) { return n == -1 ? std::string() : std::to_string(n); }

bool IsForwardedRowCommand(int command) {
  for (const CommandRange& r : kRowCommands) {
    // Both ends belong to the range: 32786 matches {32784, 32786}, while 32787 falls in the gap
    // before 32788 and is refused.
    if (command >= r.first && command <= r.last) return true;
  }
  return false;
}

// The two tables are searched independently. Each number here also lies in kRowCommands; one added
// only here would be refused by IsForwardedRowCommand.
bool IsSentToParentWaiting(int command) {
  for (int c : kWaitingCommands) {
    if (c == command) return true;
  }
  return false;
}

}  // namespace korvel
