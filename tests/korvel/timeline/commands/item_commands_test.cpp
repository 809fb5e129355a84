// The item commands of the row context menu on rows: trimming, blends, speed
// changes and attributes, each one recorded step, and undo putting the rows
// back.
#include "korvel/timeline/commands/item_commands.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "korvel/catalog/content_catalog.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline/commands/item_menu_state.h"
#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/tracks/play_track.h"
#include "tests/korvel/timeline/commands/item_menu_fixture.h"
#include "tests/korvel/timeline/rows/row_edit_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

namespace cmd = item_command;
using namespace item_flags;
using testing::X;

// Sends item commands to small rows filled by hand, then checks the item fields, the captions in
// m_edit.names and the steps in m_edit.history. A test selects items or sets a range and passes a
// command id through Run, while the scripted port answers for the speed dialog and the default
// blend lengths. Steps pile up over a test, so the loops that run commands clear them before each
// case. These checks read the record only, until the last fixture forwards the steps to a real
// recorder over the same model and checks that one undo brings the old values back. Frame
// snapping, stage retargeting and the play track marks are called directly, without a command id.
constexpr int kLongDance = 6;  // 120 ticks
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Base of the stage and undo fixtures further down, which therefore share its port, its helpers
// and the 120-tick dance.
class ItemCommandsTest : public testing::RowEditTest {
 protected:
  // A length of 120 suits the speed tests: halved it gives 60, still a whole number of 4-tick
  // frames, and at quarter speed it gives 480, enough to run into a follower at 200.
  ItemCommandsTest() {
    DanceTableEntry dance{};
    dance.length = 120;
    SetDanceTableEntry(kLongDance, dance, "data/mot/long.anm");
  }
  // True means the command was handled, not that it changed something: tests below run commands
  // that leave the row as it was and still pass here. A failed ASSERT_TRUE leaves only this
  // helper, so the calling test goes on to its own checks.
  void Run(CCusCtrlTimeline& row, int command) { ASSERT_TRUE(RunItemMenuCommand(row, command, m_port)); }
  // The start as shown, with the trimmed head counted in. It differs from m_Start once m_TrimIn is
  // set, so trims must be checked through this.
  static int Visible(const CCusCtrlTimeline& row, int i) { return PlainStart(*row.TimelineItemAt(i)); }
  static int Length(const CCusCtrlTimeline& row, int i) { return row.ItemLength(row.TimelineItemAt(i)); }
  CCusCtrlTimeline& CameraRow(int r = 0) { return *m_model.GetTimelinePanel(panel::kCamera)->LineAt(r); }
  CCusCtrlTimeline& LipRow() { return *Character().LineAt(2); }
  // The returned pointer refers to the item in the row, not to a copy, so tests set selection,
  // flags and content through it and the next command sees them.
  static DragItem* PutPlain(CCusCtrlTimeline& row, int start, int length = 40) {
    return row.AddItem(-1, start, length, 0, 1.0f, nullptr, nullptr, 0, "", length);
  }
  // Needs at least one recorded step, since back() on an empty vector is undefined. Callers assert
  // the step count first.
  const testing::RecordedStep& LastStep() const { return m_edit.history.steps.back(); }

  // Built from m_model, which belongs to the base fixture and so already exists when this member
  // is initialised.
  testing::ScriptedMenuPort m_port{m_model};
};

// [SECTION] trimming

TEST_F(ItemCommandsTest, TrimmingCutsTheHeadOrTheTailUnderTheRangeOnWholeFrames) {
  struct Case {
    const char* what;
    int rangeStart;
    int rangeEnd;
    int blendIn;
    int start;
    int length;
    int blendAfter;
  };
  const Case cases[] = {
      {"the head: the start moves to the range end", 90, 120, 35, 120, 20, 20},
      {"the tail: the item ends at the range start, rounded up to a frame", 130, 150, 0, 100, 32, 0},
  };
  for (const Case& c : cases) {
    // Without this the second case would count the first one's step as well and fail the check for
    // exactly one.
    m_edit.history.steps.clear();
    DanceRow().ClearItems();
    DragItem* item = Put(DanceRow(), 100);
    item->m_BlendIn = c.blendIn;
    item->m_Selected = 1;
    // The item covers 100 to 140. In the first case the range end 120 leaves 140 - 120 = 20 ticks,
    // and the blend of 35 no longer fits, so it drops to 20. In the second the cut at 130 leaves
    // 30 ticks, which is not a multiple of the 4-tick frame and becomes 32.
    DanceRow().SetRange(c.rangeStart, c.rangeEnd, true);
    Run(DanceRow(), cmd::kTrim);
    EXPECT_EQ(Visible(DanceRow(), 0), c.start) << c.what;
    EXPECT_EQ(Length(DanceRow(), 0), c.length) << c.what;
    EXPECT_EQ(Length(DanceRow(), 0) % m_time.TicksPerFrame(), 0) << c.what;
    EXPECT_EQ(item->m_BlendIn, c.blendAfter) << c.what << ": a blend longer than the item is cut to it";
    ASSERT_EQ(m_edit.history.steps.size(), 1u) << c.what;
    // Keys name the rows a step covers, and lists runs parallel to keys with the recorded items of
    // each row. Key 0 is the dance row.
    EXPECT_EQ(LastStep().keys, std::vector<int>{0});
    EXPECT_EQ(LastStep().opCode, op_code::kItemChange);
    EXPECT_EQ(LastStep().lists[0].size(), 1u);
  }
}

