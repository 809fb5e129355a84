// Fixed numbers of the costume editor's editing screen, in one place. What the
// screen shares with the character editor's keeps its number there
// (editors/edit_screen/screen_limits.h).
#pragma once

// --- elements
inline constexpr int kCostumeElementCount = 327;         // element ids 0..326
inline constexpr int kCostumeElementRecords = 328;       // and the closing record, id 327
inline constexpr int kCostumeBackground = 327;           // sprite of the background; the hit test's 3D view
inline constexpr int kCostumeHittableIdLimit = 253;      // a byte layer holds ids 0..253 (value id + 1)

// --- sheet cells and the engine's sprite-cell numbers
inline constexpr int kCostumeCellCount = 133;            // cells 0..132 of "data/ui/01b.bmp"
inline constexpr int kCostumeBackgroundCell = 133;       // 0, 0, 1024 x 768 of texture slot 0
inline constexpr int kCostumeListCellBase = 134;         // 134 + 8 c + k
inline constexpr int kCostumeVariationCellBase = 398;    // 398 + 10 c + v
inline constexpr int kCostumeVariationCellX = 2 * 142 + 17;  // variation v at (301, 40 v + 2), 30 x 15
inline constexpr int kCostumeVariationCellY = 2;
inline constexpr int kPaletteSlotCellBase = 728;         // 728 + s: the thumbnail of wear slot s
inline constexpr int kRemovePictureCell = 763;           // the remove picture on the palette composite
inline constexpr int kCostumeRegisteredCells = 764;

// --- texture slots
inline constexpr int kCostumeBackgroundTexture = 0;      // "data/ui/02b.bmp", 24-bit
inline constexpr int kCostumeSheetTexture = 1;           // "data/ui/01b.bmp", 32-bit
inline constexpr int kPaletteCompositeTexture = 2;       // slot thumbnails, 1024 x 1024 x 32

// --- hit layers
inline constexpr int kCostumeHitLayers = 4;              // 0 start screen, 1..3 pages 0..2

// --- pages, wear slots and palettes
inline constexpr int kCostumePageCount = 3;
inline constexpr int kWearSlotCount = 35;
inline constexpr int kPaletteCount = 8;
inline constexpr int kMaxPaletteCells = 5;
inline constexpr int kAccessoryCategoryCount = 6;        // categories 23..28
inline constexpr int kFirstAccessory = 23;
inline constexpr int kLastAccessory = 28;
inline constexpr int kSlotThumbnailWidth = 69;
inline constexpr int kSlotThumbnailHeight = 51;
inline constexpr int kPaletteCompositeSize = 1024;

// --- hidden sliders
inline constexpr int kHiddenSliderCount = 19;
