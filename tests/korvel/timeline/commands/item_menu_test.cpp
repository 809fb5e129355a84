// The row context menu as data: which popup a right click opens and which
// entries it enables, checks and removes, for the row kinds, selections,
// ranges, clipboards and tabs that decide them.
#include "korvel/timeline/commands/item_menu_state.h"

#include <gtest/gtest.h>

#include "korvel/resources/menus.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline/commands/row_commands.h"
#include "korvel/timeline/items/timeline_clipboard.h"
#include "tests/korvel/timeline/commands/item_menu_fixture.h"
#include "tests/korvel/timeline/rows/row_edit_fixture.h"

namespace korvel::timeline {
namespace {

namespace cmd = item_command;
using testing::X;

// Builds the context menu for a row and a pointer position and checks the returned state: the
// popup number and the enabled, checked and removed entries. The constructor fills the dance row
// with three items, and a test then changes the selection, flags, range, clipboard or port before
// asking for the menu. MenuAt clicks in the timeline at a tick, and HeaderMenu clicks at a fixed
// spot in the row's header. Building the menu also writes to the row, which keeps the ordered
// range and the blend junction it found. The last test checks the mapping between blend style
// commands and their parts without a menu.
class ItemMenuTest : public testing::RowEditTest {
 protected:
  ItemMenuTest() {
    // Each item is 40 ticks long, so tick 10 hits the first, 110 the second, 60 falls in the gap
    // between them and 250 lies past the last.
    for (int start : {0, 100, 200}) Put(DanceRow(), start);
    // The row code reaches the clipboard through this pointer, so filling m_clipboard in a test
    // takes effect at the next menu.
    m_edit.clipboard = &m_clipboard;
  }
  // The 5 pixels put the pointer just right of the tick, clear of an edge that starts exactly
  // there.
  ItemMenuState MenuAt(CCusCtrlTimeline& row, int tick) { return TimelineContextMenu(row, {X(tick) + 5, 20}, m_port); }
  ItemMenuState HeaderMenu(CCusCtrlTimeline& row) { return TimelineContextMenu(row, {40, 20}, m_port); }
  CCusCtrlTimeline& CameraRow() { return *m_model.GetTimelinePanel(panel::kCamera)->LineAt(0); }

