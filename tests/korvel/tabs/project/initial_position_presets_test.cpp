// The initial-position picker's column arithmetic and what a pick does: the
// scroll range and steps, the hit test with its gaps, and a preset placing
// all three characters in one step with exactly one cell highlighted.
#include "korvel/tabs/project/initial_position_presets.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/korvel/tabs/project/recording_slot_engine.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

TEST(InitPosPicker, TheScrollRangeAndStepsStayWithinTheCells) {
  EXPECT_EQ(InitPosScrollMaximum(0, 144), 0);
  EXPECT_EQ(InitPosScrollMaximum(2, 400), 0);  // two cells fit
  EXPECT_EQ(InitPosScrollMaximum(3, 144), 366);
  EXPECT_EQ(WheelInitPos(0, 366, -120), 43);
  EXPECT_EQ(WheelInitPos(0, 366, 240), 0);
  EXPECT_EQ(WheelInitPos(200, 366, -480), 236) << "kept a page before the maximum";
  // Nothing to scroll: the wheel stays at the top.
  EXPECT_EQ(WheelInitPos(0, 0, -120), 0);
}

TEST(InitPosPicker, AClickHitsACellOnlyInsideItAndNeverInAGap) {
  struct Case {
    int scroll, x, y, expected;
  };
  const std::vector<Case> cases = {
      {0, 50, 60, 0},    {0, 50, 125, -1},  // the 10-pixel gap under cell 0
      {0, 1, 60, -1},    {0, 199, 60, -1},  // beside the cells
      {0, 50, 131, 1},   {130, 50, 60, 1},  {130, 50, 140, 2},
      {260, 50, 130, -1},  // below the last cell
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitTestInitPosCell(3, c.scroll, 200, 144, c.x, c.y), c.expected) << c.scroll << "," << c.y;
  EXPECT_EQ(HitTestInitPosCell(0, 0, 200, 144, 50, 60), -1);
}

struct PresetFixture {
  PresetFixture() {
    engine.presets = {{0, 0, -12, -4, 12, -4}, {1, 2, 3, 4, 5, 6}, {-1, -1, -2, -2, -3, -3}};
    InitialPositionPorts positionPorts;
    positionPorts.project = &project;
    positionPorts.engine = &engine;
    positions = std::make_unique<InitialPositionEdits>(positionPorts);
    InitialPositionPresetPorts ports;
    ports.project = &project;
    ports.engine = &engine;
    ports.positions = positions.get();
    ports.recordPresetStep = [this] { ++steps; };
    presets = std::make_unique<InitialPositionPresets>(ports);
    presets->SetInitPosPresetCount(3);
  }
  std::vector<int> Highlighted() const {
    std::vector<int> cells;
    for (int i = 0; i < presets->Count(); ++i)
      if (presets->IsHighlighted(i)) cells.push_back(i);
    return cells;
  }
  testsupport::TempHome home;  // the settings and backups the project writes
  korvel::timeline::CEditData project;
  fixtures::RecordingEngine engine;
  std::unique_ptr<InitialPositionEdits> positions;
  std::unique_ptr<InitialPositionPresets> presets;
  int steps = 0;
};

TEST(InitPosPresets, APickPlacesAllThreeInOneStepAndLeavesOneCellHighlighted) {
  PresetFixture f;
  EXPECT_EQ(f.Highlighted(), std::vector<int>{0});
  ASSERT_TRUE(f.presets->OnInitPosClicked(1));
  EXPECT_EQ(f.Highlighted(), std::vector<int>{1});
  EXPECT_EQ(f.steps, 1);
  EXPECT_EQ(f.project.GetInitialPositionPreset(), 1);
  const float expected[3][2] = {{1, 2}, {3, 4}, {5, 6}};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(f.project.GetInitialPlacement().positions[c][0], expected[c][0]) << c;
    EXPECT_EQ(f.project.GetInitialPlacement().positions[c][1], 0.0f) << c;
    EXPECT_EQ(f.project.GetInitialPlacement().positions[c][2], expected[c][1]) << c;
    EXPECT_EQ(f.positions->Z(c), expected[c][1]) << c;
  }
  EXPECT_EQ(f.positions->Text(PositionField::kX), "10");

  // A loaded project's preset, then a click elsewhere: still one cell.
  f.presets->SetInitPosHighlight(2);
  ASSERT_TRUE(f.presets->OnInitPosClicked(0));
  EXPECT_EQ(f.Highlighted(), std::vector<int>{0});

  // A click in a gap reaches no preset and records nothing.
  EXPECT_FALSE(f.presets->OnInitPosClicked(-1));
  EXPECT_EQ(f.steps, 2);
}

}  // namespace
}  // namespace korvel::tabs
