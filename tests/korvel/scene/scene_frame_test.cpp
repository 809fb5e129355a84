/*
 * Checks what one preview frame does. While the scene plays, UpdateSceneFrame advances the lip
 * clock and the expression and morph blends of the characters in use; playing or not, it moves the
 * weather and counts frames for the measured rate. Time comes from a fixed step or, when that is
 * zero, from the measured frame time of the preview view. The state is spread over several global
 * modules, so the fixture resets them together and sets a fixed step of 0.25 seconds.
 */
#include "korvel/scene/scene_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/character/character_slots.h"
#include "engine/graphics/engine_state.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/scene/billboards.h"
#include "engine/scene/debug_text.h"
#include "engine/scene/weather.h"
#include "engine/scene/weather_presets.h"
#include "engine/util/frame_measures.h"
#include "fake_scene_host.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_state.h"
#include "platform/os/clock.h"

namespace korvel {
namespace {

// Debug text line 5 as the engine holds it: "FPS n" while shown, else empty.
std::string FpsLine() {
  // A missing line and an unused one both read as empty, so one comparison covers both.
  const DebugLine* line = GetDebugLine(5);
  return line && line->used ? line->text : "";
}

std::vector<float> ParticlePositions(int count) {
  std::vector<float> positions;
  for (int i = 0; i < count; ++i) {
    float p[3];
    // Flattened to x, y, z in a row, so that two snapshots can be compared as plain vectors.
    GetBillboardPosition(i, p);
    positions.insert(positions.end(), {p[0], p[1], p[2]});
  }
  return positions;
}

class SceneFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    // 0.25 is exact in binary, so the sums of steps in the tests can be compared for equality.
    SetFixedTimeStep(0.25);
  }
  void TearDown() override {
    Reset();
    // Zero hands the timing back to the measured frame time.
    SetFixedTimeStep(0.0);
  }
  static void Reset() {
    ResetSceneState();
    ResetRenderState();
    ResetEngineStateTables();
    ResetExpressionBlends();
    ResetMorphBlends();
    ClearCharacterSlots();
    ClearDebugLine(5);
    StartWeatherPreset(0);
    ResetBillboards();
  }

  testing::FakeSceneHost host;
};

TEST_F(SceneFrameTest, PlaybackModeReachesTheRendererThePlayerWindowAndTheLipClock) {
  host.position = 600;
  SetPlaybackMode(1);
  EXPECT_EQ(GetPlaybackMode(), 1);
  EXPECT_EQ(GetPlaybackRender(), 1);
  EXPECT_EQ(GetRenderModeFlag(), 1);
  ASSERT_EQ(host.sentMessages.size(), 1u);
  EXPECT_EQ(host.sentMessages[0], 0x800Fu);
  // At the fake's default tempo of 120, a second is 120 position units: 600 / 120 = 5.
  EXPECT_EQ(GetLipClock(), 5.0);
  host.position = 30;
  // Leaving playback sets the clock from the position as well: 30 / 120 = 0.25.
  SetPlaybackMode(0);
  EXPECT_EQ(GetRenderModeFlag(), 0);
  EXPECT_EQ(GetLipClock(), 0.25);
}

TEST_F(SceneFrameTest, OnlyAPlayingSceneAdvancesTheLipClockAndTheCharactersInUse) {
  host.inUse[0] = host.inUse[2] = true;
  for (int c = 0; c < 3; ++c) {
    StartExpressionBlend(c, 0.0, 1.0, 1.0);
    SetCharacterMorphBlend(c, 0.5, 1);
    SetCharacterMorphBlendActive(c, 1);
  }
  UpdateSceneFrame();  // still: nothing moves
  EXPECT_EQ(GetLipClock(), 0.0);
  EXPECT_EQ(GetExpressionBlendRemaining(0), 1.0);

  SetPlaybackMode(1);
  UpdateSceneFrame();
  // The second frame is needed for the morph amount: the first opens it to 0.9 * 0.5 = 0.45, and
  // only the next reaches the base of 0.5.
  UpdateSceneFrame();
  EXPECT_EQ(GetLipClock(), 0.5);
  EXPECT_EQ(GetExpressionBlendRemaining(0), 0.5);
  EXPECT_EQ(GetExpressionBlendRemaining(2), 0.5);
  EXPECT_EQ(GetExpressionBlendRemaining(1), 1.0) << "character 1 is not in the project";
  EXPECT_EQ(GetCharacterMorphBlendAmount(0), 0.5);
  EXPECT_EQ(GetCharacterMorphBlendAmount(1), 0.0);
}

TEST_F(SceneFrameTest, WithoutAFixedStepTheFrameTimeOfThePreviewViewIsUsed) {
  os::TestClock clock;
  os::SetClockForTesting(&clock);
  SetFixedTimeStep(0.0);
  // Sets the point from which the 40 ms are measured, so it has to come before the clock is
  // advanced.
  ResetViewFrameTime(0);
  clock.AdvanceMilliseconds(40);
  MeasureViewFrameTime(0);
  SetPlaybackMode(1);
  UpdateSceneFrame();
  EXPECT_DOUBLE_EQ(GetLipClock(), 0.04);
  // The clock is a local variable, so the global pointer to it must be withdrawn before the test
  // returns.
  os::SetClockForTesting(nullptr);
}

