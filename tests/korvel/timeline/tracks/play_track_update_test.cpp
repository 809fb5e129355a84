// The incremental track update: after every recorded edit, undo and redo the
// updated lists are the ones a fresh full build makes from the same rows.
#include "korvel/timeline/tracks/play_track_update.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "korvel/catalog/custom_cameras.h"
#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/project/edit_data.h"
#include "tests/korvel/timeline/files/timeline_block_fixture.h"
#include "tests/korvel/timeline/panels/model_with_recorder.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

// Puts real edits through the recorder into the incremental track update and holds the resulting
// lists against a full build from the same rows. A Project joins the model, the recorder, one set
// of lists and counting preload ports; its Start resets the history and makes the first lists. A
// commit helper then fills a row's change list, names the operation and commits, and the recorder
// calls the update port, which keeps its arguments and result for the checks. Edits that bypass
// the recorder need another full build before the next commit, since the update works on the lists
// already there.
class CountingMotions : public MotionPreloadPort {
 public:
  void RemoveAllMotions() override { held.clear(); }
  void PreloadMotion(const std::string& name) override {
    held.push_back(name);
    // Counts each load, repeated names included, and RemoveAllMotions does not reset it, so the
    // difference between two readings is the number of loads between them.
    ++reads;
  }
  bool HasMotion(const std::string& name) override {
    return std::find(held.begin(), held.end(), name) != held.end();
  }
  std::vector<std::string> held;
  int reads = 0;
};

class RecordingEffects : public EffectPreloadPort {
 public:
  void PreloadEffects(const std::vector<int>& contentIds) override { calls.push_back(contentIds); }
  // One entry per call, so a test can check how often the preload ran as well as what it was last
  // given.
  std::vector<std::vector<int>> calls;
};

// The program's side of the track update that the recorder and the camera
// panel's fade layout reach, over one set of lists.
class TablesUpdate : public TrackUpdatePort {
 public:
  TablesUpdate(PlayTrackTables& tables, PlayTrackBuildContext& context) : m_tables(tables), m_context(context) {}
  // Set after construction because the model lives in the panels, which themselves take this
  // port's address when they are built.
  void SetModel(TimelineModel* model) { m_model = model; }
  void UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                        int operation) override {
    ++calls;
    lastKeys = keys;
    lastGroups = groups;
    lastOperation = operation;
    // The qualification is needed: inside the class the plain name finds the member of the same
    // name, which hides the free function. The result describes the last call alone.
    applied = timeline::UpdatePlayTracks(*m_model, m_tables, m_context, keys, groups, operation);
  }
  int calls = 0;
  std::vector<int> lastKeys;
  std::vector<std::vector<int>> lastGroups;
  int lastOperation = -1;
  bool applied = false;

 private:
  TimelineModel* m_model = nullptr;
  PlayTrackTables& m_tables;
  PlayTrackBuildContext& m_context;
};

// The member order matters. The recorder takes the data, the update port takes the lists and the
// context, the panels take the recorder and the port, and the model reference binds into the
// panels. Moving a member above one it uses would hand out an object that is not constructed yet.
struct Project {
  Project() {
    update.SetModel(&model);
    data.SetTimelineModel(&model);
    data.SetBackupOption(0);  // the backups are the recorder's tests' concern
    recorder.SetTrackUpdate(&update);
    recorder.SetTracksDirtyHandler([this] { ++dirty; });
    context.convert.time = &panels.time;
    context.motions = &motions;
    context.effects = &effects;
  }
  // The panels, and the model in them, are destroyed before the data because they are declared
  // later. Clearing the pointer here keeps the data from holding a dead model while the members
  // go.
  ~Project() { data.SetTimelineModel(nullptr); }

