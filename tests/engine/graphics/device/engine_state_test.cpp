// The engine state tables: character layer rows, the single values and their
// start values.
#include <gtest/gtest.h>

#include "engine/graphics/engine_state.h"
#include "engine/util/frame_timer.h"

TEST(EngineStateTables, character_flags_are_kept_per_row_and_layer) {
  ResetEngineStateTables();
  SetCharacterFlagA(1, 1, 1);
  EXPECT_EQ(GetCharacterFlagA(1, 1), 1);
  EXPECT_EQ(GetCharacterFlagA(1, 0), 0);
  EXPECT_EQ(GetCharacterFlagA(0, 1), 0);
  EXPECT_EQ(GetCharacterFlagB(1, 1), 0) << "the pose-override flag is a separate field";
  // Row 19 is written while the checks below read row 2, so a setter that mixed up rows would
  // show.
  SetCharacterFlagB(19, 0, 1);
  SetFadeLevel(2, 1, 0.25f);
  SetPoseOverridePosition(2, 1.0f, 2.0f, 3.0f);
  SetPoseOverrideRotation(2, 90.0f, 0.0f, -45.0f);
  const CharacterLayerRow& row = GetCharacterLayerTable().rows[2];
  EXPECT_FLOAT_EQ(row.fadeLevel[1], 0.25f);
  // The fade level was set for layer 1 alone, so layer 0 of the same row must still hold its start
  // value.
  EXPECT_FLOAT_EQ(row.fadeLevel[0], 0.0f);
  EXPECT_FLOAT_EQ(row.overridePosition[2], 3.0f);
  EXPECT_FLOAT_EQ(row.overrideRotation[2], -45.0f);
  EXPECT_EQ(GetCharacterFlagB(19, 0), 1);
  // This reset is itself under test: the flag set above must read 0 again.
  ResetEngineStateTables();
  EXPECT_EQ(GetCharacterFlagA(1, 1), 0);
}

TEST(EngineStateTables, single_values_start_as_documented_and_follow_their_setters) {
  ResetEngineStateTables();
  EXPECT_EQ(GetRenderModeFlag(), 0);
  EXPECT_FLOAT_EQ(GetRenderFloatParam(), 0.5f);
  EXPECT_FLOAT_EQ(GetDepthOfFieldBase(), 2.5f);
  SetRenderModeFlag(1);
  SetDepthOfFieldBase(4.125);
  EXPECT_EQ(GetRenderModeFlag(), 1);
  EXPECT_FLOAT_EQ(GetDepthOfFieldBase(), 4.125f);
  // The tables are shared by the whole process, so the changed values are put back for later
  // tests.
  ResetEngineStateTables();
}

TEST(EngineStateTables, the_physics_step_follows_the_frame_rate) {
  InitFrameTimer(30);
  UpdatePhysicsTimeStep();
  EXPECT_FLOAT_EQ(GetPhysicsTimeStep(), 1.0f / 30.0f);
  InitFrameTimer(60);
  // UpdatePhysicsTimeStep is not called again: InitFrameTimer alone must move the step from 1/30
  // to 1/60.
  EXPECT_FLOAT_EQ(GetPhysicsTimeStep(), 1.0f / 60.0f);
}
