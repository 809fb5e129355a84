/*
 * Drives the edit history over a live timeline model and checks what each step leaves behind.
 * Edits reach the history through a recorder; the history answers with undo and redo, keeps a
 * mirror of the rows and reports captions to a list window. Rows are compared as encoded bytes,
 * model against earlier model and model against mirror, so a step that restores one but not the
 * other fails. Starting rows are built before ResetToCurrent, which makes them the baseline that
 * undo cannot pass. Keys name rows: the tens give the panel and the units the row, so 31 is the
 * second effect row.
 */
#include "korvel/timeline/project/edit_history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/project/history_list.h"
#include "korvel/timeline/project/timeline_line_commands.h"
#include "tests/korvel/timeline/files/timeline_block_fixture.h"
#include "tests/korvel/timeline/panels/model_with_recorder.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

using testing::FillEveryKind;
using testing::TwoFaces;

// The panels' recorder hands each step straight to the history.
class PushingRecorder : public TimelineHistoryRecorder {
 public:
  explicit PushingRecorder(CEditHistory& history) : m_history(history) {}
  void RecordTimelineHistoryForItem(int key, const ChangeList& list, int opCode, int) override {
    // Keys and lists pair up by position, so a single item becomes one key with one list.
    m_history.PushHistory({key}, {list}, opCode);
  }
  void RecordTimelineHistory(const std::vector<int>& keys, const std::vector<ChangeList>& lists, int opCode,
                             int) override {
    m_history.PushHistory(keys, lists, opCode);
  }
  // A step on a whole row has no items to name, hence the empty lists.
  void RecordTimelineHistoryForLine(int key, int opCode, int) override { m_history.PushHistory({key}, {}, opCode); }

 private:
  CEditHistory& m_history;
};

// The history list window as the editor windows reach it.
class ListWindows : public korvel::shell::EditorWindowsAccess {
 public:
  // Constantly true: the model below plays the part of an open window.
  bool HistoryWindowExists() const override { return true; }
  void AddHistoryEntryAt(const std::string& operation, const std::string& content, int index) override {
    list.AddHistoryEntry(operation, content, index);
  }
  void TruncateHistory(int start) override { list.TruncateHistory(start); }
  void RemoveHistoryRow(int row) override { list.RemoveRow(row); }
  // The model's answer whether the row exists is dropped here; a row outside the list leaves the
  // selection as it was.
  void SelectHistoryRow(int row) override { list.SelectHistoryRow(row); }
  HistoryListModel list;
};

// The order of the members matters. The recorder binds to the history, the panels to the recorder
// and the model to the panels, so each must be constructed after the one it refers to. The
// constructor body runs last, when every pointer it hands to the history has a live target.
struct History {
  History() {
    history.SetModel(&model);
    history.SetHistoryList(&windows);
  }
  CEditHistory history;
  PushingRecorder recorder{history};
  ListWindows windows;
  testing::ModelWithRecorder panels{recorder};
  TimelineModel& model = panels.model;
};

// The rows as a saved project holds them, the item box's included.
std::vector<uint8_t> RowBytes(TimelineModel& model) {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> box;
  std::string error;
  // A failed encoding is reported with its message but does not stop the test, so the comparison
  // that follows may fail as well.
  EXPECT_TRUE(EncodeTimelineBlock(CollectTimelineBlock(model, 0), TwoFaces{}, bytes, error)) << error;
  EXPECT_TRUE(EncodeItemBoxBlock(CollectItemBoxBlock(model), TwoFaces{}, box, error)) << error;
  // The item box is encoded as a block of its own and appended, so that one comparison covers
  // both.
  bytes.insert(bytes.end(), box.begin(), box.end());
  return bytes;
}

