#include "korvel/scene/scene_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/character/character_slots.h"
#include "engine/graphics/engine_state.h"
#include "engine/model/view_frame_timer.h"
#include "engine/util/frame_measures.h"
#include "fake_scene_host.h"
#include "korvel/scene/engine_scene_calls.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_state.h"
#include "platform/os/clock.h"

namespace korvel {
namespace {

// What the engine was asked through the scene calls.
struct EngineLog {
  std::vector<std::string> lines;
  int hidden = 0;
  int weather = 0;
};
EngineLog g_log;

class SceneFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    g_log = {};
    EngineSceneCalls calls;
    calls.setDebugTextLine = [](int line, int x, int y, int w, int h, const char* text, uint32_t colour) {
      g_log.lines.push_back(std::to_string(line) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                            std::to_string(w) + "x" + std::to_string(h) + " " + text + " " +
                            std::to_string(colour));
    };
    calls.hideDebugTextLine = [](int line) { g_log.hidden += line == 5 ? 1 : 100; };
    calls.updateWeather = [] { ++g_log.weather; };
    SetEngineSceneCalls(calls);
    SetFixedTimeStep(0.25);
  }
  void TearDown() override {
    Reset();
    SetEngineSceneCalls({});
    SetFixedTimeStep(0.0);
  }
  static void Reset() {
    ResetSceneState();
    ResetRenderState();
    ResetEngineStateTables();
    ResetExpressionBlends();
    ResetMorphBlends();
    ClearCharacterSlots();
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
  EXPECT_EQ(GetLipClock(), 5.0);
  host.position = 30;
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
  ResetViewFrameTime(0);
  clock.AdvanceMilliseconds(40);
  MeasureViewFrameTime(0);
  SetPlaybackMode(1);
  UpdateSceneFrame();
  EXPECT_DOUBLE_EQ(GetLipClock(), 0.04);
  os::SetClockForTesting(nullptr);
}

TEST_F(SceneFrameTest, TheFrameRateShowsOnlyOnceTheCatalogueIsInstalledAndTheDisplayIsOn) {
  os::TestClock clock;
  os::SetClockForTesting(&clock);
  ResetFrameMeasures();
  SetFpsDisplay(1);
  UpdateSceneFrame();
  EXPECT_TRUE(g_log.lines.empty());
  EXPECT_EQ(g_log.hidden, 1);

  SetCatalogInstalled(1);
  UpdateSceneFrame();
  for (int i = 0; i < 29; ++i) {
    clock.AdvanceMilliseconds(20);
    UpdateSceneFrame();
  }
  ASSERT_EQ(g_log.lines.size(), 30u);
  EXPECT_EQ(g_log.lines.front(), "5 50,10 180x20 FPS 0 4294967295");
  // 26 frames in the first 500 ms.
  EXPECT_EQ(g_log.lines.back(), "5 50,10 180x20 FPS 52 4294967295");

  SetFpsDisplay(0);
  UpdateSceneFrame();
  EXPECT_EQ(g_log.hidden, 2);
  os::SetClockForTesting(nullptr);
  ResetFrameMeasures();
}

TEST_F(SceneFrameTest, WeatherParticlesMoveOnlyWhenReadyAndSwitchedOn) {
  SetWeatherEnabled(1);
  UpdateSceneFrame();
  EXPECT_EQ(g_log.weather, 0);
  MarkWeatherReady();
  UpdateSceneFrame();
  EXPECT_EQ(g_log.weather, 1);
  SetWeatherEnabled(0);
  UpdateSceneFrame();
  EXPECT_EQ(g_log.weather, 1);
  SetEngineSceneCalls({});  // without the engine calls nothing breaks
  SetWeatherEnabled(1);
  SetCatalogInstalled(1);
  SetFpsDisplay(1);
  UpdateSceneFrame();
}

TEST_F(SceneFrameTest, MotionOffsetsAndFlagsAreKeptPerCharacter) {
  SetCharacterCogOffset(1, {1, 2, 3});
  SetCharacterMoveOffset(1, {4, 5, 6});
  SetCharacterMoveOffset(2, {7, 8, 9});
  SetCharacterMotionFlag(2, 1);
  EXPECT_EQ(GetCharacterCogOffset(1).y, 2.0f);
  EXPECT_EQ(GetCharacterMoveOffset(2).z, 9.0f);
  ResetCogOffsets();
  EXPECT_EQ(GetCharacterCogOffset(1).y, 0.0f);
  EXPECT_EQ(GetCharacterMoveOffset(1).x, 4.0f) << "move offsets reset on their own";
  ResetMoveOffsets();
  EXPECT_EQ(GetCharacterMoveOffset(2).z, 0.0f);
  EXPECT_EQ(GetCharacterMotionFlag(2), 1);
  SetCharacterCogOffset(3, {1, 1, 1});
  EXPECT_EQ(GetCharacterCogOffset(3).x, 0.0f);

  SetGuiRefreshPeriod(0);
  EXPECT_EQ(GetGuiRefreshPeriod(), 1) << "playback divides by it";
  SetGuiRefreshPeriod(12);
  EXPECT_EQ(GetGuiRefreshPeriod(), 12);
  host.previewFocused = true;
  EXPECT_TRUE(IsPreviewFocused());
}

TEST_F(SceneFrameTest, ReleasingTheSceneFreesWhatTheCatalogueAndLipSyncHold) {
  ReleaseSceneResources();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"free motion paths", "free voice"}));
}

}  // namespace
}  // namespace korvel