  TimelineClipboard m_clipboard;
  testing::ScriptedMenuPort m_port{m_model};
};

TEST_F(ItemMenuTest, ThePopupFollowsTheClickAndTheRowKind) {
  EXPECT_EQ(MenuAt(DanceRow(), 10).Popup(), 1);
  EXPECT_EQ(MenuAt(FaceRow(), 10).Popup(), 2);
  EXPECT_EQ(MenuAt(CameraRow(), 10).Popup(), 5);
  EXPECT_EQ(HeaderMenu(DanceRow()).Popup(), 0);
  CCusCtrlTimeline& box = *m_model.GetTimelinePanel(panel::kItemBox)->LineAt(0);
  EXPECT_FALSE(MenuAt(box, 10).Shows()) << "item-box rows have no item popup";
  EXPECT_EQ(HeaderMenu(box).Popup(), 0);
  // Playing shuts off both popups, the header's as well as the item's.
  m_edit.playing = true;
  EXPECT_FALSE(MenuAt(DanceRow(), 10).Shows()) << "no menu while the preview plays";
  EXPECT_FALSE(HeaderMenu(DanceRow()).Shows());
}

TEST_F(ItemMenuTest, EmptySpaceAndAnEmptySelectionGreyTheItemEntries) {
  // Tick 60 is in the gap and nothing is selected, so neither the pointer nor the selection offers
  // an item to act on.
  const ItemMenuState empty = MenuAt(DanceRow(), 60);
  for (int id : {cmd::kDelete, cmd::kSpeed25, cmd::kSpeed50, cmd::kSpeed200, cmd::kSpeedInput, cmd::kLengthInitial}) {
    EXPECT_FALSE(empty.IsEnabled(id)) << id;
  }
  for (int id : {cmd::kMirrorOn, cmd::kMirrorOff, cmd::kReverseOn, cmd::kReverseOff, cmd::kProperty, 33223, 33230}) {
    EXPECT_FALSE(empty.IsEnabled(id)) << id;
  }
  EXPECT_FALSE(empty.IsEnabled(row_command::kItemCopy));
  EXPECT_FALSE(empty.IsEnabled(cmd::kCut));

  DanceRow().SelectItemAt(1);
  const ItemMenuState one = MenuAt(DanceRow(), 110);
  EXPECT_TRUE(one.IsEnabled(cmd::kDelete));
  EXPECT_TRUE(one.IsEnabled(cmd::kProperty));
  EXPECT_TRUE(one.IsEnabled(row_command::kItemCopy));
  EXPECT_TRUE(one.IsChecked(cmd::kReverseOff));
  EXPECT_TRUE(one.IsChecked(33226)) << "left hand normal";
  // SelectItemAt adds to the selection, which now holds items 1 and 2. The properties entry needs
  // exactly one.
  DanceRow().SelectItemAt(2);
  EXPECT_FALSE(MenuAt(DanceRow(), 110).IsEnabled(cmd::kProperty)) << "two selected";
}

TEST_F(ItemMenuTest, TheMirrorEntriesNeedTheMirroredMotionFile) {
  // The item is mirrored from the start, yet the first menu below leaves the entry unchecked:
  // without a readable mirrored file the state is not shown at all.
  DanceRow().TimelineItemAt(1)->m_Mirror = 1;
  DanceRow().SelectItemAt(1);
  const ItemMenuState missing = MenuAt(DanceRow(), 110);
  EXPECT_FALSE(missing.IsEnabled(cmd::kMirrorOn));
  EXPECT_FALSE(missing.IsEnabled(cmd::kMirrorOff));
  EXPECT_FALSE(missing.IsChecked(cmd::kMirrorOn));
  m_port.readable.insert("data/mot/dance_mr.anm");
  // Stays empty even though dance_mr.anm was just made readable, because the new name is built by
  // putting _mr before an existing '_'.
  EXPECT_EQ(MirroredMotionPath("data/mot/dance.anm"), std::nullopt) << "no '_' in the searched part";
  m_port.readable.insert("data/mot/variation_v2_mr_008.anm");
  EXPECT_EQ(MirroredMotionPath("data/mot/variation_v2_008.anm"), "data/mot/variation_v2_mr_008.anm");
  // Only the motion path changes and the entry's data is written back as it was. The item is
  // untouched, so the next menu differs because of the path alone.
  SetDanceTableEntry(testing::kDance, *GetDanceTableEntry(testing::kDance), "data/mot/variation_v2_008.anm");
  const ItemMenuState present = MenuAt(DanceRow(), 110);
  EXPECT_TRUE(present.IsEnabled(cmd::kMirrorOn));
  EXPECT_TRUE(present.IsChecked(cmd::kMirrorOn));
}

TEST_F(ItemMenuTest, TheMirroredNameSearchStaysInsideShortAndHandNames) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", std::nullopt},
      {"_a", std::nullopt},
      {"a_bc", std::nullopt},  // the search starts four bytes before the end
      {"a_bcde", "a_mr_bcde"},
      {"x_hand.anm", std::nullopt},  // "_h" is a hand tag, not the number
      {"a_1_hand.anm", "a_mr_1_hand.anm"},
  };
  // The search runs backwards from four bytes before the end and skips a '_' followed by h. In
  // a_bc it starts at index 0 and finds none. In a_bcde it starts at index 2 and finds the '_' at
  // 1. In a_1_hand.anm it passes over index 3 and takes index 1, giving a_mr_1_hand.anm.
  for (const auto& [path, twin] : cases) EXPECT_EQ(MirroredMotionPath(path), twin) << path;
}

