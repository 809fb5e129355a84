// The row model: placement and frame rounding of new items, normalisation,
// removal with blend repair, the queries and the selection.
#include "korvel/timeline/rows/timeline_row.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/content_tables.h"
#include "korvel/catalog/content_catalog.h"

namespace korvel::timeline {
namespace {

// Answers the row's questions from plain public fields, so a test can change tempo, snapping or
// the used slot between two calls on the same row. Catalog() hands out the address of its own
// member, so entries added to it later are visible to the row as well.
class FakeHost : public RowHost {
 public:
  int ProjectTempo() const override { return tempo; }
  bool IsStartSnapOn() const override { return snap; }
  int FirstCharacterSlotInUse() const override { return firstSlot; }
  const ContentCatalog* Catalog() const override { return &catalog; }
  int TracksBefore(int kind, int frame, int rowIndex) const override {
    (void)rowIndex;
    // Gives effect rows a count that can be worked out by hand: tick 200 at 4 ticks per frame is
    // frame 50, which gives 5 tracks. Other kinds get 0, so a test of the track index has to use
    // an effect row.
    return kind == kKindEffect ? frame / 10 : 0;
  }
  int TextDisplayLength(int contentId, int rowIndex) const override {
    // One content id on one row has a length, and the rest answer -1, so a test can tell a
    // passed-on host answer from a missing one.
    return contentId == 7 && rowIndex == 2 ? 300 : -1;
  }

  int tempo = 120;
  bool snap = false;
  int firstSlot = -1;
  ContentCatalog catalog;
};

// Holds one row together with the time base and host it is built on. Members are initialised in
// the order they are declared, so m_time and m_host have to stay above m_row, whose initialiser
// uses both. The content tables live outside the fixture, and entries left in them would reach the
// next test, hence the clearing in the destructor.
class RowTest : public ::testing::Test {
 protected:
  ~RowTest() override { ClearContentTables(); }

  // Gives the one shared row a new identity instead of building another row. Tests that need it
  // empty call ClearItems themselves.
  CCusCtrlTimeline& Row(int kind, int panelIndex, int rowIndex = 0) {
    m_row.SetIdentity(kind, panelIndex, rowIndex);
    return m_row;
  }
  // An item whose length is its adjustment (no content of its own).
  DragItem* Place(int start, int length, int kind = kKindEffect) {
    // The index equals the item count, so the item is appended and list order is the order of the
    // Place calls, not the order of the starts. Several tests below rely on such unsorted rows.
    DragItem* item = m_row.InsertNewItemAt(m_row.GetItemCount());
    item->m_Kind = kind;
    item->m_ContentId = -1;
    item->m_Start = start;
    item->m_Speed = 1.0f;
    item->m_LengthAdjust = length;
    return item;
  }
  std::vector<int> Starts() const {
    std::vector<int> starts;
    for (int i = 0; i < m_row.GetItemCount(); ++i) starts.push_back(m_row.TimelineItemAt(i)->m_Start);
    return starts;
  }

