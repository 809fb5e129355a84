/*
 * Plans which small pictures lie over an item box and where, and looks up the pictures of the row
 * headers. PlanItemBadges checks the state once, then passes one output list through the helpers,
 * which append placements in drawing order. The item's flags and fields decide which badges
 * appear, while the box width picks a picture size, so a narrow box gets smaller badges or fewer.
 * The header lookup is independent of this and works from tables alone.
 */
#include "korvel/timeline/rows/item_badges.h"

#include <algorithm>
#include <cmath>

#include "korvel/resources/bitmap_ids.h"
#include "korvel/timeline/items/drag_item.h"

namespace korvel::timeline {

namespace res = korvel::res;

namespace {

// Width classes of the face, camera and lip badges.
enum class BadgeClass { kWide, kNarrow, kTiny };
// Both limits are inclusive: 39 pixels and up is wide, 14 to 38 narrow, 13 and below tiny. Dance
// badges use limits of their own.
constexpr int kWideFrom = 39;
constexpr int kNarrowFrom = 14;

BadgeClass ClassOf(int width) {
  if (width >= kWideFrom) return BadgeClass::kWide;
  return width >= kNarrowFrom ? BadgeClass::kNarrow : BadgeClass::kTiny;
}

// The badge's left x: right-aligned in the box by class, never left of it.
int BadgeX(BadgeClass c, int x, int width) {
  // The offset is the distance from the box's right edge back to the badge's left. A wide badge at
  // x 100 in a box of 60 starts at 116; in a box of 40 it would start at 96, so it falls back to
  // 101.
  const int offset = c == BadgeClass::kWide ? 44 : c == BadgeClass::kNarrow ? 13 : 8;
  const int left = x + width - offset;
  return left < x ? x + 1 : left;
}

PicturePlacement Badge(BadgeClass c, int id, int left, int y) {
  switch (c) {
    case BadgeClass::kWide: return {id, left, y, res::kBadgeWideWidth, res::kBadgeHeight};
    case BadgeClass::kNarrow: return {id, left, y, res::kBadgeNarrowWidth, res::kBadgeHeight};
    case BadgeClass::kTiny: break;
  }
  // Tiny badges leave the switch and are drawn one pixel wide.
  return {id, left, y, 1, res::kBadgeHeight};
}

// A badge with one picture triple per class (tiny: none when tinyIds is null).
void AddTriple(std::vector<PicturePlacement>& out, BadgeClass c, int state, int x, int width, int y,
               const int* wide, const int* narrow, const int* tiny, int narrowShift = 0) {
  // The state indexes the picture arrays unchecked, relying on the 0..2 test in PlanItemBadges.
  // The narrow shift comes after BadgeX has placed the badge; narrow boxes start at 14 pixels
  // against an offset of 13, so a shift of 1 still stays inside the box.
  const int left = BadgeX(c, x, width);
  if (c == BadgeClass::kWide) out.push_back(Badge(c, wide[state], left, y));
  if (c == BadgeClass::kNarrow) out.push_back(Badge(c, narrow[state], left - narrowShift, y));
  if (c == BadgeClass::kTiny && tiny) out.push_back(Badge(c, tiny[state], left, y));
}

// The character a camera looks at (0..2), -1 for none.
int LookAtCharacter(uint32_t flags) {
  // With several of these flags set, the lowest character wins.
  if (flags & item_flags::kLookAtCharacter1) return 0;
  if (flags & item_flags::kLookAtCharacter2) return 1;
  if (flags & item_flags::kLookAtCharacter3) return 2;
  return -1;
}

// These badges share one column at the right of the box and differ in y, so several can show at
// once.
void AddFaceAndCameraBadges(const DragItem& item, int state, int x, int width, std::vector<PicturePlacement>& out) {
  const BadgeClass c = ClassOf(width);
  const uint32_t flags = item.m_Flags;
  if (flags & item_flags::kLookIntoCamera)
    AddTriple(out, c, state, x, width, 23, res::kBmpGazeWide, res::kBmpGazeNarrow, res::kBmpGazeTiny);
  if (flags & item_flags::kBlink)
    AddTriple(out, c, state, x, width, 9, res::kBmpBlinkWide, res::kBmpBlinkNarrow, res::kBmpBlinkTiny);
  const int character = LookAtCharacter(flags);
  const int part = item.m_LookAtPart;
  // A part outside the table (a damaged file) shows no badge.
  if (character >= 0 && part >= 0 && part < res::kLookAtParts && c != BadgeClass::kTiny) {
    const bool wide = c == BadgeClass::kWide;
    // Part 0 has its own id table. Later parts follow one another in runs of three ids, one per
    // state: part 2 in state 1 is the character's part base + 3 + 1.
    const int base = part == 0 ? (wide ? res::kBmpLookAtFaceWide : res::kBmpLookAtFaceNarrow)[character]
                               : (wide ? res::kBmpLookAtPartWide : res::kBmpLookAtPartNarrow)[character] +
                                     3 * (part - 1);
    out.push_back(Badge(c, base + state, BadgeX(c, x, width) - (wide ? 0 : 1), 21));
  }
  if (flags & item_flags::kRelativeDistance)
    AddTriple(out, c, state, x, width, 7, res::kBmpRelativeWide, res::kBmpRelativeNarrow, nullptr, 1);
}

// Places its badge without BadgeX, because clip counts here too: 42 pixels back from the right
// edge when wide, 32 otherwise. A narrow box of 30 at x 100 would give 98, so the badge goes to
// 101.
void AddLipBadge(const DragItem& item, int state, int x, int width, int clip, std::vector<PicturePlacement>& out) {
  const BadgeClass c = ClassOf(width);
  int left = x + width - 42 + (c == BadgeClass::kWide ? 0 : 10) - clip;
  if (left < x) left = x + 1;
  const bool fixed = (item.m_Flags & item_flags::kFixedMouth) != 0;
  // A tiny box shows the same mouth picture whether or not the mouth size is fixed.
  if (c == BadgeClass::kTiny) {
    out.push_back(Badge(c, res::kBmpMouthTiny[state], left, 14));
    return;
  }
  if (!fixed) {
    out.push_back(Badge(c, (c == BadgeClass::kWide ? res::kBmpWaveWide : res::kBmpWaveNarrow)[state], left, 14));
    return;
  }
  // The size in tenths; a size outside 0..1 (a damaged file) is held to it.
  int tenths = static_cast<int>(std::trunc((item.m_MouthSize + 0.0005) * 10));
  // The 0.0005 added before truncating lets a size stored just under a step, such as 0.69999,
  // count as 7 tenths. The clamp keeps the id below within the size pictures.
  tenths = std::clamp(tenths, 0, res::kMouthSizeSteps - 1);
  const int base = c == BadgeClass::kWide ? res::kBmpMouthSizeWide : res::kBmpMouthSizeNarrow;
  // Each size step has three consecutive ids, one per state: 4 tenths in state 2 is base + 14.
  out.push_back(Badge(c, base + 3 * tenths + state, left, 14));
}

// Subtracting clip ties the locks to the item's real start, so they scroll out of view with it
// instead of sticking to the visible edge.
void AddAxisLocks(const DragItem& item, int x, int clip, double scale, std::vector<PicturePlacement>& out) {
  // At the two closest zooms (scales 1 and 2) the locks sit 10 pixels further left.
  const int left = x + 10 - clip - (scale == 1 || scale == 2 ? 10 : 0);
  constexpr uint32_t kLocks[3] = {item_flags::kFixAxisX, item_flags::kFixAxisY, item_flags::kFixAxisZ};
  constexpr int kY[3] = {7, 16, 25};
  for (int axis = 0; axis < 3; ++axis) {
    // All three axes get a picture; the flag only selects between the two in the axis's pair.
    const int id = res::kBmpAxisLock[axis][(item.m_Flags & kLocks[axis]) ? 1 : 0];
    out.push_back({id, left, kY[axis], res::kAxisLockWidth, res::kAxisLockHeight});
  }
}

void AddDanceBadges(const DragItem& item, int state, int x, int width, std::vector<PicturePlacement>& out) {
  // Dance classes: wide above 75 pixels, middle above 25, else a 1-pixel slice.
  const int cls = width > 75 ? 0 : width > 25 ? 1 : 2;
  const int badgeWidth = cls == 0 ? res::kBadgeWideWidth : cls == 1 ? res::kBadgeNarrowWidth : 1;
  const int middle = x + width / 2;
  const auto add = [&](int id, bool endsAtMiddle, int y) {
    // Badges meet at the box's middle: at x 100 and width 80, mirror ends at 140 and reverse
    // begins there.
    out.push_back({id, endsAtMiddle ? middle - badgeWidth : middle, y, badgeWidth, res::kBadgeHeight});
  };
  if (item.m_Mirror != 0) add(res::kBmpMirror[cls][state], true, 5);
  if (item.m_Reverse != 0) add(res::kBmpReverse[cls][state], false, 5);
  const auto grip = [&](int type, const int (&ids)[2][3][3], bool endsAtMiddle) {
    // Grip types count from 1 and the tables from 0; any other value means no grip badge.
    if (type < 1 || type > 3) return;
    // The grip tables cover only the two larger classes, so class 2 must take the narrowest
    // picture, which depends on state alone; indexing ids with it would read past the array.
    add(cls == 2 ? res::kBmpGripNarrowest[state] : ids[cls][state][type - 1], endsAtMiddle, 22);
  };
  grip(item.m_LeftHand, res::kBmpLeftGrip, true);
  grip(item.m_RightHand, res::kBmpRightGrip, false);
}

}  // namespace

std::vector<PicturePlacement> PlanItemBadges(const DragItem& item, int kind, int state, int x, int width, int clip,
                                             double scale) {
  std::vector<PicturePlacement> badges;
  if (state < 0 || state > 2) return badges;
  // Runs for every kind, since the flags alone decide. The axis locks likewise depend on a flag,
  // not on the kind.
  AddFaceAndCameraBadges(item, state, x, width, badges);
  if (kind == kKindLip) AddLipBadge(item, state, x, width, clip, badges);
  if (item.m_Flags & item_flags::kCameraPanel) AddAxisLocks(item, x, clip, scale, badges);
  if (kind == kKindDance) AddDanceBadges(item, state, x, width, badges);
  return badges;
}

int GetTimelineHeaderBitmapId(int panel, int kind, int rowIndex, bool highlighted) {
  const int lit = highlighted ? 1 : 0;
  // The character panels, by row kind.
  if (panel >= 0 && panel <= 2) {
    // Character panels ignore the row index, so it is not checked before this return.
    if (kind < 0 || kind > 2) return 0;
    return res::kCharacterRowHeaders[panel][kind][lit];
  }
  // The other panels, by row index from a first id.
  if (rowIndex < 0 || rowIndex >= res::kHeaderRowsPerPanel) return 0;
  for (const res::PanelHeaderIds& ids : res::kPanelRowHeaders) {
    // A panel's row pictures have consecutive ids: row 3 is the first id + 3.
    if (ids.panelIndex == panel) return (lit ? ids.highlighted : ids.normal) + rowIndex;
  }
  return 0;
}

}  // namespace korvel::timeline