TEST_F(ItemCommandsTest, TrimBothCutsTheFirstAtTheRangeStartAndStartsTheSecondAtItsEnd) {
  Put(DanceRow(), 0)->m_Selected = 1;
  Put(DanceRow(), 100)->m_Selected = 1;
  // The items cover 0 to 40 and 100 to 140, so this range takes the tail of one and the head of
  // the other. The first keeps 0 to 20 and the second 120 to 140, its end unmoved.
  DanceRow().SetRange(20, 120, true);
  EXPECT_EQ(GetTrimMode(DanceRow()), 2);
  Run(DanceRow(), cmd::kTrimBoth);
  EXPECT_EQ(Visible(DanceRow(), 0) + Length(DanceRow(), 0), 20);
  EXPECT_EQ(Visible(DanceRow(), 1), 120);
  EXPECT_EQ(Visible(DanceRow(), 1) + Length(DanceRow(), 1), 140);
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  // Both items belong to one row, so they share a single list instead of making two steps.
  EXPECT_EQ(LastStep().lists[0].size(), 2u);
}

TEST_F(ItemCommandsTest, TrimmingACameraItemWhoseFadePartnerIsOnAnotherRowRecordsBothRowsInOneStep) {
  // The partner needs a row of its own. With it on row 1, the recorded step has to reach past the
  // row the command was given.
  m_model.GetTimelinePanel(panel::kCamera)->AddLine();
  m_edit.cameras = m_model.GetTimelinePanel(panel::kCamera);
  // The fade between the two items overlaps both; either item may carry it.
  for (const bool partnerCarries : {false, true}) {
    SCOPED_TRACE(partnerCarries ? "the partner carries the link" : "the trimmed item carries the link");
    m_edit.history.steps.clear();
    CameraRow(0).ClearItems();
    CameraRow(1).ClearItems();
    DragItem* item = PutPlain(CameraRow(0), 100);
    DragItem* partner = PutPlain(CameraRow(1), 80);
    DragItem& carrier = partnerCarries ? *partner : *item;
    // The trimmed item's link sits in slot 0 and names row 1, while the partner's sits in slot 1
    // and names row 0. The target is given three ways, by pointer, row and index, and they must
    // agree.
    FadeLink& link = carrier.m_FadeLinks[partnerCarries ? 1 : 0];
    link.fadeType = 1;
    link.pTarget = partnerCarries ? item : partner;
    link.targetRow = partnerCarries ? 0 : 1;
    link.targetIndex = 0;
    // From 10 ticks before the earlier item's end to 20 after the later one's start.
    link.fadeStart = -10.0;
    // The partner covers 80 to 120 and the item 100 to 140. The fade thus runs from 120 - 10 = 110
    // to 100 + 20 = 120, a span that lies inside both.
    link.fadeEnd = 20.0;
    carrier.m_FadeLinkBases[partnerCarries ? 1 : 0] = link;
    item->m_Selected = 1;
    // Covers the item's head, so its start moves from 100 to 110.
    CameraRow(0).SetRange(90, 110, true);
    Run(CameraRow(0), cmd::kTrim);
    ASSERT_EQ(m_edit.history.steps.size(), 1u);
    // Camera rows 0 and 1 have keys 40 and 41. The order must be the same whichever item carries
    // the link, so the partner has to be found from either end.
    EXPECT_EQ(LastStep().keys, (std::vector<int>{41, 40})) << "the partner's row first, then this row";
    ASSERT_EQ(LastStep().lists.size(), 2u);
    EXPECT_EQ(LastStep().lists[0][0].pointer, partner);
    EXPECT_EQ(LastStep().lists[1][0].pointer, item);
  }
}

// [SECTION] blends

