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

// [SECTION] timeline item pictures
// The pictures an item box on a timeline row is made of, per row kind (0 dance,
// 1 face, 2 lip, 3 effect, 4 camera, 5 text, 6 event), in the order of the
// project state's item picture table: groups of kItemBitmapsPerGroup[kind]
// pictures follow each other, one group per item state (0 normal, 1 under the
// mouse, 2 selected; lip items: state + 3 x the lip content's index). In a
// group: dance has the body for trim states 0 to 3 (none, trimmed in, trimmed
// out, both) and then its thumbnail; camera the body for trim states 0 to 3;
// face and lip the body and the thumbnail; effect, text and event only a body,
// named twice. Pure red (255, 0, 0) is transparent in all of them.
constexpr int kDanceItemBitmaps[] = {341, 971, 671, 972, 395, 342, 973, 672, 974, 396, 365, 975, 673, 976, 397};
constexpr int kFaceItemBitmaps[] = {343, 398, 344, 399, 369, 400};
constexpr int kLipItemBitmaps[] = {345, 401, 346, 402, 340, 403, 373, 404, 374, 405, 375, 406,
                                   376, 407, 377, 408, 378, 409, 379, 410, 380, 411, 381, 412,
                                   382, 413, 383, 414, 384, 415, 385, 416, 386, 417, 387, 394};
constexpr int kEffectItemBitmaps[] = {366, 366, 367, 367, 368, 368};
constexpr int kCameraItemBitmaps[] = {391, 978, 977, 979, 392, 981, 982, 980, 393, 984, 983, 985};
constexpr int kTextItemBitmaps[] = {388, 388, 389, 389, 390, 390};
constexpr int kEventItemBitmaps[] = {1040, 1040, 1041, 1041, 1039, 1039};

struct ItemBitmapKind {
  const int* ids;
  int count;
  int perGroup;
  // The body picture, and the thumbnail (0 x 0 for a kind without one).
  int bodyWidth, bodyHeight, edgeWidth;
  int thumbnailWidth, thumbnailHeight;
};
constexpr int kItemBitmapKindCount = 7;
constexpr ItemBitmapKind kItemBitmapKinds[kItemBitmapKindCount] = {
    {kDanceItemBitmaps, 15, 5, 106, 35, 6, 35, 35},
    {kFaceItemBitmaps, 6, 2, 108, 35, 6, 32, 35},
    {kLipItemBitmaps, 36, 2, 103, 24, 6, 24, 37},
    {kEffectItemBitmaps, 6, 2, 104, 24, 5, 0, 0},
    {kCameraItemBitmaps, 12, 4, 155, 35, 6, 0, 0},
    {kTextItemBitmaps, 6, 2, 103, 24, 6, 0, 0},
    {kEventItemBitmaps, 6, 2, 103, 24, 6, 0, 0},
};
// The lip item kinds the lip row offers (one group of three states each).
constexpr int kLipContentPictures = 6;
// The transparent colour of the timeline pictures (COLORREF of pure red).
constexpr unsigned kTimelinePictureKey = 0x0000FF;

}  // namespace korvel::res
