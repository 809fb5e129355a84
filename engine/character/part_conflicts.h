#pragma once
// The clash test of the wearing rules: parts declare with bit masks which
// costume pieces (attribute 8) and accessory categories (attribute 16) they
// care about, and a worn part clashes when the caring part's compatibility
// attribute for its category is 0 or shares a bit with its layer bits
// (attribute 5).
#include <cstdint>

// Costume categories in the bit order of attribute 8 and accessory categories
// in the bit order of attribute 16 (also the list order).
inline constexpr int kCostumeClashOrder[] = {12, 13, 20, 14, 15, 21, 22};
inline constexpr int kAccessoryClashOrder[] = {23, 24, 25, 26, 27, 28};

// Tests part `part` of `category` against everything the slot wears. With
// apply 0: 1 at the first clash, nothing changed. Otherwise clashing inner top
// or bottom is made transparent, any other clashing costume piece is set to
// 999 and clashing accessories are taken off (their list rebuilt through
// AddAccessory); 1 when anything changed. 0 for an invalid slot.
int ResolveConflicts(int slot, int category, int32_t part, int apply);
