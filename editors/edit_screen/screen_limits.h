// Compile-time limits and fixed numbers of the editing screen, in one place.
#pragma once

// --- the screen
inline constexpr int kScreenWidth = 1024;   // editing-screen pixels, x to the right
inline constexpr int kScreenHeight = 768;   // y downward

// --- elements
inline constexpr int kElementCount = 320;         // element ids 0..319
inline constexpr int kElementTableRecords = 321;  // the elements and the closing sentinel
inline constexpr int kSentinelId = 320;
inline constexpr int kElementStateCount = 5;      // 0 hidden, 1 normal, 2 hover, 3 pressed, 4 fourth look

// --- sheet cells and the engine's sprite-cell numbers
inline constexpr int kUiCellCount = 281;          // sheet cells 0..280
inline constexpr int kSheetACellEnd = 159;        // cells 0..158 lie on sheet A
inline constexpr int kBackgroundCell = 281;       // the full-screen background
inline constexpr int kListCellBase = 282;         // 282 + 8 x category + k: visible list cell k
inline constexpr int kListCellsPerCategory = 8;
inline constexpr int kColourMarkCellBase = 546;   // 546 + 10 x category + i: colour-variation marks
inline constexpr int kColourMarksPerCategory = 10;

// --- texture slots of the sheets
inline constexpr int kBackgroundTextureSlot = 0;
inline constexpr int kSheetATextureSlot = 1;
inline constexpr int kSheetBTextureSlot = 40;
inline constexpr int kSheetCTextureSlot = 41;
inline constexpr int kSheetLogicalSize = 1024;    // textures of the sheets and the background

// --- engine sprites
inline constexpr int kBackgroundSprite = 320;     // drawn in the engine's direct-draw pass
inline constexpr int kSwatchSpriteBase = 321;     // 321 + 216 look + 27 group + 9 row + column
inline constexpr int kSwatchSpriteEnd = 1185;
inline constexpr int kElementSpriteKind = 17;     // alpha-blended
inline constexpr int kBackgroundSpriteKind = 1;   // opaque
inline constexpr double kSpriteDepth = 1.0;       // all equal: the depth sort keeps sprite order, children last

// --- hit masks
inline constexpr int kHitLayerCount = 12;         // one per screen state
inline constexpr int kHitBackground = 320;        // HitTest: nothing of the screen, the 3D view
inline constexpr int kHitNothing = -1;
inline constexpr unsigned short kMaskBlocked = 0xFFFF;
inline constexpr int kSwatchHitBase = 320;        // a swatch-mask value v is swatch v + 320

// --- colour groups and swatches
inline constexpr int kColourGroupCount = 8;
inline constexpr int kSwatchRows = 3;
inline constexpr int kSwatchColumns = 9;
inline constexpr int kSwatchesPerGroup = 27;

// --- part lists
inline constexpr int kListCategoryCount = 33;     // categories 0..32
inline constexpr int kListPartNumbers = 1000;     // part numbers 0..999
inline constexpr int kNoListPart = 999;       // the part number of the default entry
inline constexpr int kRequirementGroups = 1000;   // group numbers 0..999
inline constexpr int kListRows = 4;               // visible rows of a part list
inline constexpr int kListColumns = 2;
inline constexpr int kListVisibleCells = kListRows * kListColumns;
inline constexpr int kMaxColourThumbnails = 10;
inline constexpr int kCanvasSize = 512;           // thumbnail canvas, 32-bit
inline constexpr int kThumbnailWidth = 137;
inline constexpr int kThumbnailHeight = 101;
inline constexpr int kCanvasCellStepX = 142;      // canvas cell k at (2 + 142 (k mod 2), 2 + 106 (k div 2))
inline constexpr int kCanvasCellStepY = 106;
inline constexpr int kCanvasCellOrigin = 2;
inline constexpr int kColourMarkX = 284;          // colour mark i at (284, 40 i), 30 x 15
inline constexpr int kColourMarkStepY = 40;
inline constexpr int kColourMarkWidth = 30;
inline constexpr int kColourMarkHeight = 15;
inline constexpr int kPriorityMark = 1000;        // the priority of a category's default part

// --- sheet files
inline constexpr int kMaxSheetFileBytes = 64 << 20;  // larger files are refused before parsing
