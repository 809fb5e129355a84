#pragma once
// Ids of the side panel's bitmap resources: the icon tabs, the dance page's
// strip, category list and title pictures, and the digit sheet of the cells.

namespace korvel::res {

// [SECTION] icon tabs, in page order (dance, face, lip, effect, camera, text,
// event, stage, project). White is transparent. Tab images and selected
// pictures are 51 x 31, unselected pictures 51 x 21.
constexpr int kPanelTabCount = 9;
constexpr int kTabPictureWidth = 51;
constexpr int kTabSelectedHeight = 31;
constexpr int kTabUnselectedHeight = 21;
constexpr int kPanelTabImages[kPanelTabCount] = {229, 223, 220, 226, 232, 211, 1017, 214, 217};
constexpr int kPanelTabSelected[kPanelTabCount] = {227, 221, 218, 224, 230, 209, 1016, 212, 215};
constexpr int kPanelTabUnselected[kPanelTabCount] = {228, 222, 219, 225, 231, 210, 1018, 213, 216};

// [SECTION] the dance page's strip
// The "List" button: up, down, focused (69 x 15).
constexpr int kBmpDanceListUp = 289;
constexpr int kBmpDanceListDown = 290;
constexpr int kBmpDanceListFocus = 291;
constexpr int kDanceListButtonWidth = 69;
constexpr int kDanceListButtonHeight = 15;
// Letter buttons S, R, P, V, E, D (categories 0, 1, 2, 3, 4, 6): normal and
// selected, 15 x 15.
constexpr int kDanceLetterCount = 6;
constexpr int kDanceLetterCategories[kDanceLetterCount] = {0, 1, 2, 3, 4, 6};
constexpr int kDanceLetterBitmaps[kDanceLetterCount][2] = {{279, 280}, {283, 284}, {285, 286},
                                                           {281, 282}, {287, 288}, {317, 318}};
constexpr int kDanceLetterSize = 15;
// Category titles by category 0..6 (71 x 16).
constexpr int kDanceCategoryTitles[7] = {292, 297, 293, 295, 296, 316, 315};
constexpr int kDanceTitleWidth = 71;
constexpr int kDanceTitleHeight = 16;
// The category list's buttons by category 0..6 (normal, selected; 60 x 13;
// the hidden category 5 has none).
constexpr int kDanceListButtons[7][2] = {{301, 300}, {304, 303}, {306, 305}, {308, 307},
                                         {310, 309}, {0, 0},     {313, 312}};
constexpr int kDanceListButtonPictureWidth = 60;
constexpr int kDanceListButtonPictureHeight = 13;

// [SECTION] the digit sheet of the thumbnail cells (256 x 128): glyph g at
// (2 + (g mod 14) x 18, 2 + (g / 14) x 22), 16 x 20, in runs of ten digits
// 0..9, one run per colour.
constexpr int kBmpDigitSheet = 970;

// [SECTION] the project page's picture of an empty character slot (176 x 247).
constexpr int kBmpEmptyCharacterSlot = 668;
constexpr int kCharacterThumbnailWidth = 176;
constexpr int kCharacterThumbnailHeight = 247;

}  // namespace korvel::res