  // The rows as they stand become the history's start and the lists' source.
  void Start() {
    // The replacement calls the dirty handler once, so tests that call Start count from 1. The
    // assertion below leaves only Start when it fails, not the test that called it.
    recorder.OnProjectReplaced(0);
    ASSERT_TRUE(BuildPlayTracks(model, tables, context));
  }

  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  CEditData data;
  TimelineEditRecorder recorder{data};
  PlayTrackTables tables;
  CountingMotions motions;
  RecordingEffects effects;
  PlayTrackBuildContext context;
  TablesUpdate update{tables, context};
  testing::ModelWithRecorder panels{recorder, &update};
  TimelineModel& model = panels.model;
  int dirty = 0;
};

// An absent path becomes an empty one, so the comparison treats the two as equal.
std::vector<d3dx::Vector3> PathOf(const FramePath& path) { return path ? *path : std::vector<d3dx::Vector3>{}; }

bool SameVector(const d3dx::Vector3& a, const d3dx::Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Every field of every record of lists 1..13, the counts and the captions.
void ExpectSameLists(const PlayTrackTables& updated, const PlayTrackTables& built, const std::string& where) {
  SCOPED_TRACE(where);
  for (int j = 1; j < kFirstVoiceList; ++j) {
    const auto& a = updated.List(j);
    const auto& b = built.List(j);
    // An assertion rather than an expectation, because the loop below indexes both lists by the
    // size of the first.
    ASSERT_EQ(a.size(), b.size()) << "list " << j;
    EXPECT_EQ(updated.counts[static_cast<std::size_t>(j)], built.counts[static_cast<std::size_t>(j)]) << j;
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE("list " + std::to_string(j) + " record " + std::to_string(i));
      const PlayTrackItem& x = a[i];
      const PlayTrackItem& y = b[i];
      // Compares addresses: both sets of lists are made from the same model, so equal positions
      // must point to the very same item.
      EXPECT_EQ(x.item, y.item);
      EXPECT_EQ(x.startFrame, y.startFrame);
      EXPECT_EQ(x.lengthFrames, y.lengthFrames);
      EXPECT_EQ(x.trackKind, y.trackKind);
      EXPECT_EQ(x.contentId, y.contentId);
      EXPECT_EQ(x.flags, y.flags);
      EXPECT_EQ(x.rate, y.rate);
      EXPECT_EQ(x.danceCatalogBits, y.danceCatalogBits);
      EXPECT_EQ(x.camFade[0], y.camFade[0]);
      EXPECT_EQ(x.camFade[1], y.camFade[1]);
      EXPECT_EQ(x.cameraValue, y.cameraValue);
      EXPECT_EQ(x.customCamera, y.customCamera);
      const auto pathA = PathOf(x.framePath), pathB = PathOf(y.framePath);
      // The form with four iterators also compares the lengths, so a path that is merely the
      // beginning of the other does not pass.
      EXPECT_TRUE(std::equal(pathA.begin(), pathA.end(), pathB.begin(), pathB.end(), SameVector));
      const auto auxA = PathOf(x.frameAux), auxB = PathOf(y.frameAux);
      EXPECT_TRUE(std::equal(auxA.begin(), auxA.end(), auxB.begin(), auxB.end(), SameVector));
      EXPECT_EQ(x.eventType, y.eventType);
      EXPECT_EQ(x.param0, y.param0);
      EXPECT_EQ(x.param1, y.param1);
      EXPECT_EQ(x.param2, y.param2);
      EXPECT_EQ(x.names[0], y.names[0]);
      EXPECT_EQ(x.names[1], y.names[1]);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(x.axis[k], y.axis[k]);
        EXPECT_EQ(x.colour[k], y.colour[k]);
      }
      EXPECT_EQ(x.mouthSize, y.mouthSize);
      EXPECT_EQ(x.lineBits, y.lineBits);
      EXPECT_EQ(x.trimInFrames, y.trimInFrames);
      EXPECT_EQ(x.trimOutFrames, y.trimOutFrames);
      EXPECT_EQ(x.leadInFrames, y.leadInFrames);
      EXPECT_EQ(x.leadOutFrames, y.leadOutFrames);
      EXPECT_EQ(x.mirror, y.mirror);
      // Checked against the position itself, not against the other list: after a record is put in
      // or taken out, the ones behind it have to be renumbered, and so do the indexes their items
      // keep.
      EXPECT_EQ(x.ownIndex, static_cast<int32_t>(i));
      ASSERT_NE(x.item, nullptr);
      EXPECT_EQ(x.item->m_TrackIndex, static_cast<int32_t>(i));
    }
  }
  ASSERT_EQ(updated.texts.size(), built.texts.size());
  for (std::size_t i = 0; i < updated.texts.size(); ++i) {
    EXPECT_EQ(updated.texts[i].text, built.texts[i].text) << i;
    EXPECT_EQ(updated.texts[i].displayLength, built.texts[i].displayLength) << i;
    EXPECT_EQ(updated.texts[i].x, built.texts[i].x) << i;
    EXPECT_EQ(updated.texts[i].y, built.texts[i].y) << i;
  }
}

