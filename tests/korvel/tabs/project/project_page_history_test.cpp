// Undo and redo of the project page's steps through the real recorder and
// history: a slot's load comes off the stage and back at its placement, and a
// placement step moves the character of its own slot whichever slot is shown.
#include "korvel/tabs/project/project_page_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "tests/korvel/tabs/project/recording_slot_engine.h"
#include "tests/korvel/timeline/panels/model_with_recorder.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

// Joins the project page's models to a real project, recorder and history, with a recording engine
// in place of the stage. An edit goes through a model into the project and the engine, and a step
// is recorded for it; undo and redo restore the project's values and then call the
// restored-setting handler, which brings the models and the engine in line. The tests make an edit
// through a model, step back and forward, and compare project, model and engine.
struct PageHistory {
  PageHistory() {
    project.SetTimelineModel(&panels.model);
    recorder.OnProjectReplaced(0);
    CharacterSlotPorts ports;
    ports.project = &project;
    ports.engine = &engine;
    ports.history = &recorder;
    slots = std::make_unique<CharacterSlots>(ports);
    InitialPositionPorts positionPorts;
    positionPorts.project = &project;
    positionPorts.engine = &engine;
    positionPorts.recordPositionStep = [this](int slot) {
      recorder.RecordTimelineHistoryForLine(slot * 10, kOpInitialPosition, 1);
    };
    positions = std::make_unique<InitialPositionEdits>(positionPorts);
    // Takes over the project's placement before any edit, so the fields and the first recorded
    // step start from the real values.
    positions->ReadFromProject();
    // A row holds x and z for slots 0, 1 and 2 in turn. Row 0 equals the placement a new project
    // has, so undoing a pick of row 1 must bring back exactly these numbers.
    engine.presets = {{0, 0, -10, -10, 10, -10}, {1, 2, 3, 4, 5, 6}};
    InitialPositionPresetPorts presetPorts;
    presetPorts.project = &project;
    presetPorts.engine = &engine;
    presetPorts.positions = positions.get();
    presetPorts.recordPresetStep = [this] {
      recorder.RecordTimelineHistory({0, 10, 20}, {}, kOpInitialPositionPreset, 1);
    };
    presets = std::make_unique<InitialPositionPresets>(presetPorts);
    presets->SetInitPosPresetCount(2);
    project.History().SetSettingRestoredHandler([this](int code, int key) {
      // The time model's place is null because this fixture has none; the frame-rate test installs
      // a handler with its own.
      RestoreProjectPageSetting(code, key, {slots.get(), positions.get(), nullptr, presets.get()});
    });
  }

  testsupport::TempHome home;  // the settings and backups the project writes
  korvel::timeline::CEditData project;
  // The recorder is built on the project and the panels on the recorder, so these three must stay
  // declared in this order.
  korvel::timeline::TimelineEditRecorder recorder{project};
  korvel::timeline::testing::ModelWithRecorder panels{recorder};
  fixtures::RecordingEngine engine;
  std::unique_ptr<CharacterSlots> slots;
  std::unique_ptr<InitialPositionEdits> positions;
  std::unique_ptr<InitialPositionPresets> presets;
};

TEST(ProjectPageHistory, UndoTakesALoadedSlotOffTheStageAndRedoPutsItBackAtItsPlacement) {
  PageHistory h;
  h.engine.files = {"c/mira.chf", "c/mira.drf"};
  h.slots->SelectSlot(1);
  ASSERT_TRUE(h.slots->OnLoadButton([](editors::CharacterLoadRequest& r, int32_t*) {
    std::strcpy(r.characterPath, "c/mira.chf");
    std::strcpy(r.costumePath, "c/mira.drf");
    // The flags are both stored in the request and returned, so the load sees the same answer
    // whichever of the two it reads.
    return r.resultFlags = 0x1 | 0x4 | editors::kOpenResultDone;
  }));
  EXPECT_EQ(h.recorder.ProjectModified(), 1);
  ASSERT_EQ(h.project.GetHistoryPosition(), 1);
  EXPECT_EQ(h.project.History().UndoRecord(0).code, 16);

  // Emptied so that the list checked below holds the undo's calls alone; the load before it has
  // logged its own.
  h.engine.calls.clear();
  h.recorder.UndoTimeline(0);
  EXPECT_EQ(h.project.GetHeaderValue(1), 0);
  EXPECT_EQ(h.project.GetCharacterFile(1, 0), "");
  EXPECT_FALSE(h.slots->Slot(1).loaded);
  EXPECT_FALSE(h.engine.visibleSlots[1]);
  EXPECT_EQ(h.engine.CallsOf("unload"), std::vector<std::string>{"unload 1"});

  h.engine.calls.clear();
  h.recorder.RedoTimeline(0);
  EXPECT_EQ(h.project.GetHeaderValue(1), 1);
  EXPECT_EQ(h.project.GetCharacterFile(1, 1), "c/mira.drf");
  EXPECT_TRUE(h.slots->Slot(1).loaded);
  EXPECT_TRUE(h.engine.visibleSlots[1]);
  EXPECT_EQ(h.engine.CallsOf("chf"), std::vector<std::string>{"chf 1 c/mira.chf"});
  // Slot 1's pair in the default placement, x then z: the character that comes back must be placed
  // again, not just loaded.
  EXPECT_EQ(h.engine.positions[1][0], -10.0f);
  EXPECT_EQ(h.engine.positions[1][1], -10.0f);
  // The slot shown and its labels are the ones it was.
  EXPECT_EQ(h.slots->Current(), 1);
  EXPECT_EQ(h.slots->CharacterLabel(), "mira.chf");
}

