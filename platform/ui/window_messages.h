#pragma once
// Message numbers, key flags and packed coordinates that controls and windows
// exchange (see message_event.h for delivery). The values are the ones the
// calling code is written against; none of this includes Qt, so headless
// control logic can build messages too.
#include <cstdint>

namespace ui {

namespace msg {
constexpr uint32_t kMouseActivate = 0x0021;
constexpr uint32_t kCommand = 0x0111;
constexpr uint32_t kHScroll = 0x0114;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLButtonDown = 0x0201;
constexpr uint32_t kLButtonUp = 0x0202;
constexpr uint32_t kLButtonDblClk = 0x0203;
constexpr uint32_t kRButtonDown = 0x0204;
constexpr uint32_t kRButtonUp = 0x0205;
constexpr uint32_t kMouseLeave = 0x02A3;
// First number of the programs' own messages.
constexpr uint32_t kUser = 0x0400;
}  // namespace msg

// Key flags carried by mouse messages.
namespace mk {
constexpr uint32_t kLButton = 0x0001;
constexpr uint32_t kRButton = 0x0002;
constexpr uint32_t kShift = 0x0004;
constexpr uint32_t kControl = 0x0008;
constexpr uint32_t kMButton = 0x0010;
}  // namespace mk

// Hit-test code of a mouse-activate message for the client area.
constexpr uint32_t kHitClient = 1;

// Scroll-bar request codes (low word of a scroll message's first parameter).
namespace sb {
constexpr int kLineLeft = 0;
constexpr int kLineRight = 1;
constexpr int kPageLeft = 2;
constexpr int kPageRight = 3;
constexpr int kThumbPosition = 4;
constexpr int kThumbTrack = 5;
constexpr int kLeft = 6;
constexpr int kRight = 7;
constexpr int kEndScroll = 8;
}  // namespace sb

// Window style bits that the controls' creation calls carry.
namespace ws {
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kStaticNotify = 0x00000100;  // a static that takes the mouse itself
constexpr uint32_t kStaticBitmap = 0x0000000E;
}  // namespace ws

// Two 16-bit halves in one parameter, as mouse positions travel: the low half
// is x, the high half y; each is cut to 16 bits.
constexpr intptr_t MakeLParam(int low, int high) {
  return static_cast<intptr_t>(static_cast<uint32_t>(low & 0xFFFF) |
                               (static_cast<uint32_t>(high & 0xFFFF) << 16));
}
constexpr uintptr_t MakeWParam(int low, int high) {
  return static_cast<uintptr_t>(MakeLParam(low, high)) & 0xFFFFFFFFu;
}
// The signed coordinates of a packed position (a captured mouse may be left of
// or above the window).
constexpr int LParamX(intptr_t l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
constexpr int LParamY(intptr_t l) {
  return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF);
}
constexpr int LowWord(uintptr_t w) { return static_cast<int>(w & 0xFFFF); }
constexpr int HighWord(uintptr_t w) { return static_cast<int>((w >> 16) & 0xFFFF); }

}  // namespace ui