// The lists after the last update (a step without one, a row added, leaves
// them as they were) against a fresh build.
void ExpectUpdateEqualsBuild(Project& p, const std::string& where) {
  // The flag starts as false, so it says nothing until a first update has run.
  if (p.update.calls > 0) {
    ASSERT_TRUE(p.update.applied) << where;
  }
  PlayTrackTables fresh;
  PlayTrackBuildContext context = p.context;
  // Only the copy loses its motion port, which leaves the held names and the read count as the
  // edits left them. The effect port stays, so this build can add an entry to the recorded effect
  // calls; a test that counts those must not compare in between.
  context.motions = nullptr;
  ASSERT_TRUE(BuildPlayTracks(p.model, fresh, context));
  ExpectSameLists(p.tables, fresh, where);
}

// Places the item in the row and nothing more: no change list, no history step, no update. Start
// and length are in ticks, four to a frame here, so a start of 240 gives a record at frame 60.
DragItem* Add(CCusCtrlTimeline& row, int contentId, int start, int length) {
  return row.AddItem(contentId, start, 0, 0, 1.0f, nullptr, nullptr, 0, {}, length);
}

// The item must already be in the row. The change list and the operation have to be set before the
// commit, which hands both to the recorder.
void CommitAdd(CCusCtrlTimeline& row, DragItem* item, TimelineHistoryRecorder& recorder) {
  row.GetChangeListForEdit().PushLive(item);
  row.SetPendingOperation(op_code::kItemAdd);
  row.CommitChangeList(recorder);
}

// The caller alters the item's fields first; the item pushed here already has its new values.
void CommitChange(CCusCtrlTimeline& row, DragItem* item, TimelineHistoryRecorder& recorder) {
  row.GetChangeListForEdit().PushLive(item);
  row.SetPendingOperation(op_code::kItemChange);
  row.CommitChangeList(recorder);
}

// Pushes no item itself, unlike the other two helpers. If the removal fails, the assertion returns
// before a delete is recorded.
void CommitDelete(CCusCtrlTimeline& row, int index, TimelineHistoryRecorder& recorder) {
  ASSERT_TRUE(row.RemoveItemNode(index, true));
  row.SetPendingOperation(op_code::kItemDelete);
  row.CommitChangeList(recorder);
}

// [SECTION] single edits

