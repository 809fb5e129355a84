// Fixed numbers of the character editor's editing rules, in one place; the
// part categories and face slots both editors use are in
// editors/wearing/wearing_limits.h.
#pragma once

#include "editors/wearing/wearing_limits.h"

// --- sliders
inline constexpr int kSliderCount = 38;
inline constexpr int kBodyPresetCount = 8;
inline constexpr int kBodyPresetValues = 14;
inline constexpr int kResetBodyValues = 16;  // reset numbers 0..15

// --- special frame-scale files: the table is copied from bytes 12..6,731
inline constexpr int kFrameScaleFileOffset = 12;
inline constexpr int kFrameScaleFileMinBytes = 6732;

// --- pages
inline constexpr int kBodyPage = 0, kFacePage = 1, kHairPage = 2, kStartPage = -1;
inline constexpr int kBodySubpages = 6, kFaceTabs = 4, kHairTabs = 5;
inline constexpr int kPresetRowElements = 7;  // row elements 313..319
inline constexpr int kFirstPresetRow = 313;
