/*
 * Checks how recorded timeline steps pass through the project's history and what they do to its
 * unsaved state. A test changes the model or the project first and records the step afterwards,
 * since the recorder takes the state it finds as the one after the step. Undo and redo then put
 * states back, and the tests read the rows, the settings, the history position and the changed
 * flag. Saving or replacing the project sets the state that counts as saved.
 */
#include "korvel/timeline/controller/timeline_edit_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "korvel/shell/project_file_names.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/paths.h"
#include "tests/korvel/timeline/panels/model_with_recorder.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

namespace fs = std::filesystem;

// Wires a recorder, a project and a model together. The order of the members matters: panels needs
// the recorder, and model is a reference into panels. The destructor detaches the model because
// panels is destroyed before data, which would otherwise keep a pointer to it.
struct Recorder {
  Recorder() {
    data.SetTimelineModel(&model);
    recorder.SetTracksDirtyHandler([this] { ++dirtyCalls; });
  }
  ~Recorder() { data.SetTimelineModel(nullptr); }
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  CEditData data;
  TimelineEditRecorder recorder{data};
  testing::ModelWithRecorder panels{recorder};
  TimelineModel& model = panels.model;
  int dirtyCalls = 0;
};

TEST(TimelineEditRecorderTest, AStepThatCountsWritesTheBackupFirstMarksTheTracksAndIsOneRecord) {
  struct Case {
    int backupOption;
    int counts;
    bool backup;
  };
  for (const Case c : {Case{1, 1, true}, Case{0, 1, false}, Case{1, 0, false}}) {
    Recorder r;
    r.data.SetBackupOption(c.backupOption);
    r.model.Effect().GetLine(0)->SetDisabled(true);
    r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowDisable, c.counts);
    // Waited for in the cases without a backup too, so that a file still being written is not
    // taken for one that was never asked for.
    EXPECT_TRUE(r.data.WaitForBackups());
    EXPECT_EQ(fs::exists(os::ToFileSystemPath(korvel::shell::BackupFilePath(0))), c.backup) << c.backupOption << c.counts;
    // A step with counts 0 is still a record and an unsaved change and can be undone. It only
    // leaves ProjectModified at 0.
    EXPECT_EQ(r.recorder.ProjectModified(), c.counts);
    EXPECT_EQ(r.dirtyCalls, 1);
    EXPECT_EQ(r.data.GetHistoryPosition(), 1);
    EXPECT_EQ(r.data.GetUnsavedChangeCount(), 1);

    r.recorder.UndoTimeline(1);
    EXPECT_FALSE(r.model.Effect().GetLine(0)->IsDisabled());
    EXPECT_EQ(r.data.GetHistoryPosition(), 0);
    EXPECT_EQ(r.dirtyCalls, 2);
    r.recorder.UndoTimeline(1);  // nothing further back
    EXPECT_EQ(r.dirtyCalls, 2);
  }
}

TEST(TimelineEditRecorderTest, OperationNoneAndAReplacedProjectRecordNothing) {
  Recorder r;
  r.recorder.RecordTimelineHistory({30}, {}, op_code::kNone, 1);
  EXPECT_TRUE(r.data.WaitForBackups());
  EXPECT_FALSE(fs::exists(os::ToFileSystemPath(korvel::shell::BackupFilePath(0))));
  EXPECT_EQ(r.dirtyCalls, 0);
  EXPECT_EQ(r.data.History().GetRecordCount(), 0);

  r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowDisable, 1);
  r.recorder.OnProjectReplaced(0);
  EXPECT_EQ(r.data.History().GetRecordCount(), 0);
  EXPECT_EQ(r.data.GetUnsavedChangeCount(), 0);
  EXPECT_EQ(r.recorder.ProjectModified(), 0);
}

// The flag the save questions read: an edit sets it, and an undo or redo sets
// it by whether the rows are those of the last save.
TEST(TimelineEditRecorderTest, TheChangedFlagIsSetByAnEditAndFollowsTheStepsToAndFromTheSavedRows) {
  Recorder r;
  int32_t flag = 0;
  r.recorder.SetModifiedFlag(&flag);
  r.recorder.OnProjectReplaced(0);
  r.model.Effect().GetLine(0)->SetDisabled(true);
  r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowDisable, 1);
  EXPECT_EQ(flag, 1);
  r.model.Effect().GetLine(0)->SetDisabled(false);
  r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowEnable, 1);
  ASSERT_TRUE(r.data.SaveProject(r.home.EnginePath("saved.edf")));

  // The save was made at position 2. The six steps visit positions 1, 0, 1, 2, 1 and 2, and the
  // flag is 0 at 2 alone.
  struct Step {
    bool undo;
    int flag;
  };
  // Two steps back from the save, then forward to it and one past it.
  for (const Step s : {Step{true, 1}, Step{true, 1}, Step{false, 1}, Step{false, 0}, Step{true, 1}, Step{false, 0}}) {
    if (s.undo)
      r.recorder.UndoTimeline(0);
    else
      r.recorder.RedoTimeline(0);
    EXPECT_EQ(flag, s.flag) << r.data.GetHistoryPosition();
    EXPECT_EQ(r.recorder.ProjectModified(), s.flag);
  }
  // An edit from a state before the save cuts the saved rows off for good.
  r.recorder.UndoTimeline(0);
  // Recorded from position 1, this edit replaces the saved step 2. No undo or redo leads to the
  // saved rows any more, so the flag stays 1 until the project is replaced.
  r.model.Effect().GetLine(0)->SetDisabled(true);
  r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowDisable, 1);
  r.recorder.UndoTimeline(0);
  EXPECT_EQ(flag, 1);
  r.recorder.OnProjectReplaced(0);
  EXPECT_EQ(flag, 0);
}

