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

// [SECTION] item badges and blend markers
// Small pictures drawn over an item box for its attributes, and over the
// blend zone between two blended dance items. Triples are the pictures for
// the item states 0, 1 and 2 (normal, under the mouse, selected). Wide badges
// are 38 x 13, narrow ones 13 x 13; the tiny and narrowest ones are 13 x 13
// too, of which a 1-pixel slice is drawn. Pure red is transparent.
constexpr int kBadgeWideWidth = 38;
constexpr int kBadgeNarrowWidth = 13;
constexpr int kBadgeHeight = 13;
// Face items: looking into the camera, blinking.
constexpr int kBmpGazeWide[3] = {542, 543, 544};
constexpr int kBmpGazeNarrow[3] = {612, 613, 614};
constexpr int kBmpGazeTiny[3] = {603, 604, 605};
constexpr int kBmpBlinkWide[3] = {563, 564, 565};
constexpr int kBmpBlinkNarrow[3] = {627, 628, 629};
constexpr int kBmpBlinkTiny[3] = {606, 607, 608};
// Camera items: the distance kept relative to the looked-at character.
constexpr int kBmpRelativeWide[3] = {545, 546, 547};
constexpr int kBmpRelativeNarrow[3] = {615, 616, 617};
// Camera items looking at character c (0..2): at the face the pictures
// kBmpLookAtFace*[c] + state, at body part p (1..5) kBmpLookAtPart*[c] +
// 3 x (p - 1) + state.
constexpr int kLookAtParts = 6;  // 0 face, 1..5 down to the feet
constexpr int kBmpLookAtFaceWide[3] = {554, 557, 560};
constexpr int kBmpLookAtPartWide[3] = {836, 853, 871};
constexpr int kBmpLookAtFaceNarrow[3] = {618, 621, 624};
constexpr int kBmpLookAtPartNarrow[3] = {910, 928, 946};
// Lip items with a fixed mouth size of t tenths (0..10): the pictures
// kBmpMouthSize* + 3 x t + state; the others show the voice wave.
constexpr int kMouthSizeSteps = 11;
constexpr int kBmpMouthSizeWide = 566;
constexpr int kBmpMouthSizeNarrow = 630;
constexpr int kBmpMouthTiny[3] = {609, 610, 611};
constexpr int kBmpWaveWide[3] = {599, 600, 541};
constexpr int kBmpWaveNarrow[3] = {663, 664, 665};
// Camera view-point axis locks, 11 x 9: [axis x, y, z][free, locked].
constexpr int kAxisLockWidth = 11;
constexpr int kAxisLockHeight = 9;
constexpr int kBmpAxisLock[3][2] = {{548, 549}, {550, 551}, {552, 553}};
// Dance items by width class (0 wide, 1 middle, 2 narrowest) and state.
constexpr int kBmpMirror[3][3] = {{1003, 992, 1005}, {1001, 1002, 989}, {999, 1000, 988}};
constexpr int kBmpReverse[3][3] = {{997, 998, 990}, {995, 996, 986}, {993, 994, 991}};
// Hand grips TYPE1..TYPE3 by class (wide, middle), state and type; the
// narrowest class has one picture per state for both hands and every type.
constexpr int kBmpLeftGrip[2][3][3] = {{{1046, 1049, 1052}, {1048, 1051, 1054}, {1047, 1050, 1053}},
                                       {{1055, 1058, 1061}, {1057, 1060, 1063}, {1056, 1059, 1062}}};
constexpr int kBmpRightGrip[2][3][3] = {{{1073, 1076, 1079}, {1075, 1078, 1042}, {1074, 1077, 1080}},
                                        {{1064, 1067, 1070}, {1066, 1069, 1072}, {1065, 1068, 1071}}};
constexpr int kBmpGripNarrowest[3] = {1043, 1045, 1044};
// Blend zones: a 1 x 13 sliver for narrow zones, the fully-fixed mark and the
// blend-type pictures (types 0 middle fast, 1 standard, 2 even, 3 fast start,
// 4 slow start) at 20 x 20 and 10 x 10.
constexpr int kBmpBlendSliver = 676;
constexpr int kBmpBlendFixedLarge = 601;
constexpr int kBmpBlendFixedSmall = 675;
constexpr int kBlendTypes = 5;
constexpr int kBmpBlendTypeLarge[kBlendTypes] = {694, 686, 688, 690, 692};
constexpr int kBmpBlendTypeSmall[kBlendTypes] = {685, 687, 689, 691, 693};

}  // namespace korvel::res

// [SECTION] row-header pictures
// 162 x 43, pure red transparent. Character panels: [character][row kind:
// dance, face, lip][plain, highlighted]. The other panels: ten plain pictures
// from `normal` and ten highlighted ones from `highlighted`, one per row.
namespace korvel::res {
constexpr int kRowHeaderWidth = 162;
constexpr int kRowHeaderHeight = 43;
constexpr int kCharacterRowHeaders[3][3][2] = {
    {{151, 182}, {321, 322}, {323, 324}},
    {{153, 184}, {326, 325}, {328, 327}},
    {{154, 185}, {330, 329}, {332, 331}},
};
struct PanelHeaderIds {
  int panelIndex;
  int normal;
  int highlighted;
};
constexpr int kHeaderRowsPerPanel = 10;
constexpr PanelHeaderIds kPanelRowHeaders[] = {
    {3, 521, 531}, {4, 501, 511}, {5, 481, 491}, {6, 1019, 1029}, {10, 1089, 1099},
};
}  // namespace korvel::res

// [SECTION] timeline tabs
// The nine tabs of the timeline window, in tab order (characters 1 to 3,
// effect, camera, text, event, all rows, favourites): the tab picture of the
// tab control (81 x 31, 0xC0C0C0 transparent), the picture drawn on the
// current tab (99 x 31) and on the others (99 x 21), both white transparent.
namespace korvel::res {
constexpr int kTimelineTabCount = 9;
constexpr int kTimelineTabImageWidth = 81;
constexpr int kTimelineTabImageHeight = 31;
constexpr int kTimelineTabPictureWidth = 99;
constexpr int kTimelineTabSelectedHeight = 31;
constexpr int kTimelineTabUnselectedHeight = 21;
constexpr int kTimelineTabBitmaps[kTimelineTabCount] = {233, 236, 239, 242, 245, 248, 1014, 251, 254};
constexpr int kTimelineTabSelectedBitmaps[kTimelineTabCount] = {235, 238, 241, 244, 247, 250, 1013, 253, 256};
constexpr int kTimelineTabUnselectedBitmaps[kTimelineTabCount] = {234, 237, 240, 243, 246, 249, 1015, 252, 255};
// Registers the timeline tab and strip header pictures (RegisterKorvelBitmaps does).
void RegisterTimelineWindowPictures();
}  // namespace korvel::res

// [SECTION] timeline strip headers
// The 162 x 22 header pictures left of the strips: the ruler's for the
// coarse and the fine zoom steps, the tempo strip's and the waveform strip's.
namespace korvel::res {
constexpr int kBmpRulerHeaderCoarse = 147;
constexpr int kBmpRulerHeaderFine = 967;
constexpr int kBmpTempoHeader = 670;
constexpr int kBmpWaveHeader = 173;
constexpr int kStripHeaderHeight = 22;
}  // namespace korvel::res