  TimeBase m_time;
  FakeHost m_host;
  CCusCtrlTimeline m_row{m_time, m_host};
};

TEST_F(RowTest, ANewRowIsEmpty) {
  EXPECT_EQ(m_row.GetItemCount(), 0);
  EXPECT_EQ(m_row.TimelineItemAt(0), nullptr);
  EXPECT_EQ(m_row.FindFirstItemFrom(0, true), -1);
  EXPECT_EQ(m_row.GetPendingOperation(), -1);
  EXPECT_EQ(m_row.GetScale(), 1.0);
  EXPECT_TRUE(m_row.GetChangeList().empty());
}

TEST_F(RowTest, AddItemRoundsToWholeFramesAtEachRateExceptOnTheTextPanel) {
  // The entry is 118 ticks long, which is no multiple of 4 or 5 but is one of 2, so one content
  // shows both a rounded and an unrounded result. The adjustment is only the difference to the
  // whole frame: 120 - 118 = 2.
  EffectTableEntry effect{0, 118, 5};
  ASSERT_TRUE(SetEffectTableEntry(5, effect));
  struct Case {
    int kind, panel, contentId, sourceLength;
    double length;
    int fps, expectedAdjust;
    uint32_t panelBit;
  };
  const Case cases[] = {
      // An effect of 118 ticks: up to 120 at 4 and at 5 ticks per frame, whole at 2.
      {kKindEffect, 3, 5, 0, 0, 30, 2, 0x20},
      {kKindEffect, 3, 5, 0, 0, 24, 2, 0x20},
      {kKindEffect, 3, 5, 0, 0, 60, 0, 0x20},
      // No content length: a length of 0 becomes one frame, 61 the next whole frame.
      {kKindDance, 0, -1, 0, 0, 30, 4, 0x4},
      {kKindFace, 1, -1, 0, 61, 30, 64, 0x8},
      {kKindLip, 2, -1, 0, 61, 24, 65, 0x10},
      {kKindCamera, 4, -1, 0, 61, 60, 62, 0x40},
      // The text panel keeps the given length.
      {kKindText, 5, -1, 0, 61, 30, 61, 0x80},
      {kKindText, 5, -1, 0, 61, 24, 61, 0x80},
      // The event panel rounds by the source length it is given.
      {kKindEvent, 6, -1, 10, 0, 30, 2, 0x8000000},
      {kKindEvent, 6, -1, 10, 0, 24, 0, 0x8000000},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m_time.SetFps(c.fps));
    // A fresh row per case makes the new item number 0, which the last check of the loop relies
    // on. It is built after SetFps, so it works at the rate of the case.
    CCusCtrlTimeline row(m_time, m_host);
    row.SetIdentity(c.kind, c.panel, 1);
    DragItem* item = row.AddItem(c.contentId, 10.75, c.length, 0x1, 1.0f, nullptr, nullptr, 0, {}, c.sourceLength);
    ASSERT_NE(item, nullptr);
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.fps << " fps");
    EXPECT_EQ(item->m_LengthAdjust, c.expectedAdjust);
    EXPECT_EQ(item->m_Kind, c.kind);
    EXPECT_EQ(item->m_Start, 10);  // whole ticks, not a whole frame
    EXPECT_EQ(item->m_RowIndex, 1);
    // The caller's flag 0x1 has to survive next to the panel's bit. Panels 0 to 5 use 0x4 shifted
    // left by the panel index, for example 0x4 << 3 = 0x20, but panel 6 leaves that pattern with
    // 0x8000000.
    EXPECT_EQ(item->m_Flags, 0x1u | c.panelBit);
    // The text panel is left out because its 61 ticks stay as given, and 61 is not a multiple of 4
    // or 5.
    if (c.panel != 5) {
      EXPECT_EQ(row.ItemLength(item) % m_time.TicksPerFrame(), 0);
    }
    EXPECT_EQ(row.TimelineItemAt(0), item);
  }
}

TEST_F(RowTest, AddItemWithATargetLengthFitsTheSpeedAndKeepsTheVisibleStart) {
  Row(kKindDance, 0);
  // Of the 400 source ticks, the trims of 40 and 60 leave 300, and a target of 600 therefore needs
  // speed 600 / 300 = 2. At the new speed the trimmed lead takes 80 ticks instead of 40, so the
  // stored start moves from 100 to 60 to keep the visible start at 140.
  DragItem* item = m_row.AddItem(3, 100, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 400, false, 600, 40, 60);
  EXPECT_FLOAT_EQ(item->m_Speed, 2.0f);
  EXPECT_EQ(PlainStart(*item), 140);  // 100 + 1.0 x 40 before, 60 + 2.0 x 40 after
  EXPECT_EQ(item->m_LengthAdjust, 0);

  // With start snapping at 120 BPM (a beat of 60 ticks) the start goes back to the beat.
  m_host.snap = true;
  DragItem* snapped = m_row.AddItem(3, 100, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 400, false, 600, 40, 60);
  EXPECT_EQ(PlainStart(*snapped), 120);

  // A text item fits its adjustment to the display length instead.
  Row(kKindText, 5);
  DragItemTextData text;
  text.m_DisplayLength = 200;
  // The display length of 200 at speed 1.5 gives 300 ticks, and the missing 100 up to the target
  // of 400 go into the adjustment. The speed is not refitted as it is for a dance.
  DragItem* t = m_row.AddItem(1, 0, 0, 0, 1.5f, &text, nullptr, 0, {}, 0, false, 400);
  EXPECT_EQ(t->m_LengthAdjust, 100);
  ASSERT_NE(t->m_Text, nullptr);
  EXPECT_EQ(t->m_Text->m_DisplayLength, 200);
}

