// The update lists of undo and redo from a step's stored row positions: the
// groups turned round, removed items under their track indexes, the item
// add's group markers, and positions without an item left out.
#include "korvel/timeline/tracks/track_update_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {
namespace {

using List = std::vector<int>;

// Every position holds an item whose track index is ten times it, but 8.
int TenTimes(int position) { return position == 8 ? -1 : position * 10; }

// In the item insert case 1 and 2 become 10 and 20, 8 drops out for want of an item, and 5 and 6
// behind the marker stay as stored. In the first item add case the leading parts 7 and 3 move to
// the end in reverse order, unmapped.
TEST(TrackUpdateListsTest, UndoTurnsTheGroupsRoundAndMapsWhatComesBack) {
  struct Case {
    const char* what;
    int operation;
    List stored, expected;
  };
  constexpr int M = kUndoAddGroupMarker;
  const Case cases[] = {
      {"item delete", op_code::kItemDelete, {4, 7, -1, 2}, {2, -1, 4, 7}},
      {"item delete, later markers dropped", op_code::kItemDelete, {4, -1, 2, -1, 3}, {2, 3, -1, 4}},
      {"item delete without a marker", op_code::kItemDelete, {4, 7}, {-1, 4, 7}},
      {"row delete: the row entry left out", op_code::kRowDelete, {9, -1, 3, 5}, {3, 5, -1}},
      {"item insert", op_code::kItemInsert, {1, 2, 8, -1, 5, 6}, {10, 20, -1, 5, 6}},
      {"item add", op_code::kItemAdd, {7, -1, 3, -1, 1, 2, -1, 5, -1, 6}, {10, 20, -1, 5, M, 6, -1, 3, -1, 7}},
      {"item add, two markers end its groups", op_code::kItemAdd, {7, -1, 3, -1, 1, -1, 5, -1, -1, 9},
       {10, -1, 5, M, -1, 3, -1, 7}},
      {"item add without added items", op_code::kItemAdd, {7, -1, 3}, {-1, 3, -1, 7}},
      {"item move", op_code::kItemMove, {3, -1, 4}, {3, -1, 4}},
      {"row disabled", op_code::kRowDisable, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(UndoTrackUpdateList(c.operation, c.stored, TenTimes), c.expected) << c.what;
}

// What the redo takes away is still in the rows, so it is named by track index; what it puts in
// has none yet and keeps its position. In the item add case 7 and 3 become 70 and 30, 8 drops out,
// and 1 and 2 stay.
TEST(TrackUpdateListsTest, RedoMapsTheItemsTheStepTakesAwayOrChanges) {
  struct Case {
    const char* what;
    int operation;
    List stored, expected;
  };
  const Case cases[] = {
      {"item delete", op_code::kItemDelete, {4, 7, -1, 2}, {40, 70, -1, 2}},
      {"row delete", op_code::kRowDelete, {9, 3, 5}, {30, 50}},
      {"item add", op_code::kItemAdd, {7, 8, -1, 3, -1, 1, -1, 2}, {70, -1, 30, -1, 1, -1, 2}},
      {"item insert: as stored", op_code::kItemInsert, {1, -1, 5}, {1, -1, 5}},
      {"item change", op_code::kItemChange, {2}, {2}},
  };
  for (const Case& c : cases) EXPECT_EQ(RedoTrackUpdateList(c.operation, c.stored, TenTimes), c.expected) << c.what;
}

// The answer depends on both the code and the keys: an item add is refused for key 100 and for no
// keys at all. A row being disabled counts, although its own list is empty.
TEST(TrackUpdateListsTest, RowAdditionsSettingsAndTheItemBoxHandNoLists) {
  EXPECT_TRUE(StepHasTrackUpdateLists(op_code::kItemDelete, {30}));
  EXPECT_TRUE(StepHasTrackUpdateLists(op_code::kRowDisable, {41}));
  EXPECT_FALSE(StepHasTrackUpdateLists(op_code::kRowAdd, {31}));
  EXPECT_FALSE(StepHasTrackUpdateLists(15, {0}));
  EXPECT_FALSE(StepHasTrackUpdateLists(op_code::kItemAdd, {100}));
  EXPECT_FALSE(StepHasTrackUpdateLists(op_code::kItemAdd, {}));
}

}  // namespace
}  // namespace korvel::timeline