TEST_F(ItemMenuTest, TheTrimmingEntryOrPopupFollowsTheTrimMode) {
  struct Case {
    const char* what;
    std::vector<int> selected;
    int rangeStart;
    int rangeEnd;
    int mode;
  };
  const Case cases[] = {
      {"range over the head", {1}, 90, 120, 1},
      {"range over the tail", {1}, 130, 150, 1},
      {"range strictly inside", {1}, 110, 130, 0},
      {"two items straddling", {0, 1}, 20, 120, 2},
      {"nothing selected", {}, 90, 120, 0},
  };
  for (const Case& c : cases) {
    DanceRow().TimelineClearSelection();
    for (int i : c.selected) DanceRow().SelectItemAt(i);
    // The pointer is at tick 105 in each case, so the click time checked below can only come from
    // the range, once its ends are in order.
    DanceRow().SetRange(c.rangeEnd, c.rangeStart, true);  // reversed: the menu puts it right
    const ItemMenuState s = MenuAt(DanceRow(), 105);
    EXPECT_EQ(DanceRow().GetClickTime(), c.rangeStart) << c.what;
    // The plain entry and the trimming popup replace each other: mode 2 keeps the popup, modes 0
    // and 1 keep the entry.
    EXPECT_EQ(s.IsRemoved(cmd::kTrim), c.mode == 2) << c.what;
    EXPECT_EQ(s.IsRemoved(res::kPopupTrimming), c.mode != 2) << c.what;
    if (c.mode != 2) {
      // Mode 0 leaves the entry in the menu but greyed. In mode 2 it has been removed, so its
      // enabled state is not asked for.
      EXPECT_EQ(s.IsEnabled(cmd::kTrim), c.mode == 1) << c.what;
    }
  }
}

TEST_F(ItemMenuTest, PasteFollowsTheClipboardsKindAndCopyType) {
  std::vector<DragItemEntry> entries(1);
  // The last argument is the copy type: 0 for copied items, 1 for a whole row. Item paste and row
  // paste each accept only their own type.
  m_clipboard.Fill(kKindDance, entries, 0);
  EXPECT_TRUE(MenuAt(DanceRow(), 10).IsEnabled(row_command::kItemPaste));
  EXPECT_FALSE(MenuAt(FaceRow(), 10).IsEnabled(row_command::kItemPaste)) << "another kind";
  EXPECT_FALSE(HeaderMenu(DanceRow()).IsEnabled(row_command::kRowPaste)) << "an item copy";
  m_clipboard.Fill(kKindDance, entries, 1);
  EXPECT_FALSE(MenuAt(DanceRow(), 10).IsEnabled(row_command::kItemPaste)) << "a row copy";
  EXPECT_TRUE(HeaderMenu(DanceRow()).IsEnabled(row_command::kRowPaste));
}

TEST_F(ItemMenuTest, TheHeaderPopupFollowsThePanelsAndTheTab) {
  const ItemMenuState dance = HeaderMenu(DanceRow());
  EXPECT_FALSE(dance.IsEnabled(row_command::kDeleteRow)) << "character rows are never deleted";
  EXPECT_FALSE(dance.IsEnabled(row_command::kAddKindRow));
  EXPECT_TRUE(dance.IsEnabled(row_command::kAddEffectRow));
  EXPECT_TRUE(dance.IsEnabled(row_command::kAddFavourite));
  // The face row starts empty in this fixture, so there is nothing whose speed could change.
  EXPECT_FALSE(HeaderMenu(FaceRow()).IsEnabled(res::kPopupRowSpeed)) << "a row without items";
  EXPECT_FALSE(HeaderMenu(FaceRow()).IsEnabled(row_command::kDeleteRow));

  TimelinePanel& effects = *m_model.GetTimelinePanel(panel::kEffect);
  EXPECT_FALSE(HeaderMenu(*effects.LineAt(0)).IsEnabled(row_command::kDeleteRow)) << "the only effect row";
  // The second row is what makes deletion possible, since a panel's only row may not be deleted.
  effects.AddLine();
  EXPECT_TRUE(HeaderMenu(*effects.LineAt(0)).IsEnabled(row_command::kDeleteRow));
  EXPECT_TRUE(HeaderMenu(*effects.LineAt(0)).IsEnabled(row_command::kAddKindRow));

  // The tab alone decides here: the same row offered the entry at the top of this test.
  m_port.tab = panel::kFavorites;
  EXPECT_FALSE(HeaderMenu(DanceRow()).IsEnabled(row_command::kAddFavourite));
  DanceRow().SetDisabled(true);
  EXPECT_TRUE(HeaderMenu(DanceRow()).IsChecked(cmd::kDisable));
}