TEST_F(ItemCommandsTest, ApplyBlendsNeedsAPredecessorAndAContiguousSelection) {
  DragItem* a = Put(DanceRow(), 0);
  DragItem* b = Put(DanceRow(), 40);
  DragItem* c = Put(DanceRow(), 80);
  a->m_Selected = 1;
  // The item is first in its row, so there is no junction to blend, and the command must not leave
  // an empty step behind.
  Run(DanceRow(), cmd::kApplyBlends);
  EXPECT_EQ(a->m_Flags & (kBlendIn | kBlendOut), 0u) << "no item before the only selected one";
  EXPECT_TRUE(m_edit.history.steps.empty());

  c->m_Selected = 1;  // a and c, b between them unselected
  Run(DanceRow(), cmd::kApplyBlends);
  EXPECT_EQ(c->m_Flags & kBlendIn, 0u);
  EXPECT_TRUE(m_edit.history.steps.empty());

  DanceRow().TimelineClearSelection();
  a->m_Selected = 1;
  b->m_Selected = 1;
  // The junction lies at tick 40, inside the range. The blend out is 40 - 30 = 10 and the blend in
  // is 50 - 40 = 10. Unequal distances would give unequal lengths.
  DanceRow().SetRange(30, 50, true);
  Run(DanceRow(), cmd::kApplyBlends);
  EXPECT_EQ(a->m_BlendOut, 10) << "from the range start to the first's end";
  EXPECT_EQ(b->m_BlendIn, 10) << "from the second's start to the range end";
  EXPECT_EQ(a->m_Flags & (kBlendOut | kDirectTransition), kBlendOut | kDirectTransition);
  EXPECT_NE(b->m_Flags & kBlendIn, 0u);
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  EXPECT_EQ(LastStep().opCode, op_code::kItemChange);
}

TEST_F(ItemCommandsTest, OneSelectedItemBlendsFromThePreviousOneWithTheDefaultLengths) {
  DragItem* a = Put(DanceRow(), 0);
  DragItem* b = Put(DanceRow(), 40);
  b->m_Selected = 1;
  // The three values are target, fixed and type. They end up in the style as 2, 1 << 2 and 3 << 4,
  // which is 0x2 | 0x4 | 0x30.
  DanceRow().SetDefaultBlend({2, 1, 3});
  Run(DanceRow(), cmd::kApplyBlends);
  // No range is set, so the lengths come from the port: 12 for the blend in and 8 for the blend
  // out. Being different, they would show a swap.
  EXPECT_EQ(b->m_BlendIn, m_port.blendIn);
  EXPECT_EQ(a->m_BlendOut, m_port.blendOut);
  // The style of a junction is kept on the earlier item, although the later one is selected.
  EXPECT_EQ(a->m_BlendStyle, 0x2 | 0x4 | 0x30) << "right foot, fixed, 初速速い";
}

TEST_F(ItemCommandsTest, RemovingTheBlendOfOneItemAlsoTakesThePredecessorsBlendOut) {
  DragItem* a = Put(DanceRow(), 0);
  DragItem* b = Put(DanceRow(), 40);
  a->m_Flags |= kBlendOut;
  a->m_BlendOut = 8;
  b->m_Flags |= kBlendIn;
  b->m_BlendIn = 8;
  // A blend is stored in two halves, the blend out on a and the blend in on b. With b alone
  // selected, the command still has to clear both and record both items in the step.
  b->m_Selected = 1;
  Run(DanceRow(), cmd::kRemoveBlends);
  EXPECT_EQ(a->m_Flags & kBlendOut, 0u);
  EXPECT_EQ(a->m_BlendOut, 0);
  EXPECT_EQ(b->m_Flags & kBlendIn, 0u);
  EXPECT_EQ(b->m_BlendIn, 0);
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  EXPECT_EQ(LastStep().lists[0].size(), 2u);
}

TEST_F(ItemCommandsTest, ABlendStyleChosenOverABlendedJunctionRetypesIt) {
  DragItem* a = Put(DanceRow(), 0);
  DragItem* b = Put(DanceRow(), 60);
  a->m_Flags |= kBlendOut;
  b->m_Flags |= kBlendIn;
  // The menu at tick 50, in the gap, finds the junction; then "標準" >
  // "左足 [完全固定]".
  TimelineContextMenu(DanceRow(), {X(50), 20}, m_port);
  // Neither item is selected, so only the menu call before this ties the command to the junction,
  // and the two must stay in this order. Id 33077 stands for target 1, fixed, type 1, hence the
  // bits 0x1, 0x4 and 1 << 4.
  Run(DanceRow(), 33077);
  EXPECT_EQ(a->m_BlendStyle, 0x1 | 0x4 | 0x10);
  EXPECT_EQ(a->m_Selected, 0) << "the selection is as it was";
  EXPECT_EQ(b->m_Selected, 0);
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
}

// [SECTION] speed changes

