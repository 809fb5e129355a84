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

// [SECTION] the effect page's strip (its "List" button is the dance strip's)
// Letter buttons R, P, V, E by category 0..3 (normal, selected; 15 x 15).
constexpr int kEffectCategoryCount = 4;
constexpr int kEffectLetterBitmaps[kEffectCategoryCount][2] = {{447, 448}, {449, 450}, {457, 458}, {287, 288}};
constexpr int kEffectCategoryTitles[kEffectCategoryCount] = {421, 422, 444, 296};
// The list's buttons HANABI, LIGHT, SMOKE, ETC (normal, selected; 60 x 13).
constexpr int kEffectListButtons[kEffectCategoryCount][2] = {{428, 427}, {430, 429}, {438, 437}, {310, 309}};

// [SECTION] the camera page's strip
// Letter buttons L, M, U, Z, C, CC by category 0..5 (normal, selected; 15 x 15).
constexpr int kCameraCategoryCount = 6;
constexpr int kCameraLetterBitmaps[kCameraCategoryCount][2] = {{451, 452}, {453, 454}, {459, 460},
                                                               {461, 462}, {445, 446}, {1084, 1081}};
constexpr int kCameraCategoryTitles[kCameraCategoryCount] = {423, 424, 418, 419, 420, 1088};
// The list's buttons LONG, MIDDLE, UP, ZOOM, CHARA UP, CUSTOM (normal, selected; 60 x 13).
constexpr int kCameraListButtons[kCameraCategoryCount][2] = {{432, 431}, {434, 433}, {440, 439},
                                                             {442, 441}, {426, 425}, {1086, 1087}};

// [SECTION] the digit sheet of the thumbnail cells (256 x 128): glyph g at
// (2 + (g mod 14) x 18, 2 + (g / 14) x 22), 16 x 20, in runs of ten digits
// 0..9, one run per colour.
constexpr int kBmpDigitSheet = 970;

// [SECTION] the project page's picture of an empty character slot (176 x 247).
constexpr int kBmpEmptyCharacterSlot = 668;
constexpr int kCharacterThumbnailWidth = 176;
constexpr int kCharacterThumbnailHeight = 247;

// [SECTION] the event page's strip and category list, by category 0
// (Charactor), 1 (Sound), 2 (Weather): letter buttons normal and selected
// (15 x 15), titles (71 x 16) and list buttons normal and selected (60 x 13).
constexpr int kEventLetterBitmaps[3][2] = {{1009, 1006}, {1115, 1116}, {1117, 1109}};
constexpr int kEventCategoryTitles[3] = {1010, 1119, 1118};
constexpr int kEventListButtons[3][2] = {{1007, 1008}, {1111, 1112}, {1113, 1114}};

}  // namespace korvel::res