// The mirror's rows encoded the same way.
std::vector<uint8_t> MirrorBytes(const HistoryMirror& mirror) {
  TimelineBlock block;
  for (int c = 0; c < 3; ++c) {
    // The character panels have a fixed three by three shape. at() throws if a mirrored panel has
    // fewer rows, where plain indexing would read past its end.
    for (int r = 0; r < 3; ++r) block.characters[c][r] = mirror.panels[c].at(static_cast<std::size_t>(r));
  }
  block.effects = mirror.panels[panel::kEffect];
  block.cameras = mirror.panels[panel::kCamera];
  block.texts = mirror.panels[panel::kText];
  block.events = mirror.panels[panel::kEvent];
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> box;
  std::string error;
  EXPECT_TRUE(EncodeTimelineBlock(block, TwoFaces{}, bytes, error)) << error;
  // The mirror keeps the item box as one more panel in a slot of its own; the braces make a block
  // with that single panel.
  EXPECT_TRUE(EncodeItemBoxBlock({mirror.panels[kItemBoxHistorySlot]}, TwoFaces{}, box, error)) << error;
  bytes.insert(bytes.end(), box.begin(), box.end());
  return bytes;
}

// The null check leaves only this helper when it fails, not the calling test, but it does prevent
// the dereference below.
void ExpectMirrorEqualsRows(History& h) {
  ASSERT_NE(h.history.Mirror(), nullptr);
  EXPECT_EQ(MirrorBytes(*h.history.Mirror()), RowBytes(h.model));
}

// Gathers the captions from the top, first row included, so that one comparison checks content,
// order and length.
std::vector<std::string> Operations(const HistoryListModel& m) {
  std::vector<std::string> ops;
  for (int r = 0; r < m.RowCount(); ++r) ops.push_back(m.Row(r).operation);
  return ops;
}

// Places an item without recording it. Before ResetToCurrent it becomes part of the baseline;
// afterwards the caller has to push the returned item and commit it to make a step.
DragItem* AddEffect(TimelineModel& model, int row, int start) {
  return model.Effect().GetLine(row)->AddItem(5, start, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 60);
}

// [SECTION] edits undone and redone