// The program installs the catalogue when its preview device starts; until
// then a stored "FPS" shows nothing, and a line left over is taken away.
TEST_F(SceneFrameTest, TheFrameRateStaysHiddenWhileTheCatalogueIsNotInstalled) {
  SetFpsDisplay(1);
  // Puts a line in place first, so the test shows that the frame removes it and does not merely
  // refrain from writing one.
  SetDebugLine(5, 0, 0, 1, 1, "stale", 0);
  UpdateSceneFrame();
  EXPECT_EQ(FpsLine(), "");
}

TEST_F(SceneFrameTest, TheFrameRateLineStandsAt50By10InWhiteWithTheFramesCounted) {
  os::TestClock clock;
  os::SetClockForTesting(&clock);
  ResetFrameMeasures();
  UpdateSceneFrame();
  UpdateSceneFrame();
  // The frames run from 20 to 580 ms. The last four come after 500 ms, fall into the next counting
  // interval and leave the result alone.
  for (int i = 0; i < 29; ++i) {
    clock.AdvanceMilliseconds(20);
    UpdateSceneFrame();
  }
  // Called directly, because UpdateSceneFrame keeps the line hidden without a catalogue. 27 frames
  // in half a second make 54.
  DrawFpsOverlay();
  // 27 frames in the first 500 ms, shown or not: the two at its start and
  // 25 more.
  EXPECT_EQ(FpsLine(), "FPS 54");
  const DebugLine* line = GetDebugLine(5);
  EXPECT_EQ(line->left, 50);
  EXPECT_EQ(line->top, 10);
  EXPECT_EQ(line->right - line->left, 180);
  EXPECT_EQ(line->bottom - line->top, 20);
  EXPECT_EQ(line->colour, 0xFFFFFFFFu);
  os::SetClockForTesting(nullptr);
  ResetFrameMeasures();
}

// The weather scales its steps by the measured frame rate, which counts every
// preview frame whether or not the rate is shown: at 52 frames a second (26
// in the first 500 ms) snow falls 0.05 x 60 / 53 a frame, not its capped 0.3.
TEST_F(SceneFrameTest, TheFramesAreCountedForTheWeatherAlsoWhileTheRateIsNotShown) {
  os::TestClock clock;
  os::SetClockForTesting(&clock);
  ResetFrameMeasures();
  SetFpsDisplay(0);
  ASSERT_TRUE(StartWeatherPreset(2));  // snow
  MarkWeatherReady();
  SetWeatherEnabled(1);
  // The first frame, at 20 ms, opens the counting interval, and the one at 520 ms is the 26th,
  // which gives 26 / 0.5 = 52.
  for (int i = 0; i < 30; ++i) {
    clock.AdvanceMilliseconds(20);
    UpdateSceneFrame();
  }
  EXPECT_EQ(FpsLine(), "");
  EXPECT_DOUBLE_EQ(GetMeasuredFps(0), 52.0);
  // The weather works with one more than the measured rate, 53 and not 52, so the step is 0.05 *
  // 60 / 53, about 0.057.
  EXPECT_DOUBLE_EQ(WeatherEmitter().Current().step, WeatherStepSize(kWeatherSnow, 53.0, 30.0));
  EXPECT_LT(WeatherEmitter().Current().step, 0.3);
  os::SetClockForTesting(nullptr);
  ResetFrameMeasures();
}

TEST_F(SceneFrameTest, WeatherParticlesMoveOnlyWhenReadyAndSwitchedOn) {
  ASSERT_TRUE(StartWeatherPreset(2));  // snow
  const int count = WeatherEmitter().Current().count;
  const std::vector<float> start = ParticlePositions(count);
  SetWeatherEnabled(1);
  // Enabled but not ready here, ready but not enabled further down: neither condition is enough by
  // itself.
  UpdateSceneFrame();
  EXPECT_EQ(ParticlePositions(count), start) << "not ready yet";
  MarkWeatherReady();
  UpdateSceneFrame();
  const std::vector<float> moved = ParticlePositions(count);
  EXPECT_NE(moved, start);
  SetWeatherEnabled(0);
  UpdateSceneFrame();
  EXPECT_EQ(ParticlePositions(count), moved) << "switched off";
}

TEST_F(SceneFrameTest, MotionOffsetsAndFlagsAreKeptPerCharacter) {
  SetCharacterCogOffset(1, {1, 2, 3});
  SetCharacterMoveOffset(1, {4, 5, 6});
  SetCharacterMoveOffset(2, {7, 8, 9});
  SetCharacterMotionFlag(2, 1);
  EXPECT_EQ(GetCharacterCogOffset(1).y, 2.0f);
  EXPECT_EQ(GetCharacterMoveOffset(2).z, 9.0f);
  // Each reset clears its own kind of offset for the characters and leaves the other kind and the
  // motion flags alone.
  ResetCogOffsets();
  EXPECT_EQ(GetCharacterCogOffset(1).y, 0.0f);
  EXPECT_EQ(GetCharacterMoveOffset(1).x, 4.0f) << "move offsets reset on their own";
  ResetMoveOffsets();
  EXPECT_EQ(GetCharacterMoveOffset(2).z, 0.0f);
  EXPECT_EQ(GetCharacterMotionFlag(2), 1);
  // There is no character 3, so the write is dropped and the getter answers with zeros.
  SetCharacterCogOffset(3, {1, 1, 1});
  EXPECT_EQ(GetCharacterCogOffset(3).x, 0.0f);

  host.previewFocused = true;
  EXPECT_TRUE(IsPreviewFocused());
}

}  // namespace
}  // namespace korvel