TEST_F(ItemCommandsTest, TwoHundredPercentHalvesALengthAndKeepsTheStart) {
  DragItem* item = Put(DanceRow(), 40, kLongDance);
  item->m_Selected = 1;
  Run(DanceRow(), cmd::kSpeed200);
  // m_Speed is a factor on the length, not on the playback rate: 200 % is stored as 0.5, and 120 x
  // 0.5 = 60.
  EXPECT_FLOAT_EQ(item->m_Speed, 0.5f);
  EXPECT_EQ(Visible(DanceRow(), 0), 40);
  EXPECT_EQ(Length(DanceRow(), 0), 60);
  // 60 ticks are already 15 whole frames, so no rounding adjustment is needed.
  EXPECT_EQ(item->m_LengthAdjust, 0);
  EXPECT_EQ(m_edit.names, std::vector<std::string>{"再生速度設定:200%"});
  ASSERT_EQ(m_edit.history.steps.size(), 1u) << "one step over the panel's rows";
  EXPECT_EQ(LastStep().keys, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(m_edit.playSpeedIndex, 0);
}

TEST_F(ItemCommandsTest, AQuarterSpeedThatReachesTheFollowerAsksFirst) {
  // Each answer starts from a fresh row, so the second pass does not depend on what the first left
  // behind.
  for (int answer : {kCancel, kOk}) {
    m_edit.history.steps.clear();
    m_edit.questions.clear();
    DanceRow().ClearItems();
    DragItem* item = Put(DanceRow(), 0, kLongDance);
    // At 25 % the factor is 4, so the first item would reach 120 x 4 = 480 and cover this one at
    // 200.
    Put(DanceRow(), 200);
    item->m_Selected = 1;
    m_edit.answers = {answer};
    Run(DanceRow(), cmd::kSpeed25);
    ASSERT_EQ(m_edit.questions.size(), 1u);
    EXPECT_EQ(m_edit.questions[0], (std::pair<int, bool>{3, true}));
    if (answer == kCancel) {
      EXPECT_FLOAT_EQ(item->m_Speed, 1.0f);
      EXPECT_EQ(Visible(DanceRow(), 1), 200);
      EXPECT_TRUE(m_edit.history.steps.empty()) << "Cancel changes nothing";
    } else {
      EXPECT_EQ(Length(DanceRow(), 0), 480);
      // The follower is pushed along, not covered or cut. It moves from 200 to 480.
      EXPECT_EQ(Visible(DanceRow(), 1), 480) << "the follower starts at the new end";
      EXPECT_EQ(m_edit.history.steps.size(), 1u);
    }
  }
}

TEST_F(ItemCommandsTest, AWholeRowAtHalfSpeedDoublesStartsAndLengths) {
  Put(DanceRow(), 0);
  Put(DanceRow(), 100);
  // Doubled, 203 gives 406, which lies between two frames. Starts snap down, so 404 is expected,
  // while lengths are rounded up.
  Put(DanceRow(), 203);
  Run(DanceRow(), cmd::kRowSpeed50);
  EXPECT_EQ(Starts(DanceRow()), (std::vector<int>{0, 200, 404}));
  EXPECT_EQ(Length(DanceRow(), 1), 80);
  EXPECT_EQ(m_edit.names.back(), "タイムラインの再生速度設定:50%");
  EXPECT_EQ(m_edit.playSpeedIndex, 0);
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  // A row speed change records its own row only, unlike the item speed change above, which records
  // all three rows of the panel.
  EXPECT_EQ(LastStep().keys, std::vector<int>{0});
}

TEST_F(ItemCommandsTest, TheRowSpeedDialogNamesItsRatioAndCancelChangesNothing) {
  Put(DanceRow(), 0);
  // The port's percent starts as kSpeedDialogCancelled, so this first run is the cancelled one.
  // The dialog list is compared before the later runs add to it.
  Run(DanceRow(), cmd::kRowSpeedInput);
  EXPECT_EQ(m_port.dialogs, (std::vector<std::vector<int>>{{0, 100, 1000, 10}}));
  EXPECT_TRUE(m_edit.history.steps.empty());
  m_port.percent = 400;
  Run(DanceRow(), cmd::kRowSpeedInput);
  // At 400 % the factor is 0.25 and 40 x 0.25 = 10, which goes up to the next multiple of 4.
  EXPECT_EQ(Length(DanceRow(), 0), 12) << "10 ticks, rounded up to whole frames";
  EXPECT_EQ(m_edit.names.back(), "タイムラインの再生速度設定:400%");
  m_port.percent = 29;  // 0.29 x 100 falls just short of 29
  Run(DanceRow(), cmd::kRowSpeedInput);
  // A caption made by cutting off the fraction would read 28%.
  EXPECT_EQ(m_edit.names.back(), "タイムラインの再生速度設定:29%");
}

TEST_F(ItemCommandsTest, LengthInitialGoesBackToTheCreationTempoAndSkipsItemsWithoutOne) {
  DragItem* made = Put(DanceRow(), 0, kLongDance);
  // Placed far enough away that the first item, growing from 60 back to 120 ticks, does not reach
  // it.
  DragItem* none = Put(DanceRow(), 400, kLongDance);
  made->m_Tempo = 120;
  made->m_Speed = 0.5f;
  none->m_Tempo = 0;  // an item made without a tempo
  none->m_Speed = 2.0f;
  made->m_Selected = 1;
  none->m_Selected = 1;
  Run(DanceRow(), cmd::kLengthInitial);
  EXPECT_FLOAT_EQ(made->m_Speed, 1.0f);
  EXPECT_FLOAT_EQ(none->m_Speed, 2.0f);
  EXPECT_EQ(m_edit.names.back(), "再生速度設定:初期値");

  CCusCtrlTimeline& texts = *m_model.GetTimelinePanel(panel::kText)->LineAt(0);
  DragItem* text = PutPlain(texts, 0);
  // Half the tempo that gave a speed of 1.0 above, so an item rescaled by its tempo would show a
  // different speed here.
  text->m_Tempo = 60;
  text->m_Selected = 1;
  ApplyItemLengthInitial(texts);
  EXPECT_FLOAT_EQ(text->m_Speed, 1.0f) << "text rows keep their speed";
}

// [SECTION] attributes

TEST_F(ItemCommandsTest, AxisLocksToggleAndAMixedSelectionReleasesFirst) {
  DragItem* a = PutPlain(CameraRow(), 0);
  DragItem* b = PutPlain(CameraRow(), 100);
  a->m_Selected = 1;
  // The same command sets and releases the lock, and the caption tells the two apart.
  Run(CameraRow(), cmd::kAxisX);
  EXPECT_NE(a->m_Flags & kFixAxisX, 0u);
  EXPECT_EQ(m_edit.names.back(), "視点のX軸固定");
  Run(CameraRow(), cmd::kAxisX);
  EXPECT_EQ(a->m_Flags & kFixAxisX, 0u);
  EXPECT_EQ(m_edit.names.back(), "視点のX軸固定解除");
  b->m_Selected = 1;
  b->m_Flags |= kFixAxisZ;
  // Only b holds the Z lock. Any lock in the selection makes the command a release, so a is not
  // locked along with it.
  Run(CameraRow(), cmd::kAxisZ);
  EXPECT_EQ((a->m_Flags | b->m_Flags) & kFixAxisZ, 0u);
  EXPECT_EQ(m_edit.history.steps.size(), 3u);
}

TEST_F(ItemCommandsTest, RelativeDistanceOnlyGoesToItemsWithALookAt) {
  DragItem* a = PutPlain(CameraRow(), 0);
  a->m_Selected = 1;
  Run(CameraRow(), cmd::kViewRelative);
  EXPECT_EQ(a->m_Flags & kRelativeDistance, 0u);
  EXPECT_TRUE(m_edit.history.steps.empty()) << "none of the selection looks at anyone";
  // The command id is the character's first entry plus the body part, so + 3 must arrive as
  // m_LookAtPart 3. This look-at is what lets the next kViewRelative succeed where the first one
  // did nothing.
  Run(CameraRow(), cmd::kLookAtCharacter2 + 3);
  EXPECT_EQ(a->m_Flags & kLookAtMask, kLookAtCharacter2);
  EXPECT_EQ(a->m_LookAtPart, 3);
  EXPECT_EQ(m_edit.names.back(), "注視点:キャラ2左手");
  Run(CameraRow(), cmd::kViewRelative);
  EXPECT_NE(a->m_Flags & kRelativeDistance, 0u);
}

TEST_F(ItemCommandsTest, ALookAtChangeKeepsTheContentMissingMark) {
  DragItem* a = PutPlain(CameraRow(), 0);
  a->m_Selected = 1;
  a->m_Flags |= kContentMissing;
  Run(CameraRow(), cmd::kLookAtCharacter1);
  // The look-at and the missing mark share m_Flags. Going back to normal may clear only the bits
  // of kLookAtMask.
  Run(CameraRow(), cmd::kLookAtNormal);
  EXPECT_NE(a->m_Flags & kContentMissing, 0u) << "a missing camera stays missing";
  EXPECT_EQ(a->m_Flags & kLookAtMask, 0u);
}

TEST_F(ItemCommandsTest, WaveFollowsTheVoiceAndZeroPercentFixesTheMouthShut) {
  DragItem* lip = PutPlain(LipRow(), 0);
  lip->m_Selected = 1;
  Run(LipRow(), cmd::kMouth0);
  EXPECT_NE(lip->m_Flags & kFixedMouth, 0u);
  EXPECT_FLOAT_EQ(lip->m_MouthSize, 0.0f);
  Run(LipRow(), 32991);
  EXPECT_FLOAT_EQ(lip->m_MouthSize, 0.7f);
  // Wave also leaves the size at 0, the same value as a mouth fixed at 0 %. kFixedMouth alone
  // tells the two states apart.
  Run(LipRow(), cmd::kMouthWave);
  EXPECT_EQ(lip->m_Flags & kFixedMouth, 0u);
  EXPECT_FLOAT_EQ(lip->m_MouthSize, 0.0f);
  EXPECT_EQ(m_edit.names, std::vector<std::string>(3, "口の大きさ変更"));
  EXPECT_EQ(m_edit.history.steps.size(), 3u);
}

TEST_F(ItemCommandsTest, FaceAndDanceAttributesRecordTheirCaptions) {
  DragItem* face = Put(FaceRow(), 0, testing::kFace);
  face->m_Selected = 1;
  Run(FaceRow(), cmd::kBlinkOn);
  Run(FaceRow(), cmd::kGazeOn);
  Run(FaceRow(), cmd::kGazeOff);
  EXPECT_EQ(face->m_Flags & (kBlink | kLookIntoCamera), kBlink);
  DragItem* dance = Put(DanceRow(), 0);
  Run(DanceRow(), cmd::kMirrorOn);  // nothing selected: an empty step all the same
  dance->m_Selected = 1;
  Run(DanceRow(), cmd::kMirrorOn);
  Run(DanceRow(), cmd::kReverseOn);
  // Hand types are stored from 1, so the first entry + 2 gives 3. The fourth entry, used for the
  // right hand on the next line, is the normal hand and is stored as 0.
  Run(DanceRow(), cmd::kLeftHandType1 + 2);
  Run(DanceRow(), cmd::kRightHandType1 + 3);
  EXPECT_EQ(dance->m_Mirror, 1);
  EXPECT_EQ(dance->m_Reverse, 1);
  EXPECT_EQ(dance->m_LeftHand, 3);
  EXPECT_EQ(dance->m_RightHand, 0);
  EXPECT_EQ(m_edit.names, (std::vector<std::string>{"瞬きする", "カメラ目線する", "カメラ目線しない", "左右反転ON",
                                                    "左右反転ON", "逆再生ON", "左手TYPE3", "右手通常"}));
  EXPECT_EQ(m_edit.history.steps.size(), 8u);
  // Step 3 is the mirror command run before the dance was selected. It keeps its place in the
  // record with an empty list, so captions and steps stay equal in number.
  EXPECT_TRUE(m_edit.history.steps[3].lists[0].empty());
}

TEST_F(ItemCommandsTest, TheDisabledSwitchRecordsEveryItemUnderItsCode) {
  Put(DanceRow(), 0);
  Put(DanceRow(), 100);
  Run(DanceRow(), cmd::kDisable);
  EXPECT_TRUE(DanceRow().IsDisabled());
  Run(DanceRow(), cmd::kDisable);
  EXPECT_FALSE(DanceRow().IsDisabled());
  ASSERT_EQ(m_edit.history.steps.size(), 2u);
  // One menu entry switches both ways, so the direction can be read only from the step's code.
  EXPECT_EQ(m_edit.history.steps[0].opCode, op_code::kRowDisable);
  EXPECT_EQ(m_edit.history.steps[1].opCode, op_code::kRowEnable);
  EXPECT_EQ(m_edit.history.steps[0].lists[0].size(), 2u);
}

TEST_F(ItemCommandsTest, SelectBeforeAndAfterLeaveAnItemStartingAtThePositionAlone) {
  Put(DanceRow(), 0);
  Put(DanceRow(), 100);
  Put(DanceRow(), 200)->m_Selected = 1;
  SelectBeforeCurrent(DanceRow(), 100);
  // Index 2 was selected beforehand and stays so: the call adds to the selection. The item at 100
  // starts exactly at the position and joins neither side.
  EXPECT_EQ(Selected(DanceRow()), (std::vector<int>{0, 2}));
  DanceRow().TimelineClearSelection();
  SelectAfterCurrent(DanceRow(), 100);
  EXPECT_EQ(Selected(DanceRow()), (std::vector<int>{2}));
}

// [SECTION] frame snapping

TEST_F(ItemCommandsTest, SnappingPutsPlainStartsAndLengthsOnWholeFrames) {
  // In the trimmed start case the shown start is 8 + 2 x 1.5 = 11. It snaps down to 8, so m_Start
  // has to become 8 - 3 = 5, off the frame grid itself.
  struct Case {
    const char* what;
    bool event;
    int start;
    float speed;
    int trimIn;
    int trimOut;
    int source;
    int adjust;
    int wantStart;
    int wantAdjust;
  };
  // Four ticks a frame.
  const Case cases[] = {
      {"on a frame already", false, 8, 1.0f, 0, 0, 40, 0, 8, 0},
      {"start between frames", false, 10, 1.0f, 0, 0, 40, 0, 8, 0},
      {"the trimmed start snaps", false, 8, 1.5f, 2, 0, 30, 0, 5, 2},
      {"a slowed length rounds up with its adjustment", false, 0, 0.5f, 0, 0, 11, 1, 0, 3},
      {"trims shorten the measure", false, 0, 1.0f, 0, 3, 13, 0, 0, 2},
      {"events measure the whole source", true, 0, 1.0f, 0, 3, 13, 0, 0, 3},
  };
  // Taken before the loop, so the comparison after it covers the whole run of cases.
  const std::size_t steps = m_edit.history.steps.size();
  for (const Case& c : cases) {
    CCusCtrlTimeline& row = c.event ? *m_model.GetTimelinePanel(panel::kEvent)->LineAt(0) : DanceRow();
    DragItem* item = PutPlain(row, 0);
    // Written straight into the item, so SnapItemsToFrames meets exactly these values, whatever
    // AddItem does with its arguments.
    item->m_Start = c.start;
    item->m_Speed = c.speed;
    item->m_TrimIn = c.trimIn;
    item->m_TrimOut = c.trimOut;
    item->m_SourceLength = c.source;
    item->m_LengthAdjust = c.adjust;
    // The adjustment tops the length up to a whole frame. For the slowed case 11 x 0.5 counts as
    // 5, and 5 + 3 = 8. With a trim of 3, 13 - 3 = 10 needs 2 to reach 12, while the event row
    // ignores the trim, and 13 needs 3 to reach 16.
    row.SnapItemsToFrames();
    EXPECT_EQ(item->m_Start, c.wantStart) << c.what;
    EXPECT_EQ(item->m_LengthAdjust, c.wantAdjust) << c.what;
    // Checks the shown start, since m_Start may rightly end up between frames, as the 5 above
    // does.
    EXPECT_EQ(PlainStart(*item) % 4, 0) << c.what;
    row.ClearItems();
  }
  EXPECT_EQ(m_edit.history.steps.size(), steps) << "snapping records nothing itself";
}

// [SECTION] stage retargeting

class StageRetargetTest : public ItemCommandsTest {
 protected:
  StageRetargetTest() {
    // std::pair deduces const char* for the names, so literals of different lengths still make one
    // list type.
    for (auto [number, name] : {std::pair{31, "fx_st03_a"}, std::pair{51, "fx_st05_a"}, std::pair{32, "fx_st03_b"},
                                std::pair{33, "ray_stage_003_ray"}, std::pair{53, "ray_stage_005_ray"},
                                std::pair{34, "fx_st09_c"}, std::pair{54, "fx_st05_c"}}) {
      EffectRecord record{};
      record.number = number;
      std::snprintf(record.name, sizeof record.name, "%s", name);
      m_catalog.effects.push_back(record);
    }
    // Numbers 301 and 502 are far from the list positions 0 and 1, so storing a position by
    // mistake would show. The tag is written St here and st in the effects.
    for (auto [number, name] : {std::pair{301, "cam_St03"}, std::pair{502, "cam_St05"}}) {
      CameraRecord record{};
      record.block.number = number;
      std::snprintf(record.name, sizeof record.name, "%s", name);
      m_catalog.cameras.push_back(record);
    }
    // The project holds a pointer, so records a test adds to m_catalog later are seen too.
    m_project.catalog = &m_catalog;
  }
  CCusCtrlTimeline& EffectRow() { return *m_model.GetTimelinePanel(panel::kEffect)->LineAt(0); }

  ContentCatalog m_catalog;
};

TEST_F(StageRetargetTest, StageEffectsAndCamerasTakeTheNewStagesVariant) {
  DragItem* a = PutPlain(EffectRow(), 0);
  DragItem* b = PutPlain(EffectRow(), 100);
  DragItem* ray = PutPlain(EffectRow(), 200);
  DragItem* lost = PutPlain(EffectRow(), 300);
  a->m_ContentId = 31;
  a->m_Flags |= kContentMissing;
  a->m_TrackIndex = 4;
  b->m_ContentId = 32;
  ray->m_ContentId = 33;
  lost->m_ContentId = 34;  // marked missing: its own tag (09) stands for the old one
  lost->m_Flags |= kContentMissing;
  // Stages are given from zero: 2 and 4 stand for the tags 03 and 05. The number in the name is
  // swapped and the rest must match, so fx_st03_a leads to fx_st05_a.
  RetargetStageItems(EffectRow(), 2, 4, m_port);
  EXPECT_EQ(a->m_ContentId, 51);
  EXPECT_EQ(a->m_Flags & kContentMissing, 0u) << "found: no longer missing";
  // With no fx_st05_b in the catalogue the item keeps its old id and is marked instead.
  EXPECT_EQ(b->m_ContentId, 32);
  EXPECT_NE(b->m_Flags & kContentMissing, 0u) << "the new stage has no such effect";
  EXPECT_EQ(ray->m_ContentId, 53);
  EXPECT_EQ(lost->m_ContentId, 54);
  // Only the first item was given a track index here, 4. The final 0 is the cleared missing mark.
  EXPECT_EQ(m_port.trackMarks.back(), (std::vector<int>{kKindEffect, 4, 0})) << "the track entry follows";

  DragItem* camera = PutPlain(CameraRow(), 0);
  camera->m_ContentId = 301;
  RetargetStageItems(CameraRow(), 2, 4, m_port);
  EXPECT_EQ(camera->m_ContentId, 502) << "the camera's number, not its index";
  EXPECT_EQ(camera->m_Flags & kContentMissing, 0u);
}

TEST_F(StageRetargetTest, ThereIsNoStageNumberTenAndAStageRecordCanRedirect) {
  EXPECT_EQ(RetargetStageNumber(EffectRow(), 8), 9);
  // Stage 9 counted from zero would be number 10, which is skipped, so from here on the result is
  // two higher than the argument: 9 gives 11.
  EXPECT_EQ(RetargetStageNumber(EffectRow(), 9), 11);
  StageRecord redirect{};
  // Record numbers also count from zero. Argument 11 means number 13, hence record 12, and its
  // cameraSet 4 leads to number 5.
  redirect.number = 12;
  redirect.cameraSet = 4;
  m_catalog.stages.push_back(redirect);
  EXPECT_EQ(RetargetStageNumber(EffectRow(), 11), 5) << "stage 13 takes stage 5's content";
}

TEST(PlayTrackMissingTest, TheEntryOfTheItemsKindIsMarkedAndAnIndexOutsideTheListIsIgnored) {
  PlayTrackTables tables;
  tables.List(kEffectList).resize(2);
  tables.List(kCameraList).resize(1);
  MarkPlayTrackContentMissing(tables, kKindEffect, 1, true);
  MarkPlayTrackContentMissing(tables, kKindCamera, 0, true);
  EXPECT_EQ(tables.List(kEffectList)[0].flags, 0u);
  EXPECT_EQ(tables.List(kEffectList)[1].flags, kContentMissing);
  EXPECT_EQ(tables.List(kCameraList)[0].flags, kContentMissing);
  MarkPlayTrackContentMissing(tables, kKindEffect, 1, false);
  EXPECT_EQ(tables.List(kEffectList)[1].flags, 0u);
  // With two entries, 2 is the first index past the end. These calls must neither write nor stop
  // the test.
  for (int index : {-1, 2, 1 << 30}) MarkPlayTrackContentMissing(tables, kKindEffect, index, true);
  // Another kind with a valid-looking index must not reach the effect list, whose two entries are
  // both back at 0 by now.
  MarkPlayTrackContentMissing(tables, kKindDance, 0, true);
  for (const PlayTrackItem& entry : tables.List(kEffectList)) EXPECT_EQ(entry.flags, 0u);
}

// [SECTION] undo

class ItemCommandsUndoTest : public ItemCommandsTest {
 protected:
  ItemCommandsUndoTest() {
    m_data.SetTimelineModel(&m_model);
    m_edit.recorder = &m_recorder;
    // The fixture's history still keeps its own list, and each step also reaches the real
    // recorder, which UndoTimeline works from.
    m_edit.history.forward = &m_recorder;  // what the panels record
  }
  // Runs before the members and the base are destroyed, so the link is cut while m_data and the
  // model both still exist.
  ~ItemCommandsUndoTest() override { m_data.SetTimelineModel(nullptr); }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  CEditData m_data;
  // Must stay below m_data: members are built in order of declaration, and the recorder takes a
  // reference to it.
  TimelineEditRecorder m_recorder{m_data};
};

TEST_F(ItemCommandsUndoTest, UndoPutsBackATrimABlendASpeedChangeAndALookAt) {
  Put(DanceRow(), 0);
  Put(DanceRow(), 100, kLongDance);
  DragItem* camera = PutPlain(CameraRow(), 0);
  // Comes after the rows are filled, so the first undo has these items to go back to.
  m_recorder.OnProjectReplaced(0);
  // Reads the values, changes the row, makes sure the change shows, then undoes one step and
  // compares. The inequality check matters, as a command that did nothing would otherwise pass.
  // Each call leaves the row restored for the next.
  auto undoRestores = [&](CCusCtrlTimeline& row, auto change, auto read) {
    const auto before = read(row);
    change(row);
    EXPECT_NE(read(row), before);
    m_recorder.UndoTimeline(1);
    EXPECT_EQ(read(row), before);
  };
  // Finds the item by its index at each reading, so the comparison does not rely on the item
  // keeping its address through an undo.
  auto dance = [](const CCusCtrlTimeline& row) {
    const DragItem& item = *row.TimelineItemAt(1);
    return std::vector<double>{item.m_TrimIn, item.m_Speed, static_cast<double>(item.m_Flags & kBlendIn),
                               static_cast<double>(item.m_BlendIn)};
  };
  // The item starts at 100 and the range ends at 120, so the head is cut and m_TrimIn changes.
  undoRestores(DanceRow(), [&](CCusCtrlTimeline& row) {
    row.SelectItemAt(1);
    row.SetRange(90, 120, true);
    Run(row, cmd::kTrim);
  }, dance);
  undoRestores(DanceRow(), [&](CCusCtrlTimeline& row) {
    // SelectItemAt adds to the selection, so it is emptied first to leave item 1 as the only one.
    row.TimelineClearSelection();
    row.SelectItemAt(1);
    Run(row, cmd::kApplyBlends);
  }, dance);
  undoRestores(DanceRow(), [&](CCusCtrlTimeline& row) {
    row.TimelineClearSelection();
    row.SelectItemAt(1);
    Run(row, cmd::kSpeed200);
  }, dance);
  camera->m_Selected = 1;
  undoRestores(CameraRow(), [&](CCusCtrlTimeline& row) { Run(row, cmd::kLookAtCharacter1 + 2); },
               [](const CCusCtrlTimeline& row) { return row.TimelineItemAt(0)->m_Flags & kLookAtMask; });
}

}  // namespace
}  // namespace korvel::timeline