TEST_F(RowTest, NoLengthOrTempoMakesAnInfiniteOrUndefinedSpeed) {
  Row(kKindDance, 0);
  // Snapping is on so that the beat length, which is derived from the tempo, takes part in the
  // calculation too. A tempo of 0 would otherwise not be divided by on this path.
  m_host.snap = true;
  struct Case {
    int sourceLength;
    double trimIn, trimOut;
    int tempo;
  };
  // The first three cases leave nothing to stretch: no source length, a negative one, and trims of
  // 60 + 40 that use up all 100 ticks. The last two aim at the beat: at 5000 BPM it lasts 7200 /
  // 5000 = 1.44 ticks, less than the 4 ticks of a frame.
  for (const Case c : {Case{0, 0, 0, 120}, Case{-1, 0, 0, 120}, Case{100, 60, 40, 120}, Case{100, 0, 0, 0},
                       Case{100, 0, 0, 5000}}) {  // a beat shorter than a frame
    m_host.tempo = c.tempo;
    DragItem* item =
        m_row.AddItem(3, 100, 0, 0, 1.0f, nullptr, nullptr, 0, {}, c.sourceLength, false, 300, c.trimIn, c.trimOut);
    EXPECT_TRUE(std::isfinite(item->m_Speed)) << c.sourceLength << " " << c.tempo;
    EXPECT_GT(item->m_Speed, 0.0f);
  }
  // A tempo of zero or below cannot give a ratio, so the item falls back to speed 1. Fitting
  // content of length 0 to 240 ticks would divide by zero, and there only a finite speed is
  // required.
  for (int tempo : {0, -5}) {
    m_host.tempo = tempo;
    DragItem* dropped = m_row.CreateItemForContent(kKindDance, 3, 0);
    EXPECT_FLOAT_EQ(dropped->m_Speed, 1.0f);
    DragItem* fitted = m_row.CreateItemForContent(kKindDance, 3, 0, 240);  // content length 0
    EXPECT_TRUE(std::isfinite(fitted->m_Speed));
  }
}

TEST_F(RowTest, CreateItemForContentStretchesToTheTempoAndTakesTheContentsLength) {
  DanceTableEntry dance{};
  dance.length = 257;
  ASSERT_TRUE(SetDanceTableEntry(12, dance, "data/mot/x.x"));
  m_host.tempo = 150;
  Row(kKindDance, 1);
  DragItem* item = m_row.CreateItemForContent(kKindDance, 12, 40);
  // The speed is 120 / tempo, here 120 / 150 = 0.8, so a dance plays at its own pace at 120 BPM.
  EXPECT_FLOAT_EQ(item->m_Speed, 0.8f);
  EXPECT_EQ(item->m_Tempo, 150);
  EXPECT_EQ(item->m_SourceLength, 257);
  EXPECT_EQ(item->m_LengthAdjust, 3);  // 257 x 0.8 = 205.6 ticks, cut to 205, up to 208
  EXPECT_EQ(item->m_Flags, 0x8u);

  Row(kKindLip, 2);
  DragItem* lip = m_row.CreateItemForContent(kKindLip, 99, 0);  // no such content: one frame
  EXPECT_EQ(lip->m_LengthAdjust, 4);
  EXPECT_EQ(lip->m_Flags, 0x10u | 0x4000000u);

  CameraBlock camera{};
  camera.targetMode = kCameraCharacterFrame;
  ASSERT_TRUE(SetCameraTableEntry(3, camera));
  // The content aims at a character frame and the host now reports slot 1 in use. The expected
  // flags then hold 0x20000 on top of the bit 0x40 of panel 4.
  m_host.firstSlot = 1;
  Row(kKindCamera, 4);
  DragItem* cam = m_row.CreateItemForContent(kKindCamera, 3, 0);
  EXPECT_EQ(cam->m_SourceLength, 60);  // a camera of no length counts 60 ticks
  EXPECT_EQ(cam->m_Flags, 0x40u | 0x20000u);
}

TEST_F(RowTest, ANewItemsTrackIndexCountsTheTracksBeforeIt) {
  Row(kKindEffect, 3, 1);
  EXPECT_EQ(m_row.AddItem(-1, 200, 4, 0, 1.0f, nullptr, nullptr, 0, {}, 0)->m_TrackIndex, 5);  // frame 50
}