TEST(ProjectPageHistory, UndoingAPlacementMovesTheCharacterOfItsOwnSlot) {
  PageHistory h;
  h.positions->SetCurrentSlot(1);
  // The field counts in tenths of a unit, so "70" is stored as 7.0, the value the redo at the end
  // expects.
  h.positions->OnTextChanged(PositionField::kX, "70");
  h.positions->OnCommit(PositionField::kX, "70");
  ASSERT_EQ(h.project.GetHistoryPosition(), 1);
  h.positions->SetCurrentSlot(0);
  h.positions->OnTextChanged(PositionField::kX, "30");
  h.positions->OnCommit(PositionField::kX, "30");
  ASSERT_EQ(h.project.GetHistoryPosition(), 2);

  h.recorder.UndoTimeline(0);
  EXPECT_EQ(h.engine.positions[0][0], 0.0f);
  // The second undo reaches slot 1's step while slot 0 is shown, so the handler must go by the
  // slot in the step and not by the current one.
  h.recorder.UndoTimeline(0);
  EXPECT_EQ(h.engine.positions[1][0], -10.0f);
  EXPECT_EQ(h.project.GetInitialPlacement().positions[1][0], -10.0f);
  // The fields still show the current slot, the first.
  EXPECT_EQ(h.positions->Text(PositionField::kX), "0");
  // With both steps undone, redo starts with the older one, slot 1's move to 7.0.
  h.recorder.RedoTimeline(0);
  EXPECT_EQ(h.engine.positions[1][0], 7.0f);
  EXPECT_EQ(h.positions->X(1), 7.0f);
}

TEST(ProjectPageHistory, UndoingAPresetHighlightsThePreviousOneAndPutsThePlacementBack) {
  PageHistory h;
  ASSERT_TRUE(h.presets->OnInitPosClicked(1));
  ASSERT_EQ(h.project.GetHistoryPosition(), 1);
  EXPECT_EQ(h.project.History().UndoRecord(0).code, kOpInitialPositionPreset);

  h.recorder.UndoTimeline(0);
  EXPECT_EQ(h.project.GetInitialPositionPreset(), 0);
  EXPECT_TRUE(h.presets->IsHighlighted(0));
  EXPECT_FALSE(h.presets->IsHighlighted(1));
  EXPECT_EQ(h.engine.positions[2][0], 10.0f);
  EXPECT_EQ(h.engine.positions[2][1], -10.0f);
  EXPECT_EQ(h.positions->X(1), -10.0f);

  h.recorder.RedoTimeline(0);
  EXPECT_EQ(h.project.GetInitialPositionPreset(), 1);
  EXPECT_TRUE(h.presets->IsHighlighted(1));
  EXPECT_FALSE(h.presets->IsHighlighted(0));
  // Row 1 is {1, 2, 3, 4, 5, 6}: slot 2 takes x 5 and z 6, slot 1 takes x 3 and z 4.
  EXPECT_EQ(h.engine.positions[2][0], 5.0f);
  EXPECT_EQ(h.project.GetInitialPlacement().positions[1][2], 4.0f);
}

TEST(ProjectPageHistory, UndoingAFrameRateChangePutsTheRateBackEverywhereWithoutRecordingAgain) {
  PageHistory h;
  int layouts = 0;
  std::vector<int> followed;
  ProjectTimePorts ports;
  ports.project = &h.project;
  ports.requestLayout = [&] { ++layouts; };
  ports.frameRateChanged = [&](int fps) { followed.push_back(fps); };
  ProjectTimeModel time(ports);
  time.ResetFromProject();
  h.project.History().SetSettingRestoredHandler([&](int code, int key) {
    RestoreProjectPageSetting(code, key, {nullptr, nullptr, &time, nullptr});
  });
  time.OnFrameRateSelected(60);
  // The timeline's layout turns the changed rate into its step.
  ASSERT_EQ(h.project.IsFpsChanged(), 1);
  // No layout runs here, as requestLayout only counts, so the test clears the flag and records the
  // step in its place.
  h.project.SetFpsChanged(0);
  h.recorder.RecordTimelineHistoryForLine(0, kOpFrameRate, 1);
  ASSERT_EQ(h.project.GetHistoryPosition(), 1);

  struct Case {
    bool undo;
    int fps;
  };
  // Undo, redo and undo again, so the rate is restored in both directions and the history ends at
  // position 0.
  for (const Case& c : {Case{true, 30}, Case{false, 60}, Case{true, 30}}) {
    layouts = 0;
    followed.clear();
    c.undo ? h.recorder.UndoTimeline(0) : h.recorder.RedoTimeline(0);
    EXPECT_EQ(h.project.GetFps(), c.fps);
    EXPECT_EQ(h.project.GetTimeBase().Fps(), c.fps);
    EXPECT_EQ(time.FrameRate(), c.fps);
    // A frame lasts 120 / fps ticks, 4 at 30 and 2 at 60, so a length of 36000 ticks shows 9000 or
    // 18000 frames.
    EXPECT_EQ(time.Text(TimeField::kFrameCount),
              std::to_string(h.project.GetLength() / (korvel::timeline::kTicksPerSecond / c.fps)));
    // The layout that follows finds no changed rate, so records nothing more.
    EXPECT_EQ(h.project.IsFpsChanged(), 0);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(followed, std::vector<int>{c.fps});
  }
  EXPECT_EQ(h.project.GetHistoryPosition(), 0);
}

}  // namespace
}  // namespace korvel::tabs
