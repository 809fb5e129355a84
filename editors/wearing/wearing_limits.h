// Fixed numbers of the wearing rules that both editors share: the part
// categories they treat specially and the face slots prepared before a save.
#pragma once

// --- part categories the rules treat specially
inline constexpr int kInnerTopCategory = 12;
inline constexpr int kInnerSetCategory = 13;
inline constexpr int kOuterTopCategory = 14;
inline constexpr int kOuterSetCategory = 15;
inline constexpr int kInnerBottomCategory = 20;
inline constexpr int kOuterBottomCategory = 21;
inline constexpr int kShoesCategory = 22;
inline constexpr int kFirstAccessoryCategory = 23;
inline constexpr int kLastAccessoryCategory = 28;
inline constexpr int kAhogeCategory = 11;
inline constexpr int kFirstHairCategory = 8;
inline constexpr int kLastHairCategory = 11;
inline constexpr int kMaxAccessoriesPerCategory = 5;
// Face and hair categories a character is checked and defaulted over.
inline constexpr int kFaceCategories[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 29, 30, 31, 32};
// The seven costume places, in the order of the record's costume block.
inline constexpr int kCostumePlaces[] = {12, 20, 13, 14, 21, 15, 22};

// --- face slots prepared before a save
inline constexpr int kPreparedFaceSlots = 5;  // slot 0 and the four copies
inline constexpr int kFaceSlotInUse = 0;
inline constexpr int kFaceSlotNumbers[] = {20, 28, 36, 44};
