// One item box without drawing it: its label, the pictures and pieces of the
// box, the badges over it and the row-header pictures.
#include "korvel/timeline/rows/item_drawing.h"

#include <gtest/gtest.h>

#include "korvel/timeline/rows/item_badges.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "tests/korvel/timeline/rows/labelled_catalog.h"

namespace korvel::timeline {
namespace {

// Overrides the catalogue query alone, so a row built on this host can look up the named contents
// while its other host calls keep the base behaviour.
class CatalogHost : public RowHost {
 public:
  const ContentCatalog* Catalog() const override { return &catalog; }
  ContentCatalog catalog = fixtures::LabelledCatalog();
};

TEST(ItemLabel, ComesFromTheCatalogueByKindOrFromTheItem) {
  TimeBase time;
  CatalogHost host;
  CCusCtrlTimeline row(time, host);
  struct Case {
    int kind, contentId;
    uint32_t flags;
    const char* expectedText;
    int expectedIndex;
  };
  // The expected index is the content's place in the list of its kind, so lip 4, the second lip,
  // gives 1. An id that is not listed falls back to the item's own name, whereas the missing flag
  // keeps the catalogue text and gives up only the index.
  const Case cases[] = {
      {kKindDance, 5, 0, "data\\mot\\Jump.x", 0},
      {kKindFace, 3, 0, "Smile", 0},
      {kKindEffect, 2, 0, "Sparkle", 0},
      {kKindCamera, 7, 0, "Crane", 0},
      {kKindCamera, 10002, 0, "own", 3},                           // a custom camera keeps its file name
      {kKindLip, 4, 0, "", 1},                                     // lips show only their picture
      {kKindEvent, 0, 0, "own", -6},                               // events have no catalogue entry
      {kKindDance, 99, 0, "own", -1},                              // not in the catalogue
      {kKindDance, 5, item_flags::kContentMissing, "data\\mot\\Jump.x", -1},  // marked missing
  };
  for (const Case& c : cases) {
    DragItem item;
    item.m_Kind = c.kind;
    item.m_ContentId = c.contentId;
    item.m_Flags = c.flags;
    // Every item carries the same name, so "own" in a label proves the fallback and any other text
    // proves the catalogue.
    item.m_Name = "own";
    const ItemLabel label = ChooseItemLabel(row, item, c.kind);
    EXPECT_EQ(label.text, c.expectedText) << c.kind << " " << c.contentId;
    EXPECT_EQ(label.contentIndex, c.expectedIndex) << c.kind << " " << c.contentId;
  }
  DragItem text;
  text.m_Kind = kKindText;
  text.m_Text = std::make_unique<DragItemTextData>();
  text.m_Text->m_String = "Hello";
  EXPECT_EQ(ChooseItemLabel(row, text, kKindText).text, "Hello");
}

TEST(ItemLabel, ShowsTheFileTitleWithoutSplittingDoubleByteCharacters) {
  EXPECT_EQ(LabelTitle("data\\mot\\Jump.x"), "Jump");
  EXPECT_EQ(LabelTitle("cam/orbit.cmr"), "orbit");
  EXPECT_EQ(LabelTitle("Smile"), "Smile");
  // 0x83 0x5C is one character whose second byte is a backslash.
  EXPECT_EQ(LabelTitle("a\\b\x83\x5C" "c.bmp"), "b\x83\x5C" "c");
}

TEST(ItemPictures, BodiesShowTheTrimStateAndLipsTheirContent) {
  DragItem item;
  // The last field follows the trims: 1 with only the start trimmed, 3 once the end is trimmed
  // too. An effect with the same two trims stays at 0.
  item.m_TrimIn = 4;
  EXPECT_EQ(BodyPictureOf(kKindDance, item, 2, 0), (ItemPictureRef{kKindDance, 2, 1}));
  item.m_TrimOut = 4;
  EXPECT_EQ(BodyPictureOf(kKindCamera, item, 1, 0), (ItemPictureRef{kKindCamera, 1, 3}));
  EXPECT_EQ(BodyPictureOf(kKindEffect, item, 1, 0), (ItemPictureRef{kKindEffect, 1, 0}));
  // A lip picture depends on state and content together: state 1 with index 2 gives 7, which fits
  // three pictures per content (2 * 3 + 1). The fallbacks below keep the state and use index 0.
  EXPECT_EQ(BodyPictureOf(kKindLip, item, 1, 2), (ItemPictureRef{kKindLip, 7, 0}));
  // A lip whose content is missing, or has no picture, shows the first one.
  EXPECT_EQ(BodyPictureOf(kKindLip, item, 1, -1), (ItemPictureRef{kKindLip, 1, 0}));
  EXPECT_EQ(BodyPictureOf(kKindLip, item, 2, 40), (ItemPictureRef{kKindLip, 2, 0}));
  EXPECT_EQ(ThumbnailPictureOf(kKindDance, 1, 0), (ItemPictureRef{kKindDance, 1, 4}));
  EXPECT_EQ(ThumbnailPictureOf(kKindFace, 0, 0), (ItemPictureRef{kKindFace, 0, 1}));
  EXPECT_FALSE(ThumbnailPictureOf(kKindCamera, 0, 0).has_value());
  EXPECT_EQ(ItemBoxGeometryOf(7), nullptr);
}

TEST(ItemBox, EdgesMiddleThumbnailAndLabelLandByClipAndWidth) {
  const ItemBoxGeometry& dance = *ItemBoxGeometryOf(kKindDance);  // edge 6, body 106
  using Piece = ItemBoxLayout::Piece;

  // A piece is x, width, source x and source width. The 80 px box loses 6 px at each end, leaving
  // a middle of 68; in the 106 px picture the same edges leave 94, and the right edge is taken
  // from 100.
  ItemBoxLayout box = LayOutItemBox(dance, 100, 80, 0);
  EXPECT_EQ(box.leftEdge, (Piece{100, 6, 0, 6}));
  EXPECT_EQ(box.middle, (Piece{106, 68, 6, 94}));
  EXPECT_EQ(box.rightEdge, (Piece{174, 6, 100, 6}));
  EXPECT_TRUE(box.thumbnail);
  // The thumbnail is centred on the box: 40 is half the width and 17 is half of the 35 px picture,
  // rounded down.
  EXPECT_EQ(box.thumbnailX, 100 + 40 - 17);
  EXPECT_EQ(box.thumbnailY, 5);
  EXPECT_EQ(box.labelLeft, 106);
  EXPECT_EQ(box.labelRight, 168);
  EXPECT_EQ(box.labelBottom, 38);

  // Scrolled 30 px past its start: no left edge, the middle reaches x 0, and
  // the thumbnail and label stay where the whole item puts them.
  box = LayOutItemBox(dance, 0, 50, 30);
  EXPECT_EQ(box.leftEdge.width, 0);
  EXPECT_EQ(box.middle, (Piece{0, 44, 6, 94}));
  EXPECT_EQ(box.rightEdge.x, 44);
  // The whole item is 50 + 30 = 80 px wide and starts at -30, so its middle is at 10 and the
  // thumbnail at 10 - 17 = -7. Centring on the visible 50 px instead would make the thumbnail
  // slide while scrolling.
  EXPECT_EQ(box.thumbnailX, 25 - 17 - 15);
  EXPECT_EQ(box.labelLeft, -24);
  EXPECT_EQ(box.crossX0, -30);

  // Narrower than its edge: a slice of the left edge, no middle, no thumbnail.
  box = LayOutItemBox(dance, 10, 4, 0);
  EXPECT_EQ(box.leftEdge, (Piece{10, 4, 0, 4}));
  // Four pixels less two edges is negative, and only "0 or less" is promised, so drawing code has
  // to skip any width that is not positive.
  EXPECT_LE(box.middle.width, 0);
  EXPECT_FALSE(box.thumbnail);
  // A thumbnail as wide as the box is left out too.
  EXPECT_FALSE(LayOutItemBox(dance, 0, 35, 0).thumbnail);
}

// An expected placement lists picture id, x, y, width and height, in that order.
struct BadgeCase {
  const char* what;
  int kind;
  uint32_t flags;
  int state, x, width, clip;
  std::vector<PicturePlacement> expected;
};

DragItem BadgeItem(uint32_t flags) {
  DragItem item;
  item.m_Flags = flags;
  // -1 means no part is looked at. It keeps look-at badges out of the other tests; those that want
  // one set the part themselves.
  item.m_LookAtPart = -1;
  return item;
}

TEST(ItemBadges, FaceCameraAndLipBadgesFollowTheWidthClass) {
  using namespace item_flags;
  // As the box narrows, a badge goes from 38 px to 13 px and then to a 1 px slice, except for the
  // relative-distance badge, which vanishes at 13 px. A badge that would land left of the box is
  // held one pixel inside it: 101 for a box at 100, 1 for a box at 0.
  const BadgeCase cases[] = {
      {"gaze wide", kKindFace, kLookIntoCamera, 0, 100, 60, 0, {{542, 116, 23, 38, 13}}},
      {"gaze narrow", kKindFace, kLookIntoCamera, 1, 100, 20, 0, {{613, 107, 23, 13, 13}}},
      {"gaze tiny", kKindFace, kLookIntoCamera, 2, 100, 10, 0, {{605, 102, 23, 1, 13}}},
      {"blink tiny, left of the box", kKindFace, kBlink, 0, 100, 5, 0, {{606, 101, 9, 1, 13}}},
      {"relative narrow", kKindCamera, kRelativeDistance, 2, 0, 30, 0, {{617, 16, 7, 13, 13}}},
      {"relative tiny", kKindCamera, kRelativeDistance, 2, 0, 13, 0, {}},
      {"wave wide", kKindLip, 0, 2, 0, 100, 0, {{541, 58, 14, 38, 13}}},
      {"wave narrow, clipped", kKindLip, 0, 0, 0, 38, 4, {{663, 2, 14, 13, 13}}},
      {"wave narrow, left of the box", kKindLip, 0, 0, 0, 38, 8, {{663, 1, 14, 13, 13}}},
      {"lip tiny", kKindLip, kFixedMouth, 1, 50, 10, 0, {{610, 51, 14, 1, 13}}},
      {"lip badge outside a lip row", kKindEffect, kFixedMouth, 1, 50, 100, 0, {}},
  };
  for (const BadgeCase& c : cases) {
    EXPECT_EQ(PlanItemBadges(BadgeItem(c.flags), c.kind, c.state, c.x, c.width, c.clip, 5), c.expected) << c.what;
  }

  // A fixed mouth at 50 % shows the 50 % badge of each state.
  DragItem lip = BadgeItem(kFixedMouth);
  lip.m_MouthSize = 0.5f;
  for (int state = 0; state < 3; ++state)
    EXPECT_EQ(PlanItemBadges(lip, kKindLip, state, 0, 100, 0, 5).at(0).id, 581 + state);
  EXPECT_EQ(PlanItemBadges(lip, kKindLip, 0, 0, 20, 0, 5).at(0).id, 645);
  // In state 2 the id climbs from 583 at 50 % to 598 at 100 %. Those 15 ids fit three states for
  // each step of 10 %.
  lip.m_MouthSize = 1.0f;
  EXPECT_EQ(PlanItemBadges(lip, kKindLip, 2, 0, 100, 0, 5).at(0).id, 598);
  lip.m_MouthSize = 7.0f;  // out of range in a damaged file: held to 100 %
  EXPECT_EQ(PlanItemBadges(lip, kKindLip, 2, 0, 100, 0, 5).at(0).id, 598);
}

TEST(ItemBadges, LookAtBadgesNameTheCharacterAndThePart) {
  struct Case {
    uint32_t character;
    int part, state, width, expectedId;
  };
  using namespace item_flags;
  // Part 0 has its own ids, three per character: character 2 in state 1 gives 554 + 3 + 1 = 558.
  // The wide badges of character 1 for parts 1 to 5 fit 836 + 3 * (part - 1) + state, so part 5 in
  // state 1 gives 849.
  const Case cases[] = {
      {kLookAtCharacter1, 0, 0, 60, 554}, {kLookAtCharacter1, 1, 2, 60, 838}, {kLookAtCharacter1, 5, 1, 60, 849},
      {kLookAtCharacter2, 0, 1, 60, 558}, {kLookAtCharacter2, 3, 0, 60, 859}, {kLookAtCharacter3, 0, 2, 60, 562},
      {kLookAtCharacter3, 5, 2, 60, 885}, {kLookAtCharacter1, 0, 0, 20, 618}, {kLookAtCharacter1, 2, 1, 20, 914},
      {kLookAtCharacter2, 5, 2, 20, 942}, {kLookAtCharacter3, 4, 0, 20, 955},
  };
  for (const Case& c : cases) {
    DragItem item = BadgeItem(c.character);
    item.m_LookAtPart = c.part;
    const std::vector<PicturePlacement> badges = PlanItemBadges(item, kKindCamera, c.state, 0, c.width, 0, 5);
    ASSERT_EQ(badges.size(), 1u) << c.expectedId;
    EXPECT_EQ(badges[0].id, c.expectedId);
    EXPECT_EQ(badges[0].y, 21);
    // The narrow badge stands one pixel further left.
    EXPECT_EQ(badges[0].x, c.width == 60 ? 16 : 6);
  }
  DragItem item = BadgeItem(kLookAtCharacter1);
  item.m_LookAtPart = 0;
  EXPECT_TRUE(PlanItemBadges(item, kKindCamera, 0, 0, 13, 0, 5).empty());  // narrower than 14 px
  item.m_LookAtPart = -1;
  EXPECT_TRUE(PlanItemBadges(item, kKindCamera, 0, 0, 60, 0, 5).empty());
  // Part numbers come from the item, so one beyond the known parts must give no badge instead of
  // an id from some other picture.
  item.m_LookAtPart = 9;
  EXPECT_TRUE(PlanItemBadges(item, kKindCamera, 0, 0, 60, 0, 5).empty());
}

TEST(ItemBadges, AxisLocksShowEachAxisAndMoveLeftAtTheClosestZooms) {
  using namespace item_flags;
  const DragItem item = BadgeItem(kCameraPanel | kFixAxisY);
  const std::vector<PicturePlacement> far = PlanItemBadges(item, kKindCamera, 0, 100, 80, 4, 5);
  // Each axis has a badge whether locked or not, stacked 9 px apart; only the middle one, Y, shows
  // its locked picture. The x is 100 + 10 - 4, the last being the clip, and at the two closest
  // zooms the 10 px indent is dropped, giving 96.
  EXPECT_EQ(far, (std::vector<PicturePlacement>{{548, 106, 7, 11, 9}, {551, 106, 16, 11, 9}, {552, 106, 25, 11, 9}}));
  EXPECT_EQ(PlanItemBadges(item, kKindCamera, 0, 100, 80, 4, 1).at(0).x, 96);
  EXPECT_EQ(PlanItemBadges(item, kKindCamera, 0, 100, 80, 4, 2).at(0).x, 96);
}

TEST(ItemBadges, DanceBadgesStandAroundTheMiddleAndShrinkToSlices) {
  DragItem item = BadgeItem(0);
  item.m_Mirror = 1;
  item.m_Reverse = 1;
  item.m_LeftHand = 2;
  item.m_RightHand = 3;
  struct Case {
    int state, width;
    std::vector<PicturePlacement> expected;
  };
  // Pairs meet at the middle of the box, mirror and reverse above, the hands below. Two 38 px
  // badges need 76 px, so at 75 they become 13 px wide and stand at 37 - 13 = 24 and 37. Two of
  // those need 26 px, so at 25 only 1 px slices remain, at 11 and 12.
  const Case cases[] = {
      {0, 100, {{1003, 12, 5, 38, 13}, {997, 50, 5, 38, 13}, {1049, 12, 22, 38, 13}, {1079, 50, 22, 38, 13}}},
      {1, 76, {{992, 0, 5, 38, 13}, {998, 38, 5, 38, 13}, {1051, 0, 22, 38, 13}, {1042, 38, 22, 38, 13}}},
      {2, 75, {{989, 24, 5, 13, 13}, {986, 37, 5, 13, 13}, {1059, 24, 22, 13, 13}, {1071, 37, 22, 13, 13}}},
      {0, 25, {{999, 11, 5, 1, 13}, {993, 12, 5, 1, 13}, {1043, 11, 22, 1, 13}, {1043, 12, 22, 1, 13}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlanItemBadges(item, kKindDance, c.state, 0, c.width, 0, 5), c.expected) << c.width;
  // Only in dance rows; an unknown grip type shows nothing.
  EXPECT_TRUE(PlanItemBadges(item, kKindFace, 0, 0, 100, 0, 5).empty());
  // With mirror and reverse off, only the hands could still produce a badge: 4 is an unknown grip
  // and 0 is none.
  item.m_Mirror = item.m_Reverse = 0;
  item.m_LeftHand = 4;
  item.m_RightHand = 0;
  EXPECT_TRUE(PlanItemBadges(item, kKindDance, 0, 0, 100, 0, 5).empty());
}

TEST(HeaderPictures, ComeByPanelColumnAndHighlight) {
  struct Case {
    int panel, kind, row;
    bool lit;
    int expected;
  };
  // In panels 3 and 6 a row takes two ids, plain then highlighted: row 9 lit is 521 + 2 * 9 + 1 =
  // 540. Row 10, a kind the panel does not have, and panels 7 and 9 all give 0, meaning no
  // picture.
  const Case cases[] = {
      {0, 0, 0, false, 151}, {0, 2, 2, true, 324},  {1, 1, 1, false, 326}, {2, 0, 0, true, 185},
      {3, 3, 0, false, 521}, {3, 3, 9, true, 540},  {4, 4, 2, false, 503}, {5, 5, 9, true, 500},
      {6, 6, 0, false, 1019}, {6, 6, 9, true, 1038}, {10, 0, 4, true, 1103}, {7, 0, 0, false, 0},
      {9, 0, 0, true, 0},    {3, 3, 10, false, 0},   {0, 5, 0, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetTimelineHeaderBitmapId(c.panel, c.kind, c.row, c.lit), c.expected) << c.panel << " " << c.row;
}

}  // namespace
}  // namespace korvel::timeline