// Saving the item box writes a file of its own: the project's edits are as
// unsaved as before, and undoing them does not reach a saved state.
TEST(TimelineEditRecorderTest, SavingTheItemBoxLeavesTheProjectsEditsUnsaved) {
  Recorder r;
  int32_t flag = 0;
  r.recorder.SetModifiedFlag(&flag);
  r.model.Effect().GetLine(0)->SetDisabled(true);
  r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowDisable, 1);
  r.model.Effect().GetLine(0)->SetDisabled(false);
  r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowEnable, 1);
  ASSERT_TRUE(r.data.SaveItemBoxData(r.home.EnginePath("box.idf")));
  EXPECT_EQ(r.data.GetUnsavedChangeCount(), 2);
  r.recorder.UndoTimeline(0);
  EXPECT_EQ(flag, 1) << "one edit is still unsaved";
  // Returns to the very position at which the item box was saved. A flag of 0 here would mean that
  // the box's save had been taken for the project's.
  r.recorder.RedoTimeline(0);
  EXPECT_EQ(flag, 1) << "the project was never saved here";
}

// After a project was opened, the first undo of a setting step gives back the
// opened value, fractions of the initial positions included.
TEST(TimelineEditRecorderTest, UndoOfASettingStepGivesBackTheValueBeforeItAndRedoTheValueAfter) {
  // One setting per case: open sets the value the project starts with, change sets the edited one,
  // and read turns it into text so that settings of different types compare alike. The code is the
  // operation under which the change is recorded.
  struct Case {
    int code;
    void (*open)(CEditData&);
    void (*change)(CEditData&);
    std::string (*read)(const CEditData&);
  };
  const Case cases[] = {
      {28, [](CEditData& d) { d.SetTempo(140); }, [](CEditData& d) { d.SetTempo(150); },
       [](const CEditData& d) { return std::to_string(d.GetTempo()); }},
      {29, [](CEditData& d) { d.SetBeatsPerBar(3); }, [](CEditData& d) { d.SetBeatsPerBar(4); },
       [](const CEditData& d) { return std::to_string(d.GetBeatsPerBar()); }},
      {27, [](CEditData& d) { d.SetLength(7200); }, [](CEditData& d) { d.SetStartTime(240), d.SetLength(3600); },
       [](const CEditData& d) { return std::to_string(d.GetStartTime()) + "/" + std::to_string(d.GetLength()); }},
      {21, [](CEditData& d) { d.SetBgmPath("bgm\\a.ogg"); }, [](CEditData& d) { d.SetBgmPath("bgm\\b.ogg"); },
       [](const CEditData& d) { return d.GetBgmPath(); }},
      {22, [](CEditData& d) { d.SetVoicePath("v.wav"); }, [](CEditData& d) { d.SetVoicePath(""); },
       [](const CEditData& d) { return d.GetVoicePath(); }},
      {23, [](CEditData& d) { d.SetInitialPositionPreset(2); }, [](CEditData& d) { d.SetInitialPositionPreset(5); },
       [](const CEditData& d) { return std::to_string(d.GetInitialPositionPreset()); }},
      {24, [](CEditData& d) { d.SetInitialPosition(1, 0, -10.75f), d.SetInitialDirection(1, 12.5f); },
       [](CEditData& d) { d.SetInitialPosition(1, 0, 3.0f), d.SetInitialDirection(1, 90.0f); },
       [](const CEditData& d) {
         // -10.75 and 12.5 are exact as floats, so a history that kept only whole numbers would
         // give back a different text.
         return std::to_string(d.GetInitialPlacement().positions[1][0]) + "/" +
                std::to_string(d.GetInitialPlacement().directions[1]);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Recorder r;
    c.open(r.data);
    // Has to stand between open and change: it makes the opened value the starting state to which
    // the first undo returns.
    r.recorder.OnProjectReplaced(0);
    const std::string opened = c.read(r.data);
    c.change(r.data);
    const std::string changed = c.read(r.data);
    // If the change had no effect, the undo and redo checks below would pass whatever the recorder
    // did.
    ASSERT_NE(changed, opened);
    r.recorder.RecordTimelineHistoryForLine(0, c.code, 1);
    r.recorder.UndoTimeline(1);
    EXPECT_EQ(c.read(r.data), opened);
    r.recorder.RedoTimeline(1);
    EXPECT_EQ(c.read(r.data), changed);
    r.recorder.UndoTimeline(1);
    EXPECT_EQ(c.read(r.data), opened);
  }
}

}  // namespace
}  // namespace korvel::timeline