TEST_F(RowTest, ACustomCameraTakesItsFileNameAndItsOwnLength) {
  m_host.catalog.customCameras.cameras.resize(2);
  m_host.catalog.customCameras.cameras[1].path = "user\\cameradat\\pan.dat";
  Row(kKindCamera, 4);
  // Custom cameras are numbered from 10000, so 10001 is entry 1 of the custom list. The name is
  // the part of the path behind the last backslash.
  DragItem* item = m_row.AddItem(10001, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 80);
  EXPECT_EQ(item->m_Name, "pan.dat");
  EXPECT_EQ(m_row.ItemLength(item), 80);
  EXPECT_EQ(m_row.ContentIndexOf(10001), 1);  // behind the catalogue's (no) cameras
  // Number 10005 lies behind the two custom entries. The item is created all the same and only its
  // name stays empty, so callers cannot take a returned item as proof that the camera exists.
  DragItem* missing = m_row.AddItem(10005, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 80);
  EXPECT_TRUE(missing->m_Name.empty());
}

TEST_F(RowTest, ItemLengthFallsBackToTheSourceLengthWhenTrimsLeaveNothing) {
  ShortContentEntry face{0, 240, 4, 0};
  ASSERT_TRUE(SetFaceTableEntry(4, face));
  Row(kKindFace, 0);
  DragItem* item = Place(0, 0, kKindFace);
  item->m_ContentId = 4;
  item->m_SourceLength = 90;
  item->m_TrimIn = 100;
  item->m_TrimOut = 140;
  // Trims of 100 + 140 use up the whole content length of 240, and a length of 0 is answered with
  // the source length of 90. With 40 cut from the end, 240 - 140 = 100 remain and the source
  // length plays no part.
  EXPECT_EQ(m_row.ItemLength(item), 90);
  item->m_TrimOut = 40;
  EXPECT_EQ(m_row.ItemLength(item), 100);
  EXPECT_EQ(m_row.ItemLength(nullptr), -1);

  Row(kKindText, 5, 2);
  // On the text panel the length comes from the host by content id and row, and its -1 is passed
  // on unchanged.
  EXPECT_EQ(m_row.ContentLength(7, 2), 300);
  EXPECT_EQ(m_row.ContentLength(8, 2), -1);
}

// An item whose content has no length (not installed) shows its source
// length; rounded to whole frames it keeps that length, and adding it again
// as a saved project's next load does changes nothing.
TEST_F(RowTest, AnItemWithoutAContentLengthKeepsItsSourceLengthRoundedOnce) {
  ASSERT_TRUE(m_time.SetFps(30));
  Row(kKindEffect, 3);
  DragItem* first = m_row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 497);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(m_row.ItemLength(first), 500) << "497 ticks up to a whole frame";
  // The stored adjustment of 3 goes back in as the length. 497 + 3 = 500 is already a whole number
  // of frames, so nothing is added. Rounding that ignored the adjustment it was given would let
  // the item grow on each load.
  DragItem* again = m_row.AddItem(5, 480, first->m_LengthAdjust, 0, 1.0f, nullptr, nullptr, 0, {}, 497);
  EXPECT_EQ(again->m_LengthAdjust, first->m_LengthAdjust);
  EXPECT_EQ(m_row.ItemLength(again), 500);
}

TEST_F(RowTest, LengthsFromHugeSpeedsOrAdjustmentsStayInsideTheirField) {
  ASSERT_TRUE(m_time.SetFps(30));
  // An event of 3 ticks whose adjustment lies a little short of the field's
  // top: rounding it up to whole frames passes the top, and is held there.
  Row(kKindEvent, 6);
  DragItem* event = m_row.AddItem(-1, 0, 2147483646.0, 0, 1.0f, nullptr, nullptr, 0, {}, 3);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->m_LengthAdjust, 2147483647);
  EXPECT_EQ(m_row.ItemLength(event), 2147483647);
  // A content length at a huge speed is the longest length, not a wrapped one.
  Row(kKindEffect, 3);
  DragItem* fast = Place(0, 0);
  fast->m_SourceLength = 1000;
  fast->m_Speed = 1e30f;
  EXPECT_EQ(m_row.ItemLength(fast), 2147483647);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal. The
  // sum has to be formed in a wider type and limited last; limiting the product first would let
  // this adjustment pull the length down.
  fast->m_LengthAdjust = -2147483647 - 1;
  EXPECT_EQ(m_row.ItemLength(fast), 2147483647) << "no adjustment outweighs it";
}