TEST(PlayTrackUpdateTest, EachKindOfEditUpdatesTheListsAsAFullBuildWouldMakeThem) {
  // Plain function pointers, so the lambdas capture nothing and reach everything through the
  // Project. The check runs after the edit and again after the redo, so it looks its items up anew
  // instead of keeping pointers from the edit.
  struct Case {
    const char* name;
    void (*edit)(Project&);
    void (*check)(Project&);
  };
  const Case cases[] = {
      {"the second of three effects deleted",
       [](Project& p) {
         CCusCtrlTimeline& row = *p.model.Effect().GetLine(0);
         for (int start : {0, 240, 480}) Add(row, 5, start, 120);
         // The three effects went in without the recorder, so the lists need a full build before
         // the delete can be applied to them.
         ASSERT_TRUE(BuildPlayTracks(p.model, p.tables, p.context));
         CommitDelete(row, 1, p.recorder);
       },
       [](Project& p) {
         const auto& effects = p.tables.List(kEffectList);
         EXPECT_EQ(p.tables.counts[kEffectList], static_cast<int32_t>(effects.size()));
         // With the middle effect gone, the third is at row position 1; its start of 480 ticks is
         // frame 120. Its record is found through the track index because the list also holds
         // effects of other rows, so row and list positions can differ.
         const DragItem* third = p.model.Effect().GetItemAt(0, 1);
         EXPECT_EQ(effects.at(static_cast<std::size_t>(third->m_TrackIndex)).item, third);
         EXPECT_EQ(effects.at(static_cast<std::size_t>(third->m_TrackIndex)).startFrame, 120);
       }},
      {"a camera item moved past one on another line",
       [](Project& p) {
         DragItem* moved = p.model.Camera().GetItemAt(0, 0);
         moved->m_Start = 2000;
         CommitChange(*p.model.Camera().GetLine(0), moved, p.recorder);
       },
       [](Project& p) {
         const auto& cameras = p.tables.List(kCameraList);
         ASSERT_EQ(cameras.size(), 2u);
         EXPECT_EQ(cameras[0].item, p.model.Camera().GetItemAt(1, 0));
         EXPECT_EQ(cameras[1].item, p.model.Camera().GetItemAt(0, 0));
       }},
      {"a same-start effect on line 1 between lines 0 and 2",
       [](Project& p) {
         // Removes the effect the fixture put on this row, so that exactly three records remain,
         // all at frame 120, and only the line number can order them.
         p.model.Effect().GetLine(2)->ClearItems();
         Add(*p.model.Effect().GetLine(0), 5, 480, 120);
         Add(*p.model.Effect().GetLine(2), 6, 480, 120);
         ASSERT_TRUE(BuildPlayTracks(p.model, p.tables, p.context));
         CCusCtrlTimeline& middle = *p.model.Effect().GetLine(1);
         CommitAdd(middle, Add(middle, 7, 480, 120), p.recorder);
       },
       [](Project& p) {
         const auto& effects = p.tables.List(kEffectList);
         ASSERT_EQ(effects.size(), 3u);
         for (int line = 0; line < 3; ++line) EXPECT_EQ(effects[static_cast<std::size_t>(line)].Line(), line);
       }},
      {"an effect row deleted and the rows below it renumbered",
       [](Project& p) {
         p.model.Effect().SetSelectedLine(1);
         p.model.Effect().DeleteLine(0, 0);
         // The key is ten times the panel number plus the row: 31 is row 1 of panel 3. The delete
         // has already happened, so the change list comes from the row that moved up into that
         // number.
         p.recorder.RecordTimelineHistoryForItem(31, p.model.Effect().GetLine(1)->GetChangeList(),
                                                 op_code::kRowDelete, 1);
         // This step was recorded directly instead of through the row's commit, so the list is
         // freed by hand.
         p.model.Effect().GetLine(1)->FreeChangeList();
       },
       [](Project& p) {
         const auto& effects = p.tables.List(kEffectList);
         ASSERT_EQ(effects.size(), 1u);
         EXPECT_EQ(effects[0].Line(), 1) << "the item of row 2 is on row 1 now";
       }},
      {"a dance added to character 2",
       [](Project& p) {
         CCusCtrlTimeline& dances = *p.model.Character(1).GetLine(0);
         CommitAdd(dances, Add(dances, 3, 120, 480), p.recorder);
       },
       [](Project& p) { EXPECT_EQ(p.tables.List(kFirstDanceList + 1).size(), 1u); }},
      {"a text item's display changed",
       [](Project& p) {
         DragItem* text = p.model.Text().GetItemAt(0, 0);
         text->m_Text->m_String = "changed";
         CommitChange(*p.model.Text().GetLine(0), text, p.recorder);
       },
       [](Project& p) { EXPECT_EQ(p.tables.texts.at(0).text, "changed"); }},
      {"an event row switched off",
       [](Project& p) {
         // The row is switched before the step is recorded, because the update reads the rows as
         // they stand at that moment. The step carries no item lists, and the comparison with the
         // full build is the whole check.
         p.model.Event().GetLine(1)->SetDisabled(true);
         p.recorder.RecordTimelineHistory({61}, {}, op_code::kRowDisable, 1);
       },
       [](Project&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    testing::FillEveryKind(p.model);
    p.Start();
    c.edit(p);
    ExpectUpdateEqualsBuild(p, "after the edit");
    c.check(p);
    p.recorder.UndoTimeline(1);
    ExpectUpdateEqualsBuild(p, "after its undo");
    p.recorder.RedoTimeline(1);
    ExpectUpdateEqualsBuild(p, "after its redo");
    c.check(p);
    EXPECT_EQ(p.dirty, 1) << "only the project replacement marks the tracks";
  }
}

// Undo and redo name the step's own row first, with update lists read from
// the rows before the restore: the undo of deleting the second of three
// effects lists the removed item's position after the marker under the code
// of a delete's undo, and the redo names the record it takes away again.
TEST(PlayTrackUpdateTest, UndoAndRedoHandTheStepsRowFirstWithItsUpdateList) {
  Project p;
  CCusCtrlTimeline& row = *p.model.Effect().GetLine(0);
  for (int n = 0; n < 3; ++n) Add(row, 5, n * 200, 120);
  // A second, empty effect row, so that the undo has another row of the panel to name after the
  // step's own.
  p.model.Effect().AddLines(1);
  p.Start();
  row.SelectItemAt(1);
  // The panel records this delete itself, so no commit helper follows.
  p.model.Effect().DeleteSelectedItems();
  ASSERT_EQ(row.GetItemCount(), 2);
  ASSERT_FALSE(p.update.lastGroups.empty());
  ASSERT_FALSE(p.update.lastGroups[0].empty());
  EXPECT_EQ(p.update.lastGroups[0].front(), 1) << "the removed item's track index";

  p.recorder.UndoTimeline(1);
  EXPECT_EQ(p.update.lastOperation, update_code::kUndoItemDelete);
  EXPECT_EQ(p.update.lastKeys, (std::vector<int>{30, 31})) << "the step's row, then the panel's other rows";
  ASSERT_FALSE(p.update.lastGroups.empty());
  const std::vector<int>& undo = p.update.lastGroups[0];
  ASSERT_GE(undo.size(), 2u);
  // Marker, then position: the list ends in -1, 1 because the item returns to position 1 of its
  // row. What stands before the marker is not checked.
  EXPECT_EQ(undo[undo.size() - 2], -1);
  EXPECT_EQ(undo.back(), 1);
  ExpectUpdateEqualsBuild(p, "undo");

  p.recorder.RedoTimeline(1);
  EXPECT_EQ(p.update.lastOperation, op_code::kItemDelete);
  ASSERT_FALSE(p.update.lastGroups.empty());
  ASSERT_FALSE(p.update.lastGroups[0].empty());
  // Before the marker the numbers are track indexes. Position and index are both 1 here only
  // because this row alone holds effects.
  EXPECT_EQ(p.update.lastGroups[0].front(), 1) << "the record of the item at position 1 before the redo";
  ExpectUpdateEqualsBuild(p, "redo");
}

// A custom camera saved after the load: the next edit of the camera rows
// finds it by its file name, under its number in the user's list, and the
// item and its record lose the missing mark; deleted again, it is missed.
TEST(PlayTrackUpdateTest, ACustomCameraSavedSinceTheLoadIsFoundByTheNextEditOfItsRow) {
  Project p;
  CustomCameraTable cameras;
  // Set before Start, so the first build already searches the table, still empty, and the record
  // takes over the missing mark.
  p.context.convert.customCameras = &cameras;
  CCusCtrlTimeline& row = *p.model.Camera().GetLine(0);
  DragItem* item = Add(row, kCustomCameraBase, 0, 240);
  item->m_Name = "mine.ccf";
  item->m_Flags |= item_flags::kContentMissing;
  p.Start();
  ASSERT_NE(p.tables.List(kCameraList).at(0).flags & item_flags::kContentMissing, 0u);

  cameras.cameras.resize(2);
  cameras.cameras[0].path = "cams/other.ccf";
  // The folder does not count in the match: the item's name is just the file name. Being second in
  // the table, the camera gets the base number plus 1.
  cameras.cameras[1].path = "cams/mine.ccf";
  // No field of the item was altered; committing it is enough to make the update look the camera
  // up again and write the result to both item and record.
  CommitChange(row, item, p.recorder);
  EXPECT_EQ(item->m_Flags & item_flags::kContentMissing, 0u);
  EXPECT_EQ(item->m_ContentId, kCustomCameraBase + 1);
  EXPECT_EQ(p.tables.List(kCameraList).at(0).flags & item_flags::kContentMissing, 0u);
  ExpectUpdateEqualsBuild(p, "found");

  cameras.cameras.pop_back();
  CommitChange(row, item, p.recorder);
  EXPECT_NE(item->m_Flags & item_flags::kContentMissing, 0u);
  EXPECT_NE(p.tables.List(kCameraList).at(0).flags & item_flags::kContentMissing, 0u);
}

TEST(PlayTrackUpdateTest, AnUpdateReadsOnlyTheMotionsNoBufferHoldsYet) {
  Project p;
  testing::FillEveryKind(p.model);
  p.Start();
  // Read after Start, whose full build has loaded the motions, so only what the edit loads would
  // show.
  const int before = p.motions.reads;
  CCusCtrlTimeline& dances = *p.model.Character(0).GetLine(0);
  DragItem* dance = dances.TimelineItemAt(0);
  dance->m_Speed = 0.75f;
  CommitChange(dances, dance, p.recorder);
  EXPECT_EQ(p.motions.reads, before) << "the dance's motion is held already";
}

TEST(PlayTrackUpdateTest, ABuildAndEachEditOfAnEffectRowPreloadTheEffectsTheTracksHold) {
  Project p;
  testing::FillEveryKind(p.model);
  CCusCtrlTimeline& effects = *p.model.Effect().GetLine(0);
  Add(effects, 5, 0, 40);  // the same effect as on line 2: preloaded once
  DragItem* missing = Add(effects, 8, 100, 40);
  // Marked before the build, so content 8 is left out while the two items of content 5 give a
  // single entry.
  missing->m_Flags |= item_flags::kContentMissing;
  p.Start();
  ASSERT_EQ(p.effects.calls.size(), 1u);
  EXPECT_EQ(p.effects.calls.back(), (std::vector<int>{5})) << "unique, and none whose content is missing";

  CCusCtrlTimeline& dances = *p.model.Character(0).GetLine(0);
  DragItem* dance = dances.TimelineItemAt(0);
  dance->m_Speed = 0.75f;
  CommitChange(dances, dance, p.recorder);
  EXPECT_EQ(p.effects.calls.size(), 1u) << "a dance edit leaves the effects as they are";

  CommitAdd(effects, Add(effects, 7, 40, 40), p.recorder);
  ASSERT_EQ(p.effects.calls.size(), 2u);
  // The whole set is handed over again, not just the effect that was added.
  EXPECT_EQ(p.effects.calls.back(), (std::vector<int>{5, 7}));
}

TEST(PlayTrackUpdateTest, AnUpdateIsRefusedWhileBusyOrWithoutLivePreviewAndSettingStepsMarkTheTracks) {
  Project p;
  testing::FillEveryKind(p.model);
  p.Start();
  p.tables.buildBusy = true;
  EXPECT_FALSE(UpdatePlayTracks(p.model, p.tables, p.context, {30}, {}, op_code::kItemChange));
  p.tables.buildBusy = false;
  // The update port refers to this same context, so the switch also reaches updates that come
  // through the recorder. The commit below still changes the row and the history; only the lists
  // stay behind.
  p.context.previewEnabled = false;
  CCusCtrlTimeline& row = *p.model.Effect().GetLine(0);
  CommitAdd(row, Add(row, 5, 0, 120), p.recorder);
  EXPECT_FALSE(p.update.applied);
  EXPECT_EQ(p.tables.List(kEffectList).size(), 1u) << "the lists stay as they were";

  p.context.previewEnabled = true;
  // Taken after the refused commit, which also counted as a call.
  const int calls = p.update.calls;
  p.data.SetTempo(150);
  p.recorder.RecordTimelineHistoryForLine(0, 28, 1);
  EXPECT_EQ(p.update.calls, calls);
  // One from Start and one from the setting step, so the refused update did not mark the tracks
  // either.
  EXPECT_EQ(p.dirty, 2);
}

TEST(PlayTrackUpdateTest, RandomEditsUndoAndRedoKeepTheListsEqualToAFreshBuild) {
  // The fixed seed makes a failure repeatable. All sequences draw from this one generator, so
  // adding or removing a draw changes every later step.
  std::mt19937 random(77);
  for (int sequence = 0; sequence < 30; ++sequence) {
    Project p;
    testing::FillEveryKind(p.model);
    p.Start();
    for (int step = 0; step < 30; ++step) {
      const std::string where = "sequence " + std::to_string(sequence) + " step " + std::to_string(step);
      // 6 undoes, 7 redoes and the rest edit. An edit choice that does not suit the drawn panel
      // falls through to a later branch, often the move of an item.
      const int choice = static_cast<int>(random() % 8);
      CEditHistory& history = p.data.History();
      if (choice == 6) {
        if (history.GetIndex() == 0) continue;
        p.recorder.UndoTimeline(0);
      } else if (choice == 7) {
        // The index counts the steps in force; once it equals the record count there is nothing to
        // redo.
        if (history.GetIndex() >= history.GetRecordCount()) continue;
        p.recorder.RedoTimeline(0);
      } else {
        // Panels 0 (dances), 3 (effects), 4 (cameras), 5 (texts) and 6 (events).
        static constexpr int kPanels[] = {0, 3, 4, 5, 6};
        const int panelIndex = kPanels[random() % 5];
        TimelinePanel& panel = *p.model.GetTimelinePanel(panelIndex);
        const int r = panelIndex == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(panel.GetLineCount()));
        CCusCtrlTimeline& row = *panel.GetLine(r);
        if (choice == 5 && panelIndex >= 3) {
          // Row keys leave one digit for the row: an eleventh row of panel 3 would get key 40,
          // which is row 0 of panel 4.
          if (panel.GetLineCount() >= 10) continue;
          // Recorded before the row exists, so the present row count is the number the new row
          // will have.
          p.recorder.RecordTimelineHistoryForLine(panelIndex * 10 + panel.GetLineCount(), op_code::kRowAdd, 1);
          panel.AddLine();
        } else if (choice == 4 && panelIndex == 3 && panel.GetLineCount() > 1) {
          panel.SetSelectedLine(r);
          panel.DeleteLine(0, 0);
          // After the last row is deleted its number is past the end: with three rows and r = 2,
          // two remain and row 1 is used. The key below still names the deleted row.
          CCusCtrlTimeline& kept = *panel.GetLine(std::min(r, panel.GetLineCount() - 1));
          p.recorder.RecordTimelineHistoryForItem(panelIndex * 10 + r, kept.GetChangeList(), op_code::kRowDelete, 1);
          kept.FreeChangeList();
        } else if (choice <= 1 || row.GetItemCount() == 0) {
          if (panelIndex == 5 || panelIndex == 6) continue;  // these take items from their pages
          // Starts are multiples of 60 ticks from 0 to 2340 and each item is 240 long, so equal
          // starts and overlaps come up often.
          CommitAdd(row, Add(row, panelIndex == 0 ? 3 : panelIndex == 4 ? 12 : 5, static_cast<int>(random() % 40) * 60, 240), p.recorder);
        } else if (choice == 2) {
          // The branch above takes empty rows, so the count is not zero and the remainder is
          // defined.
          CommitDelete(row, static_cast<int>(random() % static_cast<unsigned>(row.GetItemCount())), p.recorder);
        } else {
          DragItem* item = row.TimelineItemAt(static_cast<int>(random() % static_cast<unsigned>(row.GetItemCount())));
          item->m_Start = static_cast<int>(random() % 40) * 60;
          CommitChange(row, item, p.recorder);
        }
      }
      ExpectUpdateEqualsBuild(p, where);
      // Later steps would build on lists that are already wrong, so the first failure ends the
      // run.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(PlayTrackUpdateTest, TheRecordOfAnItemIsFoundByItsStartAndRowAndANewOneGoesBetweenTheRowsAroundIt) {
  Project p;
  for (int line = 0; line < 3; ++line) {
    if (line > 0) p.model.Effect().AddLine();
    Add(*p.model.Effect().GetLine(line), 5, line == 1 ? 0 : 240, 120);
  }
  // A face of character 1: its record stands on line 0 of the character's list.
  DragItem* face = Add(*p.model.GetTimelineLine(0, 1), 0, 480, 120);
  ASSERT_TRUE(BuildPlayTracks(p.model, p.tables, p.context));  // starts 0 (line 1), 60 (line 0), 60 (line 2)
  const TimeBase& time = p.panels.time;
  EXPECT_EQ(FindPlayTrackIndex(p.tables, *p.model.Effect().GetItemAt(2, 0), time), 2);
  EXPECT_EQ(FindPlayTrackIndex(p.tables, *p.model.Effect().GetItemAt(1, 0), time), 0);
  EXPECT_EQ(FindPlayTrackIndex(p.tables, *face, time), 0);
  // Belongs to no row; the searches get by with the kind, start and row set here.
  DragItem probe;
  probe.m_Kind = kKindEffect;
  probe.m_Start = 240;
  probe.m_RowIndex = 1;
  EXPECT_EQ(FindPlayTrackIndex(p.tables, probe, time), -1) << "no record of frame 60 on line 1";
  EXPECT_EQ(FindPlayTrackInsertIndex(p.tables, probe, time), 2) << "between lines 0 and 2 at frame 60";
  probe.m_RowIndex = 0;
  EXPECT_EQ(FindPlayTrackInsertIndex(p.tables, probe, time), 1) << "before the record of its own line";
  probe.m_Start = 4000;
  // Tick 4000 is frame 1000, behind all three records, so the answer is the list's size.
  EXPECT_EQ(FindPlayTrackInsertIndex(p.tables, probe, time), 3);
  probe.m_Kind = kKindFace;  // no character flag: no list
  EXPECT_EQ(FindPlayTrackIndex(p.tables, probe, time), -1);
  // Without a list the search gives -1 but the insert position is 0, which is also the answer for
  // the front of a real list, so the caller cannot tell the two apart.
  EXPECT_EQ(FindPlayTrackInsertIndex(p.tables, probe, time), 0);
}

}  // namespace
}  // namespace korvel::timeline