TEST_F(ItemMenuTest, ACameraRowShowsOnlyFadeOnAndOffAndNeedsAFrameOfRange) {
  CCusCtrlTimeline& row = CameraRow();
  // Switched on for the whole test, so the range and the existing link decide whether a fade can
  // be made.
  m_port.fadeTest = true;
  // The range is 2 ticks long and a frame has 4.
  row.SetRange(100, 102, true);
  ItemMenuState s = MenuAt(row, 10);
  for (int id : {33273, 33259, 33272}) EXPECT_TRUE(s.IsRemoved(id)) << id;
  EXPECT_FALSE(s.IsEnabled(row_command::kFadeOn)) << "shorter than one frame";
  EXPECT_TRUE(s.IsChecked(row_command::kFadeOff)) << "no fade under the pointer";
  row.SetRange(100, 140, true);
  EXPECT_TRUE(MenuAt(row, 10).IsEnabled(row_command::kFadeOn));
  // The link covers ticks 0 to 20 and the pointer is at 10. The range still has its 40 ticks, so
  // the link is what disables the entry now.
  row.SetLinkPoints({{0, 20, 1}});
  s = MenuAt(row, 10);
  EXPECT_TRUE(s.IsChecked(row_command::kFadeOn));
  EXPECT_FALSE(s.IsEnabled(row_command::kFadeOn)) << "a fade is already there";
}