TEST_F(RowTest, ScaledLengthFramesScalesTheAdjustmentOnlyForFaceLipTextAndEventItems) {
  ASSERT_TRUE(SetEffectTableEntry(5, EffectTableEntry{0, 118, 5}));
  ASSERT_TRUE(SetFaceTableEntry(4, ShortContentEntry{0, 240, 4, 0}));
  Row(kKindEffect, 3);
  DragItem* effect = Place(0, 2);
  effect->m_ContentId = 5;
  // The expected values tell the two rules apart. Scaling the effect's adjustment as well would
  // give 240 / 4 = 60 instead of 59, and leaving the face's adjustment unscaled would give 124 / 4
  // = 31 instead of 30. Fractions of a frame are cut off.
  EXPECT_EQ(m_row.ScaledLengthFrames(effect, 2.0), (236 + 2) / 4);
  Row(kKindFace, 0);
  DragItem* face = Place(0, 4, kKindFace);
  face->m_ContentId = 4;
  EXPECT_EQ(m_row.ScaledLengthFrames(face, 0.5), (2 + 120) / 4);
  EXPECT_EQ(m_row.ScaledLengthFrames(nullptr, 1.0), -1);
}

TEST_F(RowTest, NormalizeLineSortsAndPushesOverlappingFollowersRight) {
  Row(kKindEffect, 3);
  Place(120, 100);
  Place(0, 100);
  Place(50, 100);
  // Sorted, the starts are 0, 50 and 120. The second moves to the end of the first at 100, and the
  // third to 200, the end of the second after its move, so a push carries on down the line. The
  // second call finds nothing to move and answers false.
  EXPECT_TRUE(m_row.NormalizeLine());
  EXPECT_EQ(Starts(), (std::vector<int>{0, 100, 200}));
  EXPECT_FALSE(m_row.NormalizeLine());
}

TEST_F(RowTest, NormalizeLinesExchangeSortPutsEqualKeysInItsOwnOrder) {
  Row(kKindEffect, 3);
  DragItem* a = Place(5, 10);
  DragItem* b = Place(5, 10);
  DragItem* c = Place(3, 1);
  // Exchanging the first item with the smaller third one turns A, B, C into C, B, A, so B ends up
  // before A although both start at 5. A stable sort would keep A first and push B instead.
  EXPECT_TRUE(m_row.NormalizeLine());
  EXPECT_EQ(m_row.TimelineItemAt(0), c);
  EXPECT_EQ(m_row.TimelineItemAt(1), b);
  EXPECT_EQ(m_row.TimelineItemAt(2), a);
  EXPECT_EQ(a->m_Start, 15);  // pushed to the end of B

  Row(kKindEffect, 3);
  m_row.ClearItems();
  Place(300, 10);
  Place(0, 10);
  // The items do change places here, but no start is altered, and the result reports only altered
  // starts. False therefore does not mean that indices taken before the call still hold.
  EXPECT_FALSE(m_row.NormalizeLine());
  EXPECT_EQ(Starts(), (std::vector<int>{0, 300}));
}

