#pragma once
// Ids of Korvel's bitmap resources.

namespace korvel::res {

// The tap-tempo dialog's tap button, 137 x 73, 0xF4F4F4 transparent: the two
// pictures that alternate with the taps, and the two of the hover flash.
constexpr int kBmpTapA = 468;
constexpr int kBmpTapB = 469;
constexpr int kBmpTapIdle = 467;
constexpr int kBmpTapGlow = 470;
constexpr int kTapButtonWidth = 137;
constexpr int kTapButtonHeight = 73;
// In the button's image order (images 0 to 3).
constexpr int kTapButtonImages[] = {kBmpTapA, kBmpTapB, kBmpTapIdle, kBmpTapGlow};

}  // namespace korvel::res