TEST_F(ItemMenuTest, CameraLookAtEntriesFollowTheCharactersAndTheSelection) {
  CCusCtrlTimeline& row = CameraRow();
  DragItem* item = row.AddItem(-1, 0, 40, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  // Character 2 is left out, so its popup stays grey even once a camera item is selected.
  m_port.charactersInUse = {1, 3};
  EXPECT_FALSE(MenuAt(row, 10).IsEnabled(res::kPopupLookAtCharacter1)) << "nothing selected";
  item->m_Selected = 1;
  item->m_Flags |= item_flags::kLookAtCharacter3 | item_flags::kFixAxisY;
  item->m_LookAtPart = 4;
  const ItemMenuState s = MenuAt(row, 10);
  EXPECT_TRUE(s.IsEnabled(res::kPopupLookAtCharacter1));
  EXPECT_FALSE(s.IsEnabled(res::kPopupLookAtCharacter2));
  // The checked id is the character's first entry plus m_LookAtPart, here + 4, the same sum the
  // commands take apart again.
  EXPECT_TRUE(s.IsChecked(cmd::kLookAtCharacter3 + 4));
  EXPECT_FALSE(s.IsChecked(cmd::kLookAtNormal));
  EXPECT_TRUE(s.IsEnabled(res::kPopupAxisLock));
  EXPECT_TRUE(s.IsChecked(cmd::kAxisY));
  EXPECT_FALSE(s.IsChecked(cmd::kAxisX));
  EXPECT_TRUE(s.IsChecked(cmd::kViewNormal));
}

TEST_F(ItemMenuTest, FaceAndLipEntriesShowTheSelectedItemsState) {
  DragItem* face = Put(FaceRow(), 0, testing::kFace);
  EXPECT_FALSE(MenuAt(FaceRow(), 60).IsEnabled(cmd::kBlinkOn)) << "no item under the pointer";
  face->m_Selected = 1;
  face->m_Flags |= item_flags::kBlink;
  const ItemMenuState f = MenuAt(FaceRow(), 10);
  EXPECT_TRUE(f.IsChecked(cmd::kBlinkOn));
  EXPECT_TRUE(f.IsChecked(cmd::kGazeOff));

  CCusCtrlTimeline& lips = *Character().LineAt(2);
  DragItem* lip = lips.AddItem(-1, 0, 40, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  lip->m_Selected = 1;
  // Without kFixedMouth the wave entry is checked, whatever the size says.
  EXPECT_TRUE(MenuAt(lips, 10).IsChecked(cmd::kMouthWave));
  lip->m_Flags |= item_flags::kFixedMouth;
  lip->m_MouthSize = 0.7f;
  EXPECT_TRUE(MenuAt(lips, 10).IsChecked(32991)) << "70 %";
  lip->m_MouthSize = 0.0f;
  // A size of 0 meant wave while the flag was clear. With the flag set it means a mouth fixed at 0
  // %.
  EXPECT_TRUE(MenuAt(lips, 10).IsChecked(cmd::kMouth0));
}

TEST_F(ItemMenuTest, TheBlendPopupsNeedABlendAndTheCheckMarkNamesTheJunctionsStyle) {
  DragItem& first = *DanceRow().TimelineItemAt(0);
  DragItem& second = *DanceRow().TimelineItemAt(1);
  first.m_Flags |= item_flags::kBlendOut;
  first.m_BlendStyle = 0x1 | 0x4 | 0x20;  // left foot, fixed, "等速"
  second.m_Flags |= item_flags::kBlendIn;
  // A right click in the gap of the blended junction (ticks 40..99).
  const ItemMenuState gap = MenuAt(DanceRow(), 60);
  // The pair holds the later item first. The menu stores it on the row, where a style command can
  // find the junction with nothing selected.
  EXPECT_EQ(DanceRow().GetBlendPair(), (std::pair<DragItem*, DragItem*>{&second, &first}));
  EXPECT_TRUE(gap.IsEnabled(res::kPopupCurveStandard));
  EXPECT_TRUE(gap.IsEnabled(cmd::kRemoveBlends));
  // Past the last junction nothing blends.
  const ItemMenuState late = MenuAt(DanceRow(), 250);
  EXPECT_FALSE(late.IsEnabled(res::kPopupCurveStandard));
  EXPECT_FALSE(late.IsEnabled(cmd::kRemoveBlends));
  // The check mark: the junction the pointer (x' = pixels / 20, at tick
  // 110 x' = 55) lies after is left foot fixed (column 1); the item under the
  // pointer has type 2 ("等速").
  second.m_BlendStyle = 0x20;
  const ItemMenuState on = MenuAt(DanceRow(), 110);
  // Target 1 and fixed come from the first item's style 0x1 | 0x4, and type 2 from the second's
  // 0x20 (2 << 4). Id 33077 shares target and fix but has type 1, so it stays unchecked.
  EXPECT_EQ(BlendStyleCommandOf(1, 1, 2), 33083);
  EXPECT_TRUE(on.IsChecked(33083));
  EXPECT_FALSE(on.IsChecked(33077));
}

TEST_F(ItemMenuTest, EveryBlendStyleEntryMapsToItsTargetFixAndType) {
  // The range holds 30 ids, one for each mix of 3 targets, 2 fix states and 5 types. Going to the
  // parts and back must return the same id, so no two ids can share a meaning.
  for (int command = 33071; command <= 33100; ++command) {
    int target = -1, fixed = -1, type = -1;
    ASSERT_TRUE(BlendStyleOfCommand(command, &target, &fixed, &type)) << command;
    EXPECT_EQ(BlendStyleCommandOf(target, fixed, type), command);
  }
  int target = 0, fixed = 0, type = 0;
  ASSERT_TRUE(BlendStyleOfCommand(33072, &target, &fixed, &type));
  EXPECT_EQ(std::vector<int>({target, fixed, type}), std::vector<int>({0, 1, 0})) << "中間速い 腰 [完全固定]";
  ASSERT_TRUE(BlendStyleOfCommand(33100, &target, &fixed, &type));
  EXPECT_EQ(std::vector<int>({target, fixed, type}), std::vector<int>({0, 0, 4})) << "初速遅い 腰";
  // One past the last id is refused, so a neighbouring command is not taken for a style.
  EXPECT_FALSE(BlendStyleOfCommand(33101, &target, &fixed, &type));
}

}  // namespace
}  // namespace korvel::timeline