// Each edit goes through the panels' own recording; undo gives the rows
// before it byte for byte and redo the rows after it, the mirror equal to
// the rows after every step.
TEST(EditHistoryTest, EveryRecordedEditIsUndoneAndRedoneToTheSameBytes) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*edit)(TimelineModel&, TimelineHistoryRecorder&);
  };
  const Case cases[] = {
      {"items 2 and 5 of seven deleted",
       [](TimelineModel& m, TimelineHistoryRecorder&) {
         CCusCtrlTimeline& row = *m.Effect().GetLine(0);
         row.SelectItemAt(2);
         row.SelectItemAt(5);
         // The deletion records its own step through the recorder the panels were built with, so
         // the recorder argument goes unused here.
         m.Effect().DeleteSelectedItems();
       }},
      {"a camera item with fades changed",
       [](TimelineModel& m, TimelineHistoryRecorder& rec) {
         CCusCtrlTimeline& row = *m.Camera().GetLine(1);
         DragItem* item = row.TimelineItemAt(0);
         item->m_Start += 120;
         item->m_FadeLinks[0].fadeEnd = 40;
         // The change list says which items changed and the pending operation says how. Both must
         // be in place before CommitChangeList passes them to the recorder, and the item already
         // has its new values by then.
         row.GetChangeListForEdit().PushLive(item);
         row.SetPendingOperation(op_code::kItemChange);
         row.CommitChangeList(rec);
       }},
      {"an effect row deleted with the rows below moving up",
       [](TimelineModel& m, TimelineHistoryRecorder& rec) {
         m.Effect().SetSelectedLine(1);
         m.Effect().DeleteLine(0, 0);
         rec.RecordTimelineHistoryForItem(31, m.Effect().GetLine(1)->GetChangeList(), op_code::kRowDelete, 1);
         m.Effect().GetLine(1)->FreeChangeList();
       }},
      {"an event row added",
       [](TimelineModel& m, TimelineHistoryRecorder& rec) {
         // Event keys start at 60 and the new row takes the index equal to the present count: with
         // one row the key is 61. Calling AddLine first would make the key one too high.
         rec.RecordTimelineHistoryForLine(60 + m.Event().GetLineCount(), op_code::kRowAdd, 1);
         m.Event().AddLine();
       }},
      {"two character rows disabled",
       [](TimelineModel& m, TimelineHistoryRecorder& rec) {
         m.Character(0).GetLine(1)->SetDisabled(true);
         m.Character(2).GetLine(0)->SetDisabled(true);
         // Key 1 is the second row of the first character and key 20 the first row of the third.
         // Only row flags changed, so there are no lists.
         rec.RecordTimelineHistory({1, 20}, {}, op_code::kRowDisable, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History h;
    FillEveryKind(h.model);
    // Row 0 gets items starting at 100, 200 and so on up to 700.
    for (int n = 0; n < 7; ++n) AddEffect(h.model, 0, 100 + 100 * n);
    // Taken after the rows are filled, so that the edit below is the only record.
    h.history.ResetToCurrent();
    const std::vector<uint8_t> before = RowBytes(h.model);

    c.edit(h.model, h.recorder);
    ASSERT_EQ(h.history.GetRecordCount(), 1);
    const std::vector<uint8_t> after = RowBytes(h.model);
    // An edit that did nothing would make the undo comparison below pass without proving anything.
    EXPECT_NE(after, before);
    ExpectMirrorEqualsRows(h);

    ASSERT_TRUE(h.history.Undo(1));
    EXPECT_EQ(RowBytes(h.model), before);
    ExpectMirrorEqualsRows(h);
    ASSERT_TRUE(h.history.Redo(1));
    EXPECT_EQ(RowBytes(h.model), after);
    ExpectMirrorEqualsRows(h);
    EXPECT_EQ(h.history.GetIndex(), 1);
    EXPECT_EQ(h.history.GetUnsavedCount(), 1);
  }
}

TEST(EditHistoryTest, UndoOfADeletionPutsTheSevenItemsBackInTheirOrderAndCameraFadesFindTheirPartners) {
  History h;
  FillEveryKind(h.model);
  for (int n = 0; n < 7; ++n) AddEffect(h.model, 0, 100 + 100 * n);
  h.history.ResetToCurrent();
  CCusCtrlTimeline& row = *h.model.Effect().GetLine(0);
  row.SelectItemAt(2);
  row.SelectItemAt(5);
  h.model.Effect().DeleteSelectedItems();
  // Confirms that the deletion took effect, so that seven items after the undo mean two came back.
  ASSERT_EQ(h.model.Effect().GetLine(0)->GetItemCount(), 5);

  h.history.Undo(1);
  // The row is fetched from the panel again, so the checks look at what the panel holds after the
  // undo.
  CCusCtrlTimeline& restored = *h.model.Effect().GetLine(0);
  ASSERT_EQ(restored.GetItemCount(), 7);
  for (int n = 0; n < 7; ++n) EXPECT_EQ(restored.TimelineItemAt(n)->m_Start, 100 + 100 * n) << n;
  // The removed copies keep their places in the row, the last removed first;
  // the effect panel's other rows had nothing.
  EXPECT_EQ(h.history.UndoRecord(0).positions, (std::vector<std::vector<int>>{{5, 2, -1}, {-1}, {-1}}));
  h.history.Redo(1);
  EXPECT_EQ(h.model.Effect().GetLine(0)->GetItemCount(), 5);

  // The camera panel was not part of the step, and its links still point at live items.
  DragItem* first = h.model.Camera().GetItemAt(0, 0);
  DragItem* second = h.model.Camera().GetItemAt(1, 0);
  // The two items sit in different rows and link to each other by address, so these checks fail if
  // either link is left pointing at a replaced item.
  EXPECT_EQ(first->m_FadeLinks[1].pTarget, second);
  EXPECT_EQ(second->m_FadeLinks[0].pTarget, first);
}

TEST(EditHistoryTest, RandomEditsWithRandomUndoAndRedoAlwaysGiveBackTheRowsOfTheirStep) {
  // The seed is fixed and the standard defines the generator's output, so a failing sequence and
  // step can be repeated.
  std::mt19937 random(1234);
  for (int sequence = 0; sequence < 40; ++sequence) {
    History h;
    FillEveryKind(h.model);
    h.history.ResetToCurrent();
    // states[n] holds the rows after n steps and states[0] the baseline. The variable at follows
    // the history's index, so states[at] is what the model must show.
    std::vector<std::vector<uint8_t>> states{RowBytes(h.model)};
    int at = 0;
    for (int step = 0; step < 25; ++step) {
      const int choice = static_cast<int>(random() % 6);
      // An undo or redo that has nothing to work on falls through to the edits. There a choice of
      // 4 or 5 on a row with items tries to add an effect row, just as 3 does.
      if (choice == 4 && at > 0) {
        ASSERT_TRUE(h.history.Undo(1));
        --at;
      } else if (choice == 5 && at < h.history.GetRecordCount()) {
        ASSERT_TRUE(h.history.Redo(1));
        ++at;
      } else {
        TimelinePanel& effect = h.model.Effect();
        const int r = static_cast<int>(random() % static_cast<unsigned>(effect.GetLineCount()));
        CCusCtrlTimeline& row = *effect.GetLine(r);
        // An empty row takes an item whatever the choice, because changing and deleting need one
        // and the remainder by a count of zero is undefined.
        if (choice == 0 || row.GetItemCount() == 0) {
          // Starts are multiples of 120 from 0 to 5880, so two items of a row can land on the same
          // start.
          DragItem* item = AddEffect(h.model, r, static_cast<int>(random() % 50) * 120);
          row.GetChangeListForEdit().PushLive(item);
          row.SetPendingOperation(op_code::kItemAdd);
        } else if (choice == 1) {
          // Nothing is pushed as live here, since the item has left the row.
          row.RemoveItemNode(static_cast<int>(random() % static_cast<unsigned>(row.GetItemCount())), true);
          row.SetPendingOperation(op_code::kItemDelete);
        } else if (choice == 2) {
          DragItem* item = row.TimelineItemAt(0);
          // Gives speeds from 0.5 to 2.25 in quarters. The draw may repeat the old speed; the
          // commit still counts as a step, even though the bytes stay the same.
          item->m_Speed = 0.5f + static_cast<float>(random() % 8) / 4.0f;
          row.GetChangeListForEdit().PushLive(item);
          row.SetPendingOperation(op_code::kItemChange);
        } else if (effect.GetLineCount() < 10) {
          // The key is worked out before the row exists, as for the event row above. The limit of
          // ten keeps it in the effect panel's range: with nine rows it is 39, and 40 is already a
          // camera row.
          h.recorder.RecordTimelineHistoryForLine(30 + effect.GetLineCount(), op_code::kRowAdd, 1);
          effect.AddLine();
        } else {
          continue;  // a full panel takes no row
        }
        // Only the item edits leave a pending operation. A row addition has already gone to the
        // recorder and must not be committed as a second step.
        if (row.GetPendingOperation() != op_code::kNone) row.CommitChangeList(h.recorder);
        // Drops the states that could still have been redone, as the history does with its
        // records. At step 3 of 5 the six states shrink to four, and the new one becomes
        // states[4].
        states.resize(static_cast<std::size_t>(at) + 1);
        states.push_back(RowBytes(h.model));
        ++at;
        // Holds because a new record replaces the undone ones, and as long as 25 steps stay within
        // the record limit.
        ASSERT_EQ(h.history.GetRecordCount(), at);
      }
      ASSERT_EQ(h.history.GetIndex(), at);
      ASSERT_EQ(RowBytes(h.model), states[static_cast<std::size_t>(at)]) << "sequence " << sequence << " step " << step;
      ExpectMirrorEqualsRows(h);
    }
    // Undo returns false at the baseline and so ends the loop, wherever the random steps stopped.
    while (h.history.Undo(0)) {}
    EXPECT_EQ(RowBytes(h.model), states.front());
    while (h.history.Redo(0)) {}
    // The last state belongs to the newest record, including when the sequence ended with steps
    // undone.
    EXPECT_EQ(RowBytes(h.model), states.back());
  }
}

// [SECTION] rows added and deleted by the Edit menu

TEST(EditHistoryTest, ARowAddedOnTheCameraTabIsOneStepThatUndoTakesAwayAgain) {
  History h;
  h.model.Camera().AddLines(2);
  h.history.ResetToCurrent();
  ASSERT_TRUE(AddTimelineLine(h.model, h.recorder, panel::kCamera));
  EXPECT_EQ(h.model.Camera().GetLineCount(), 4);
  ASSERT_EQ(h.history.GetRecordCount(), 1);
  // The camera panel begins with one row and got two more, so the new one has index 3 and the key
  // 40 + 3.
  EXPECT_EQ(h.history.UndoRecord(0).keys, std::vector<int>{43});
  EXPECT_EQ(h.history.UndoRecord(0).code, op_code::kRowAdd);
  ExpectMirrorEqualsRows(h);
  h.history.Undo(1);
  EXPECT_EQ(h.model.Camera().GetLineCount(), 3);
  ExpectMirrorEqualsRows(h);
  h.history.Redo(1);
  EXPECT_EQ(h.model.Camera().GetLineCount(), 4);
  ExpectMirrorEqualsRows(h);
}

TEST(EditHistoryTest, ANewProjectsResetEmptiesEveryRowAndKeepsOneRowPerRowPanel) {
  History h;
  FillEveryKind(h.model);
  h.model.Effect().GetLine(0)->SetDisabled(true);
  h.model.Effect().SetSelectedLine(2);
  // Leaves an uncommitted entry, next to the disabled row and the selected line above, so that the
  // reset has more than items to clear.
  h.model.Effect().GetLine(2)->GetChangeListForEdit().PushLive(h.model.Effect().GetItemAt(2, 0));
  EXPECT_EQ(ResetTimelineLines(h.model), 0);
  // Character panels keep their three rows and are only emptied, while the row panels below shrink
  // to one.
  for (int c = 0; c < 3; ++c) {
    ASSERT_EQ(h.model.Character(c).GetLineCount(), 3);
    for (int r = 0; r < 3; ++r) {
      const CCusCtrlTimeline& row = *h.model.Character(c).GetLine(r);
      EXPECT_EQ(row.GetItemCount(), 0);
      EXPECT_FALSE(row.IsFavorite());
      EXPECT_FALSE(row.IsDisabled());
    }
  }
  for (int p = panel::kEffect; p <= panel::kEvent; ++p) {
    TimelinePanel& rows = *h.model.GetTimelinePanel(p);
    ASSERT_EQ(rows.GetLineCount(), 1) << p;
    EXPECT_EQ(rows.GetLine(0)->GetItemCount(), 0) << p;
    EXPECT_FALSE(rows.GetLine(0)->IsDisabled()) << p;
    EXPECT_TRUE(rows.GetLine(0)->GetChangeList().empty()) << p;
    // -1 means that no line is selected; the earlier selection, 2, would lie outside the one row
    // left.
    EXPECT_EQ(rows.GetSelectedLine(), -1) << p;
  }
  EXPECT_EQ(h.model.FavoritePanel().GetLineCount(), 0);
  // The emptied rows are a project that saves and records like any other.
  h.history.ResetToCurrent();
  ExpectMirrorEqualsRows(h);
}

TEST(EditHistoryTest, ADeletedRowComesBackAtItsPlaceWithItsItemsAndTheLastRowIsNeverDeleted) {
  History h;
  h.model.Effect().AddLines(2);
  for (int r = 0; r < 3; ++r) AddEffect(h.model, r, 120 * (r + 1));
  h.history.ResetToCurrent();
  const std::vector<uint8_t> before = RowBytes(h.model);
  h.model.Effect().SetSelectedLine(1);
  ASSERT_TRUE(DeleteTimelineLine(h.model, h.recorder, panel::kEffect));
  ASSERT_EQ(h.model.Effect().GetLineCount(), 2);
  EXPECT_EQ(h.model.Effect().GetItemAt(1, 0)->m_Start, 360);
  EXPECT_EQ(h.history.UndoRecord(0).keys, std::vector<int>{31});
  h.history.Undo(1);
  EXPECT_EQ(RowBytes(h.model), before);

  // Nothing for a character row selected on the all-rows tab, nor for a panel's only row.
  h.model.AllPanel().SetSelectedLine(0);
  EXPECT_FALSE(DeleteTimelineLine(h.model, h.recorder, panel::kAll));
  // Adding is refused on a character panel too, since its number of rows is fixed.
  EXPECT_FALSE(AddTimelineLine(h.model, h.recorder, panel::kCharacter1));
  h.model.Text().SetSelectedLine(0);
  EXPECT_FALSE(DeleteTimelineLine(h.model, h.recorder, panel::kText));
  EXPECT_EQ(h.model.Text().GetLineCount(), 1);
  // The refused commands recorded nothing. The one record is the deletion, which was undone but
  // can still be redone.
  EXPECT_EQ(h.history.GetRecordCount(), 1);
}

// [SECTION] the records and the history list

TEST(EditHistoryTest, ANewEditAfterAnUndoCutsTheRedoTailAndTheHistoryListFollows) {
  History h;
  h.history.ResetToCurrent();
  EXPECT_EQ(Operations(h.windows.list), (std::vector<std::string>{"新規作成"}));
  for (int n = 0; n < 2; ++n) {
    CCusCtrlTimeline& row = *h.model.Effect().GetLine(0);
    row.GetChangeListForEdit().PushLive(AddEffect(h.model, 0, 120 * n));
    row.SetPendingOperation(op_code::kItemAdd);
    row.CommitChangeList(h.recorder);
  }
  // Row 0 of the list stands for the baseline, so the current row equals the history's index and
  // the list is one row longer than the records.
  EXPECT_EQ(h.windows.list.CurrentRow(), 2);
  h.history.Undo(1);
  EXPECT_EQ(h.windows.list.CurrentRow(), 1);
  // Undo moves only the selection; the undone row stays until a new edit replaces it.
  EXPECT_EQ(h.windows.list.RowCount(), 3);

  h.model.Camera().GetLine(0)->SetDisabled(true);
  h.recorder.RecordTimelineHistory({40}, {}, op_code::kRowDisable, 1);
  // Still two: the undone record was cut before the new one was added.
  EXPECT_EQ(h.history.GetRecordCount(), 2);
  EXPECT_EQ(h.history.GetIndex(), 2);
  EXPECT_EQ(Operations(h.windows.list), (std::vector<std::string>{"新規作成", "アイテム追加", "タイムライン無効"}));
  // Captions count rows from one, so key 40 reads Camera1.
  EXPECT_EQ(h.windows.list.Row(2).content, "Camera1");
  EXPECT_EQ(h.windows.list.CurrentRow(), 2);
  EXPECT_FALSE(h.history.Redo(1));
  // Undoing both leaves the one item of the first step.
  h.history.Undo(1);
  EXPECT_EQ(h.model.Effect().GetLine(0)->GetItemCount(), 1);
  EXPECT_FALSE(h.model.Camera().GetLine(0)->IsDisabled());
  h.history.Undo(1);
  EXPECT_EQ(h.model.Effect().GetLine(0)->GetItemCount(), 0);
  // An undo at the baseline fails and leaves index and selection at 0.
  EXPECT_FALSE(h.history.Undo(1));
  EXPECT_EQ(h.history.GetIndex(), 0);
  EXPECT_EQ(h.windows.list.CurrentRow(), 0);
}

TEST(EditHistoryTest, TheUnsavedCountIsTheDistanceFromTheSavedStateAndSurvivesUndoingPastASave) {
  History h;
  h.history.ResetToCurrent();
  // Each call makes exactly one step, so the counts below can be read as numbers of edits.
  auto edit = [&h](int n) {
    CCusCtrlTimeline& row = *h.model.Effect().GetLine(0);
    row.GetChangeListForEdit().PushLive(AddEffect(h.model, 0, 120 * n));
    row.SetPendingOperation(op_code::kItemAdd);
    row.CommitChangeList(h.recorder);
  };
  EXPECT_EQ(h.history.GetUnsavedCount(), 0) << "a new project has nothing to save";
  edit(0);
  edit(1);
  EXPECT_EQ(h.history.GetUnsavedCount(), 2);
  h.history.MarkSaved();
  EXPECT_EQ(h.history.GetUnsavedCount(), 0);
  // Undoing past the save changes the rows away from the file.
  h.history.Undo(1);
  // The save was made at index 2 and the index is now 1. The count is a distance, so going back
  // raises it just as going forward does.
  EXPECT_EQ(h.history.GetUnsavedCount(), 1);
  h.history.Undo(1);
  EXPECT_EQ(h.history.GetUnsavedCount(), 2);
  h.history.Redo(1);
  h.history.Redo(1);
  EXPECT_EQ(h.history.GetUnsavedCount(), 0) << "back at the saved state";
  // A new edit after undoing past the save cuts the saved state off for good.
  h.history.Undo(1);
  edit(2);
  // The index is 2 again, the same number as at the save, but it was reached by another edit.
  // Comparing indexes alone would wrongly give 0 here.
  EXPECT_GT(h.history.GetUnsavedCount(), 0);
  h.history.Undo(1);
  EXPECT_GT(h.history.GetUnsavedCount(), 0);
  h.history.Undo(1);
  EXPECT_GT(h.history.GetUnsavedCount(), 0);
  h.history.MarkSaved();
  EXPECT_EQ(h.history.GetUnsavedCount(), 0);
  h.history.ResetToCurrent();
  EXPECT_EQ(h.history.GetUnsavedCount(), 0);
}

// Past the limit each step drops the oldest: the history can be undone back
// to the state after the dropped steps, the list's first row stands for it,
// and a save before them is out of reach.
TEST(EditHistoryTest, PastTheRecordLimitTheOldestStepIsDroppedAndTheListFollows) {
  History h;
  h.history.ResetToCurrent();
  h.history.MarkSaved();
  CCusCtrlTimeline& row = *h.model.Camera().GetLine(0);
  // Three steps too many, so exactly the first three are dropped.
  const int steps = kMaxHistoryRecords + 3;
  for (int n = 0; n < steps; ++n) {
    // Even steps disable the row and odd ones enable it, so every step changes the state.
    const bool disable = n % 2 == 0;
    row.SetDisabled(disable);
    h.recorder.RecordTimelineHistory({40}, {}, disable ? op_code::kRowDisable : op_code::kRowEnable, 1);
  }
  EXPECT_EQ(h.history.GetRecordCount(), kMaxHistoryRecords);
  EXPECT_EQ(h.history.GetIndex(), kMaxHistoryRecords);
  ASSERT_EQ(h.windows.list.RowCount(), kMaxHistoryRecords + 1);
  EXPECT_EQ(h.windows.list.CurrentRow(), kMaxHistoryRecords);
  EXPECT_EQ(h.windows.list.Row(0).operation, "新規作成");
  // The remaining rows are renumbered as the oldest go, so the record number still matches the
  // place in the list.
  EXPECT_EQ(h.windows.list.Row(kMaxHistoryRecords).record, kMaxHistoryRecords);
  // The fourth step has n = 3, which is odd, hence an enabling one.
  EXPECT_EQ(h.windows.list.Row(1).operation, "タイムライン有効") << "the fourth step leads the list now";

  for (int n = 0; n < kMaxHistoryRecords; ++n) ASSERT_TRUE(h.history.Undo(n + 1 == kMaxHistoryRecords)) << n;
  EXPECT_FALSE(h.history.Undo(1));
  // The third step has n = 2 and disabled the row. Its record is gone, so the undo stops at its
  // result.
  EXPECT_TRUE(row.IsDisabled()) << "the state after the third step";
  EXPECT_EQ(h.windows.list.CurrentRow(), 0);
  // The save was made at index 0, and the index is 0 again, but that place now stands for a later
  // state.
  EXPECT_GT(h.history.GetUnsavedCount(), 0) << "the saved state was dropped";
  ExpectMirrorEqualsRows(h);
}

TEST(EditHistoryTest, CaptionsNameTheRowsOfTheStep) {
  DragItem a;
  DragItem b;
  const ChangeList item{{&a, false}};
  // An entry without an item is a marker and names nothing. In the fourth case the list of key 31
  // holds only a marker, so Effect2 is missing from the caption.
  const ChangeList marker{{nullptr, false}};
  const ChangeList both{{&a, true}, {nullptr, false}, {&b, false}};
  struct Case {
    std::vector<int> keys;
    // Paired with the keys by position; with no lists at all, the keys alone decide the caption.
    std::vector<ChangeList> lists;
    std::string caption;
  };
  const Case cases[] = {
      {{0}, {}, "Character1Dance1"},
      {{42}, {}, "Camera3"},
      {{11, 22}, {item, both}, "Character2Face2:Character3Lip3"},
      {{30, 31, 32}, {item, marker, item}, "Effect1:Effect3"},
      {{100}, {}, "ItemBox1"},
  };
  for (const Case& c : cases) EXPECT_EQ(HistoryContentCaption(c.keys, c.lists), c.caption);
  EXPECT_STREQ(HistoryOperationWord(0), "アイテム削除");
  EXPECT_STREQ(HistoryOperationWord(26), "FPS変更");
  // Codes without a word give an empty string. EXPECT_STREQ would fail on a null pointer.
  EXPECT_STREQ(HistoryOperationWord(13), "");
  EXPECT_STREQ(HistoryOperationWord(30), "");
}

TEST(EditHistoryTest, AStageStepNamesWhatChangedWeatherColourOrStage) {
  struct Case {
    const char* name;
    int stage, colour, weather, timeOfDay;
    const char* operation;
    // The content is the caption of key 0 followed by the new value. A colour is written from its
    // low byte up, so 0x0A0B0C reads 12 11 10, and stages count from one, so stage 4 reads 5.
    const char* content;
  };
  // From stage 2, colour 0x302010, clear weather by day.
  const Case cases[] = {
      {"weather and time of day", 2, 0x302010, 2, 2, "天候変更", "Character1Dance1雪夜"},
      {"time of day alone", 2, 0x302010, 0, 1, "天候変更", "Character1Dance1晴れ夕"},
      {"background colour", 2, 0x0A0B0C, 0, 0, "背景色変更", "Character1Dance1色：12 11 10"},
      {"custom stage", 999, 0x302010, 0, 0, "ステージ変更", "Character1Dance1カスタムステージ"},
      {"another stage", 4, 0x302010, 0, 0, "ステージ変更", "Character1Dance1ステージ5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempHome home;
    CEditData data;
    TimelineEditRecorder recorder{data};
    testing::ModelWithRecorder panels{recorder};
    ListWindows windows;
    // Declared last, so it is destroyed first and takes the model away from the data while both
    // still exist. The data was declared before the panels and outlives them, and would otherwise
    // be left pointing at a destroyed model.
    struct Detach {
      CEditData& data;
      ~Detach() { data.SetTimelineModel(nullptr); }
    } detach{data};
    data.SetBackupOption(0);
    data.SetTimelineModel(&panels.model);
    data.History().SetHistoryList(&windows);
    data.SetStageNo(2);
    data.SetBackColor(0x302010);
    data.SetWeather(0);
    data.SetTimeOfDay(0);
    // Fixes the values above as the state that the next step is compared with.
    data.History().ResetToCurrent();

    data.SetStageNo(c.stage);
    data.SetBackColor(c.colour);
    data.SetWeather(c.weather);
    data.SetTimeOfDay(c.timeOfDay);
    // Recorded after all four values are set, so that one step covers the whole change.
    recorder.RecordTimelineHistoryForLine(0, 25, 1);
    ASSERT_EQ(data.History().GetRecordCount(), 1);
    EXPECT_EQ(data.History().RedoRecord(0).operation, c.operation);
    EXPECT_EQ(data.History().RedoRecord(0).content, c.content);
    EXPECT_EQ(data.History().UndoRecord(0).operation, c.operation);
    ASSERT_EQ(windows.list.RowCount(), 2);
    EXPECT_EQ(windows.list.Row(1).operation, c.operation);
    EXPECT_EQ(windows.list.Row(1).content, c.content);
  }
}

TEST(EditHistoryTest, RepeatedItemsAreRecordedOncePerGroup) {
  DragItem a;
  DragItem b;
  const ChangeEntry A{&a, false};
  const ChangeEntry B{&b, false};
  const ChangeEntry M{nullptr, false};
  struct Case {
    ChangeList in;
    ChangeList out;
  };
  const Case cases[] = {
      {{A, A, B, A}, {A, B}},
      {{A, M, A, B, B}, {A, M, A, B}},
      {{A, M, B, M, B, A}, {A, M, B, M, A}},
      {{}, {}},
  };
  // The first marker starts a fresh count: in the second case an A before it does not stop the A
  // after it. In the third case the B behind the second marker goes, as one already stands between
  // the markers, while the last A stays, as none has followed the first marker.
  for (const Case& c : cases) EXPECT_EQ(PruneRepeatedEntries(c.in), c.out);
}

TEST(EditHistoryTest, AStepWithoutKeysChangesNothing) {
  History h;
  h.history.ResetToCurrent();
  h.history.PushHistory({}, {}, op_code::kRowDisable);
  EXPECT_EQ(h.history.GetRecordCount(), 0);
  // The one row is the first row, which stands for the baseline.
  EXPECT_EQ(h.windows.list.RowCount(), 1);
}

}  // namespace
}  // namespace korvel::timeline
