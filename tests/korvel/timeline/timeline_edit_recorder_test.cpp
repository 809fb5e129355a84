/*
 * Checks what recording a timeline step does to the edit data around it: the history position, the
 * unsaved change count, the modified state, the backup file and the callback that marks the tracks
 * dirty. Each test changes or records through a fresh Recorder, then reads these back. Undo and
 * the replacing of a project are run on the same state to see it step back or clear.
 */
#include "korvel/timeline/timeline_edit_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "korvel/shell/project_file_names.h"
#include "korvel/timeline/edit_data.h"
#include "tests/korvel/timeline/model_with_recorder.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

namespace fs = std::filesystem;

// Members build on one another from top to bottom: the recorder needs data, panels needs the
// recorder, and model refers into panels, so their order must not change.
struct Recorder {
  Recorder() {
    data.SetTimelineModel(&model);
    recorder.SetTracksDirtyHandler([this] { ++dirtyCalls; });
  }
  // panels, which owns the model, is destroyed before data, so data must let go of its pointer
  // first.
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
  // A backup needs both the option and a step that counts; either one at 0 leaves no file.
  for (const Case c : {Case{1, 1, true}, Case{0, 1, false}, Case{1, 0, false}}) {
    Recorder r;
    r.data.SetBackupOption(c.backupOption);
    // The row is changed before the step is recorded, so the record holds the disabled state and
    // undo has something to turn back.
    r.model.Effect().GetLine(0)->SetDisabled(true);
    r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowDisable, c.counts);
    // Backups may still be being written when the record call returns, so wait before looking for
    // the file.
    EXPECT_TRUE(r.data.WaitForBackups());
    EXPECT_EQ(fs::exists(korvel::shell::BackupFilePath(0)), c.backup) << c.backupOption << c.counts;
    EXPECT_EQ(r.recorder.ProjectModified(), c.counts);
    EXPECT_EQ(r.dirtyCalls, 1);
    EXPECT_EQ(r.data.GetHistoryPosition(), 1);
    // Holds for the step with counts 0 too: it is still one history record and one unsaved change,
    // though the project does not become modified.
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
  EXPECT_FALSE(fs::exists(korvel::shell::BackupFilePath(0)));
  EXPECT_EQ(r.dirtyCalls, 0);
  EXPECT_EQ(r.data.History().GetRecordCount(), 0);

  // A real step goes in first, so that replacing the project has a record, an unsaved change and a
  // modified state to clear.
  r.recorder.RecordTimelineHistory({30}, {}, op_code::kRowDisable, 1);
  r.recorder.OnProjectReplaced(0);
  EXPECT_EQ(r.data.History().GetRecordCount(), 0);
  EXPECT_EQ(r.data.GetUnsavedChangeCount(), 0);
  EXPECT_EQ(r.recorder.ProjectModified(), 0);
}

}  // namespace
}  // namespace korvel::timeline