TEST_F(RowTest, RemovingAnItemRepairsTheBlendsOfItsNeighbours) {
  using namespace item_flags;
  struct Case {
    const char* what;
    uint32_t first, middle, last;
    int removed;
    uint32_t firstAfter, lastAfter;
  };
  const Case cases[] = {
      {"both blends join", kBlendOut, kBlendIn | kBlendOut, kBlendIn, 1, kBlendOut, kBlendIn},
      {"first loses its blend-out", kBlendOut | kDirectTransition, kBlendIn, 0, 1, 0, 0},
      {"last loses its blend-in", 0, kBlendOut, kBlendIn, 1, 0, 0},
      {"first removed, nothing before", kBlendOut, kBlendIn | kBlendOut, kBlendIn, 0, kBlendOut, kBlendIn},
      {"last removed, nothing after", kBlendOut, kBlendIn | kBlendOut, kBlendIn, 2, kBlendOut, kBlendIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_row.ClearItems();
    Row(kKindDance, 0);
    DragItem* items[3] = {Place(0, 100, kKindDance), Place(100, 100, kKindDance), Place(200, 100, kKindDance)};
    const uint32_t flags[3] = {c.first, c.middle, c.last};
    for (int i = 0; i < 3; ++i) {
      items[i]->m_Flags = flags[i];
      // Lengths and their source values are set to 8 along with the flags, so that a repair which
      // clears only the flag leaves a visible 8 behind.
      items[i]->m_BlendIn = items[i]->m_BlendInSource = (flags[i] & kBlendIn) ? 8 : 0;
      items[i]->m_BlendOut = items[i]->m_BlendOutSource = (flags[i] & kBlendOut) ? 8 : 0;
    }
    // The second argument asks for the blend repair. A blend between the remaining neighbours
    // survives only if both sides have one: a blend-out needs a blend-in after it, and the other
    // way round. kDirectTransition goes away together with the blend-out.
    ASSERT_TRUE(m_row.RemoveItemNode(c.removed, true));
    ASSERT_EQ(m_row.GetItemCount(), 2);
    if (c.removed == 0) {
      // The new first item has nothing before it: its blend-in goes, its blend-out stays.
      EXPECT_EQ(items[1]->m_Flags, kBlendOut);
      EXPECT_EQ(items[1]->m_BlendIn, 0);
    } else if (c.removed == 2) {
      EXPECT_EQ(items[1]->m_Flags, kBlendIn);
      EXPECT_EQ(items[1]->m_BlendOut, 0);
    } else {
      EXPECT_EQ(items[0]->m_Flags, c.firstAfter);
      EXPECT_EQ(items[2]->m_Flags, c.lastAfter);
      EXPECT_EQ(items[0]->m_BlendOut, (c.firstAfter & kBlendOut) ? 8 : 0);
      EXPECT_EQ(items[2]->m_BlendInSource, (c.lastAfter & kBlendIn) ? 8 : 0);
    }
    // Each changed neighbour is recorded once, with its index.
    for (const ChangeEntry& e : m_row.GetChangeList()) {
      EXPECT_FALSE(e.owned);
      EXPECT_EQ(e.item->m_ListIndex, m_row.TimelineItemIndex(e.item));
    }
    // Emptied so that the next case looks only at its own entries and not at items of the row that
    // is about to be cleared.
    m_row.ResetChangeList();
  }
  EXPECT_FALSE(m_row.RemoveItemNode(5, true));
}

TEST_F(RowTest, ARemovedItemLeavesNoPointerToItInTheRow) {
  Row(kKindCamera, 4);
  DragItem* a = Place(0, 100, kKindCamera);
  DragItem* b = Place(100, 100, kKindCamera);
  a->m_FadeLinks[1] = {1, 10, 10, 0, b, 0, 1};
  m_row.GetChangeListForEdit().PushLive(b);
  m_row.SetBlendPair(a, b);
  // B is known in three places: A's fade link, the change list and the blend pair. They are
  // cleaned even though the blend repair is switched off, because a pointer left in one of them
  // would name an item that is no longer in the row.
  ASSERT_TRUE(m_row.RemoveItemNode(1, false));
  EXPECT_EQ(a->m_FadeLinks[1].pTarget, nullptr);
  EXPECT_EQ(a->m_FadeLinks[1].fadeType, 0);
  EXPECT_EQ(a->m_FadeLinks[1].targetIndex, -1);
  EXPECT_TRUE(m_row.GetChangeList().empty());
  EXPECT_EQ(m_row.GetBlendPair().second, nullptr);
}

TEST_F(RowTest, QueriesPickTheFirstItemOnTiesAndSkipSelectedItemsUnlessAsked) {
  Row(kKindEffect, 3);
  Place(100, 50);       // 0
  Place(100, 20);       // 1, same start
  Place(300, 50);       // 2
  Place(40, 30)->m_Selected = 1;  // 3
  struct Case {
    int t;
    bool selected;
    int first, last;
  };
  // Item 3 is the selected one and starts earliest, so it shows up only when selected items are
  // asked for. Items 0 and 1 both start at 100, and both searches take index 0. An item starting
  // exactly at the position counts in both directions.
  for (const Case c : {Case{0, false, 0, -1}, Case{0, true, 3, -1}, Case{100, false, 0, 0},
                       Case{101, false, 2, 0}, Case{50, true, 0, 3}, Case{400, false, -1, 2}}) {
    EXPECT_EQ(m_row.FindFirstItemFrom(c.t, c.selected), c.first) << c.t;
    EXPECT_EQ(m_row.FindLastItemAtOrBefore(c.t, c.selected), c.last) << c.t;
  }
  // Of the two items starting at 100 the first counts, so the answer is 100 + 50 = 150 and not the
  // 120 of its twin. Without any item before the position the answer is 0.
  EXPECT_EQ(m_row.EndOfItemBefore(200, false), 150);
  EXPECT_EQ(m_row.EndOfItemBefore(10, false), 0);
  int none = -1;
  // Nothing starts at 301 or later, so the fixed end 36000 is returned and the flag is set to 1.
  // The flag is also reset to 0 on success, so one variable can serve several calls.
  EXPECT_EQ(m_row.StartOfItemFrom(301, true, &none), 36000);
  EXPECT_EQ(none, 1);
  EXPECT_EQ(m_row.StartOfItemFrom(200, true, &none), 300);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(m_row.HitTestTicks(110, 0), 1);  // the last in list order
  EXPECT_EQ(m_row.HitTestTicks(130, 0), 0);
  EXPECT_EQ(m_row.HitTestTicks(100, 5), -1);
  EXPECT_EQ(m_row.ItemsInRange(120, 60), m_row.ItemsInRange(60, 120));
  // An item counts as soon as it overlaps the range: item 3 covers 40 to 70 and item 0 covers 100
  // to 150. Being selected does not exclude it here.
  EXPECT_EQ(m_row.ItemsInRange(60, 120), (std::vector<int>{0, 1, 3}));
}

TEST_F(RowTest, SelectionCountsIndicesAndItemsAgree) {
  Row(kKindEffect, 3);
  for (int i = 0; i < 5; ++i) Place(i * 100, 100);
  // Items 1, 2 and 3 cover 100 to 400, and the range touches each of them, even if only in part.
  EXPECT_EQ(m_row.SelectItemsInRange(150, 320), 3);
  EXPECT_EQ(m_row.SelectItemAt(-1), 0);
  EXPECT_EQ(m_row.SelectItemAt(4), 1);
  EXPECT_EQ(m_row.TimelineSelectedIndices(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(m_row.SelectedItems().size(), static_cast<size_t>(m_row.TimelineSelectedCount()));
  EXPECT_EQ(m_row.IsItemSelected(0), 0);
  EXPECT_EQ(m_row.IsItemSelected(4), 1);
  // The answer has three values. An index behind the end gives -1, which would count as true in a
  // plain condition.
  EXPECT_EQ(m_row.IsItemSelected(5), -1);
  m_row.SetBlendPair(m_row.TimelineItemAt(0), m_row.TimelineItemAt(1));
  // Clearing the selection also drops the blend pair, even though the pair was set separately.
  EXPECT_EQ(m_row.TimelineClearSelection(), 0);
  EXPECT_EQ(m_row.TimelineSelectedCount(), 0);
  EXPECT_EQ(m_row.GetBlendPair().first, nullptr);
}

TEST_F(RowTest, InsertNewItemAtPlacesADefaultItemOrAppends) {
  Row(kKindEffect, 3);
  DragItem* a = Place(0, 10);
  DragItem* b = Place(10, 10);
  DragItem* inserted = m_row.InsertNewItemAt(1);
  EXPECT_EQ(m_row.TimelineItemIndex(inserted), 1);
  EXPECT_EQ(m_row.TimelineItemIndex(b), 2);
  // Inserting does not fill in m_ListIndex, so the position has to be asked from the row.
  EXPECT_EQ(inserted->m_ListIndex, -1);
  EXPECT_EQ(m_row.TimelineItemIndex(m_row.InsertNewItemAt(99)), 3);
  EXPECT_EQ(m_row.FindItemInRow(a), a);
  DragItem stranger;
  EXPECT_EQ(m_row.FindItemInRow(&stranger), nullptr);
  EXPECT_EQ(m_row.TimelineItemIndex(nullptr), -1);
}

}  // namespace
}  // namespace korvel::timeline
