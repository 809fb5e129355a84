// The stage page headless: which stage row a time of day reads, the gradual
// weather change against a recording engine, the background colour, the
// strip's scroll range and hit test, and a stage change with the
// re-pointing of effect and camera items as one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/package/package_list.h"
#include "engine/scene/weather.h"
#include "korvel/tabs/stage/engine_stage_port.h"
#include "korvel/tabs/stage/stage_page.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

// A stage row whose values tell the row and the time of day apart: every
// value of time t of row `tag` is tag x 100 + t x 10 + (its place).
StageRecord Stage(int number, int cameraSet, int tag) {
  // Starts from zeros, so the bytes not written below are the same in every row.
  StageRecord r{};
  r.number = number;
  r.cameraSet = cameraSet;
  // Writes by byte offset, which ties these rows to the record's layout: a field that moves must
  // move here too. Copying the bytes avoids writing through a float pointer into the record.
  auto put = [&r](std::size_t offset, float v) {
    std::memcpy(reinterpret_cast<unsigned char*>(&r) + offset, &v, sizeof v);
  };
  // The two lights take bytes 8 to 79, 24 for each time of day. Three groups of two floats follow
  // from 80, 104 and 128, with 8 bytes for each time. Row 3 by day thus holds 301 and 302 in its
  // lights, then 303 and 304, 305 and 306, 307 and 308.
  for (int t = 0; t < kTimesOfDay; ++t) {
    const float base = static_cast<float>(tag * 100 + t * 10);
    for (int i = 0; i < 3; ++i) {
      put(8 + 24 * t + 4 * i, base + 1);
      put(20 + 24 * t + 4 * i, base + 2);
    }
    for (int g = 0; g < 2; ++g) {
      put(80 + 8 * t + 4 * g, base + 3 + g);
      put(104 + 8 * t + 4 * g, base + 5 + g);
      put(128 + 8 * t + 4 * g, base + 7 + g);
    }
  }
  std::snprintf(r.name, sizeof r.name, "stage %d", number);
  return r;
}

// Keeps the last lights and shadow values and logs the weather calls in order. It also follows
// which weather is drawn and which is being prepared, so that a wrong sequence fails inside the
// port, whichever test caused it. The methods with empty bodies leave no trace in the log.
struct RecordingStageEngine : StageEnginePort {
  void SetDirectionalLight(int light, const d3dx::Vector3& d) override { lights[light] = d; }
  void SetShadowParams(const StageShadowParams& p) override { shadow = p; }
  void StartWeather(int w) override {
    calls.push_back("start " + std::to_string(w));
    shown = w;
  }
  void BeginWeatherChange(int w) override {
    calls.push_back("begin " + std::to_string(w));
    // The next set must never be the one drawn.
    EXPECT_NE(w, shown) << "a change re-made the set that is drawn";
    next = w;
  }
  void SetParticleCount(int n) override { counts.push_back(n); }
  void SetBlendRatio(float) override {}
  void SetSpawnAllNext(int on) override { spawnAll = on; }
  // Weather 0 may be finished without a matching begin; any other must be the one begun last.
  // Resetting the pending weather makes a second finish of the same nonzero weather fail.
  void FinishWeatherChange(int w) override {
    calls.push_back("finish " + std::to_string(w));
    EXPECT_TRUE(w == 0 || w == next) << "finished a change that was not begun";
    shown = w;
    next = -1;
  }
  void MarkWeatherReady() override {}
  void SetWeatherEnabled(int) override {}
  void SetWeatherLighting(int time) override { calls.push_back("mood " + std::to_string(time)); }
  void BlendWeatherLighting(int, int, float) override {}

  d3dx::Vector3 lights[2];
  StageShadowParams shadow;
  std::vector<std::string> calls;
  std::vector<int> counts;
  // spawnAll stays at -1 until it is first set, weather 0 counts as drawn from the start, and -1
  // in next means that no change is pending.
  int spawnAll = -1, shown = 0, next = -1;
};

class StageEnvironmentTest : public ::testing::Test {
 protected:
  StageEnvironmentTest() {
    // Two rows share stage number 2 and differ only in their tag, so the values show which of them
    // was read.
    m_catalog.stages = {Stage(1, 0, 1), Stage(2, 1, 2), Stage(2, 1, 3), Stage(3, 2, 4)};
    m_project.SetStageNo(2);
  }
  testsupport::TempHome m_home;  // the settings and backups the project writes
  ContentCatalog m_catalog;
  timeline::CEditData m_project;
  RecordingStageEngine m_engine;
  // Refers to the engine, the catalogue and the project, so it has to be declared after them.
  StageEnvironment m_env{m_engine, &m_catalog, &m_project};
};

// Rows A (stage 1), B and C (both stage 2), D (stage 3): the day reads the
// stage's last row, the evening and the night read row 0 whatever the stage.
TEST_F(StageEnvironmentTest, TheDayReadsTheStagesLastRowAndTheEveningAndTheNightReadRowZero) {
  // The expected values come from the row's tag and the time. Stage 2 by day reads the row tagged
  // 3, which gives 301 for the first light, 304 for wadj[1] and 307 for the first distance. At
  // time 1 it reads the row tagged 1: 111, 114 and 117.
  struct Case {
    int stage, time;
    float light0, wadjCharacters, distanceStage;
  };
  const Case cases[] = {
      {2, 0, 301, 304, 307}, {2, 1, 111, 114, 117}, {2, 2, 121, 124, 127},  // C by day, A after it
      {3, 0, 401, 404, 407}, {3, 1, 111, 114, 117}, {3, 2, 121, 124, 127},  // D by day, A after it
      {1, 0, 101, 104, 107}, {1, 2, 121, 124, 127},                          // A, the first row
      {7, 0, 101, 104, 107}, {7, 1, 111, 114, 117},                          // no row 7: A
  };
  for (const Case& c : cases) {
    m_project.SetStageNo(c.stage);
    m_env.ApplyTimeAndWeather(c.time, 0);
    EXPECT_FLOAT_EQ(m_engine.lights[0].x, c.light0) << "stage " << c.stage << " time " << c.time;
    EXPECT_FLOAT_EQ(m_engine.lights[1].z, c.light0 + 1);
    EXPECT_FLOAT_EQ(m_engine.shadow.wadj[1], c.wadjCharacters);
    EXPECT_FLOAT_EQ(m_engine.shadow.targetDistance[0], c.distanceStage);
    // Applied at once, both distances are equal. During a gradual change they differ.
    EXPECT_FLOAT_EQ(m_engine.shadow.rendererDistance[0], c.distanceStage);
    EXPECT_EQ(m_project.GetTimeOfDay(), c.time);
  }
}

// The sample stages 0, 1, 2 and the custom stage 999 are rows 0 to 3, one
// row each: each day lights its own stage, every evening and night the
// first stage's.
TEST(SampleStageRows, EachSampleStageIsLitByItsOwnRowByDayAndByRowZeroInTheEveningAndAtNight) {
  testsupport::TempHome home;
  testsupport::ScopedAppFolder app{testsupport::SampleDataPath().parent_path()};
  testsupport::MessageBoxScript boxes;
  ASSERT_EQ(MountPackageFiles(FindPackageCandidateFiles()), S_OK);
  ContentCatalog catalog;
  LoadContentCatalog(catalog);
  // The packages can go here because the loop below works on the rows already held in the
  // catalogue.
  UnmountPackages();
  ASSERT_EQ(catalog.stages.size(), 4u);
  timeline::CEditData project;
  RecordingStageEngine engine;
  StageEnvironment env{engine, &catalog, &project};
  const int stages[] = {0, 1, 2, 999};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(catalog.stages[i].number, stages[i]);
    for (int time = 0; time < kTimesOfDay; ++time) {
      // By day each stage has its own row. At the other two times the row is the first one,
      // whichever stage is set.
      const std::size_t row = time == 0 ? i : 0;
      SCOPED_TRACE("stage " + std::to_string(stages[i]) + " time " + std::to_string(time));
      EXPECT_EQ(StageRowFor(catalog, stages[i], time), &catalog.stages[row]);
      project.SetStageNo(stages[i]);
      env.ApplyTimeAndWeather(time, 0);
      // The expected values are read from the row picked above, so the test does not depend on the
      // numbers in the sample data.
      const StageTimeValues want = StageValuesAt(catalog.stages[row], time);
      EXPECT_FLOAT_EQ(engine.lights[0].x, want.light0.x);
      EXPECT_FLOAT_EQ(engine.lights[1].y, want.light1.y);
      EXPECT_FLOAT_EQ(engine.shadow.targetDistance[1], want.distance[1]);
    }
  }
  // The square's own evening light is not the one it gets.
  EXPECT_NE(StageValuesAt(catalog.stages[1], 1).light0.x, StageValuesAt(catalog.stages[0], 1).light0.x);
}

TEST(StageWeatherBlend, TheParticleCountFollowsTheTableOfWeathers) {
  // The count runs straight from the old weather's full count to the new one's: 0 for weather 0,
  // 1024 for weather 1, and 512 for weathers 2, 3 and 4. From 1 to 2 at half way that is 768, and
  // 0 to 4 at 0.7 gives 358.4, cut to 358. A result of -1 means that there is no count to set, as
  // between 2 and 3, which have the same one.
  struct Case {
    int from, to;
    float u;
    int count;
  };
  const Case cases[] = {
      {0, 1, 0.25f, 256}, {0, 1, 1.0f, 1024}, {0, 2, 0.5f, 256},  {0, 4, 0.7f, 358},
      {1, 0, 0.25f, 768}, {1, 2, 0.5f, 768},  {1, 3, 1.0f, 512},  {2, 1, 0.5f, 768},
      {3, 0, 0.25f, 384}, {2, 3, 0.5f, -1},   {4, 6, 0.9f, -1},   {2, 2, 0.5f, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlendParticleCount(c.from, c.to, c.u), c.count) << c.from << " -> " << c.to << " at " << c.u;
}

TEST_F(StageEnvironmentTest, AGradualChangeSpawnsIntoTheNewWeatherFromItsThresholdAndCompletesOnlyAtOne) {
  // Coming from weather 2, the spawn flag is on at 0.5; from weather 3 it is still off at 0.5 and
  // on at 0.7. From 1 to 0 and from 4 it stays off at the ratios tried. A finished change puts it
  // back to 0, and a ratio above 1, such as 1.3, finishes like 1.
  struct Case {
    int from;
    float u;
    int spawnAll;  // -1: not asked at this ratio
    bool done;
  };
  const Case cases[] = {
      {2, 0.25f, 0, false}, {2, 0.5f, 1, false}, {3, 0.5f, 0, false}, {3, 0.7f, 1, false},
      {1, 0.7f, 0, false},  {4, 0.9f, 0, false}, {1, 1.0f, 0, true},  {2, 1.3f, 0, true},
  };
  for (const Case& c : cases) {
    m_project.SetStageNo(2);
    // The project and the engine live through all the cases, so each case first sets the day and
    // its old weather directly.
    m_env.ApplyTimeAndWeather(0, c.from);
    // Weather 1 changes to 0, since a change from 1 to 1 would not be one.
    const int to = c.from == 1 ? 0 : 1;
    m_env.BeginTimeWeatherChange(to);
    m_env.BlendTimeAndWeather(2, to, c.u);
    EXPECT_EQ(m_engine.spawnAll, c.spawnAll) << "from " << c.from << " at " << c.u;
    // The project keeps the old weather and time of day until the change is complete; a ratio
    // below 1 alters only what the engine shows.
    EXPECT_EQ(m_project.GetWeather(), c.done ? to : c.from);
    EXPECT_EQ(m_project.GetTimeOfDay(), c.done ? 2 : 0);
    if (c.done) {
      // The lighting for the new time of day is set last, after the weather change is finished.
      EXPECT_EQ(m_engine.calls.back(), "mood 2");
      // Both lights end on the night's directions, from row 0.
      EXPECT_FLOAT_EQ(m_engine.lights[0].y, 121);
      EXPECT_FLOAT_EQ(m_engine.lights[1].y, 122);
    }
  }
}

TEST_F(StageEnvironmentTest, TheRendererDistanceFollowsTheSquareOfTheRatio) {
  m_env.ApplyTimeAndWeather(0, 0);  // stage 2's day, row C: distances 307 / 308
  // The weather stays at 0 and only the time changes. The recording engine rejects a begin for the
  // weather it draws, so none may reach it here.
  m_env.BeginTimeWeatherChange(0);
  // The ratios stop short of 1, because completing the change would store the night in the project
  // and the next blend would no longer start from the day.
  for (float u : {0.0f, 0.25f, 0.5f, 0.7f}) {
    m_env.BlendTimeAndWeather(2, 0, u);  // the night, row A: 127 / 128
    // At 0.5 the target distance is 307 - 90 = 217. The renderer's second distance has moved only
    // a quarter of the way, to 308 - 45 = 263.
    EXPECT_FLOAT_EQ(m_engine.shadow.targetDistance[0], 307 - 180 * u);
    EXPECT_NEAR(m_engine.shadow.rendererDistance[1], 308 - 180 * u * u, 1e-3);
    EXPECT_FLOAT_EQ(m_engine.shadow.wadj[0], 303 - 180 * u);
  }
}

TEST_F(StageEnvironmentTest, TwoGradualChangesInARowEachBuildTheirNextSetAfterTheLastOneFinished) {
  m_env.ApplyTimeAndWeather(0, 0);
  // Drops the start call of the line above, so the log holds the two gradual changes alone.
  m_engine.calls.clear();
  for (int to : {1, 2}) {
    m_env.BeginTimeWeatherChange(to);
    for (float u : {0.5f, 1.0f}) m_env.BlendTimeAndWeather(0, to, u);
  }
  // The second change begins only after the first has finished. By then weather 1 is the one
  // drawn, so weather 2 is prepared beside it.
  const std::vector<std::string> expected = {"begin 1", "finish 1", "mood 0", "begin 2", "finish 2", "mood 0"};
  EXPECT_EQ(m_engine.calls, expected);
  // Rain to snow goes down from 1024 towards 512 particles.
  EXPECT_EQ(m_engine.counts, (std::vector<int>{512, 1024, 768, 512}));
  EXPECT_EQ(m_project.GetWeather(), 2);
}

TEST_F(StageEnvironmentTest, OnTheEngineAGradualClearThinsTheRainOutAndEndsWithNoParticlesAndNoChangePending) {
  // Uses the real port in place of the recording one, so the results are read from the engine's
  // own weather emitter.
  EngineStagePort engine;
  StageEnvironment env(engine, &m_catalog, &m_project);
  env.ApplyTimeAndWeather(0, 1);
  ASSERT_EQ(WeatherEmitter().Current().count, 1024);
  env.BeginTimeWeatherChange(0);
  // Half way to clear weather, half of the 1024 particles are left.
  env.BlendTimeAndWeather(0, 0, 0.5f);
  EXPECT_EQ(WeatherEmitter().Current().count, 512);
  env.BlendTimeAndWeather(0, 0, 1.0f);
  // No particles alone would not be enough: the kind must be 0 as well and the pending change
  // closed.
  EXPECT_EQ(WeatherEmitter().Current().count, 0);
  EXPECT_EQ(WeatherEmitter().Current().kind, 0);
  EXPECT_FALSE(WeatherEmitter().ChangePending());
  EXPECT_EQ(m_project.GetWeather(), 0);
}

TEST(StageBackground, OnlyTheCustomStageShowsItsColourSplitFromTheColorRef) {
  EXPECT_EQ(StageBackground(kCustomStage, kDefaultStageColor), (Rgb{0, 0, 255}));
  // The colour passed in is white, yet an ordinary stage shows black.
  EXPECT_EQ(StageBackground(5, 0x00FFFFFF), (Rgb{0, 0, 0}));
  // A COLORREF keeps red in its lowest byte, so 0x00123456 has red 0x56, green 0x34 and blue 0x12.
  EXPECT_EQ(SplitColorRef(0x00123456), (Rgb{0x56, 0x34, 0x12}));
}

TEST(StageStrip, OneScrollRangeForEveryCountAndWidthAndNoCellInTheGaps) {
  struct Range {
    int count, width, maximum;
  };
  const Range ranges[] = {{0, 300, 0}, {1, 100, 80}, {1, 400, 0}, {10, 400, 1490}, {3, 560, 0}};
  // Cells are 180 wide and 190 apart with no gap after the last, so ten take 1890 and a width of
  // 400 leaves 1490 to scroll. Three cells fill 560 exactly. A negative remainder becomes 0.
  for (const Range& r : ranges) EXPECT_EQ(StageStripMaximum(r.count, r.width), r.maximum) << r.count << "/" << r.width;
  EXPECT_EQ(ClampStageStripOffset(-30, 10, 400), 0);
  EXPECT_EQ(ClampStageStripOffset(5000, 10, 400), 1490);

  struct Hit {
    int offset, x, y, cell;
  };
  // x 185 lies in the gap from 180 to 190. With an offset of 190, x 10 is 200 in the strip and
  // hits cell 1. Near the top and bottom of the 100 high strip, at y 1 and 99, there is no cell,
  // and x 580 is past the third one.
  const Hit hits[] = {{0, 90, 50, 0},   {0, 185, 50, -1}, {0, 200, 50, 1}, {190, 10, 50, 1},
                      {0, 90, 1, -1},   {0, 90, 99, -1},  {0, 580, 50, -1}};
  for (const Hit& h : hits) EXPECT_EQ(StageCellAt(3, h.offset, 100, h.x, h.y), h.cell) << h.offset << "," << h.x;
}

// A stage change through the page with the real history.
class StageChangeTest : public ::testing::Test {
 protected:
  StageChangeTest() {
    // Stage n owns camera set n; the custom stage shares set 0.
    m_catalog.stages = {Stage(1, 1, 1), Stage(2, 2, 2), Stage(kCustomStage, 0, 3)};
    auto effect = [](int number, const char* name) {
      EffectRecord e{};
      e.number = number;
      std::snprintf(e.name, sizeof e.name, "%s", name);
      return e;
    };
    // Counterparts are found by name. Going from stage 1 to stage 2 turns st02 into st03, so
    // effect 5 pairs with 6, while effect 7 has no st03 partner.
    m_catalog.effects = {effect(5, "st02_ring"), effect(6, "st03_ring"), effect(7, "st02_only")};
    struct CameraRecord c{};
    c.block.number = 40;
    std::snprintf(c.name, sizeof c.name, "St02_long");
    m_catalog.cameras.push_back(c);
    c.block.number = 41;
    std::snprintf(c.name, sizeof c.name, "St03_long");
    m_catalog.cameras.push_back(c);

    m_project.SetTimelineModel(&m_model);
    m_project.SetStageNo(1);
    // Called once the model and the stage number are in place, so the recorder starts from the
    // finished setup.
    m_recorder.OnProjectReplaced(0);
    m_page.SetCatalog(&m_catalog);
    m_page.SetProject(&m_project);
    m_page.SetModel(&m_model);
    m_page.SetHistory(&m_recorder);
  }
  timeline::CCusCtrlTimeline& Row(int panel) { return *m_model.GetTimelinePanel(panel)->GetLine(0); }
  // Gives the content numbers of a panel's first row in item order, so one comparison covers both
  // which items there are and their order.
  std::vector<int> Contents(int panel) {
    std::vector<int> ids;
    for (int i = 0; i < Row(panel).GetItemCount(); ++i) ids.push_back(Row(panel).TimelineItemAt(i)->m_ContentId);
    return ids;
  }
  // Each row gets one item with a counterpart in stage 2 and one without: effect 7 has no partner,
  // and camera 10002 is a custom one. The items run from 0 to 120 and from 200 to 320, so they do
  // not overlap. The recorder is told afterwards, so that placing them is not part of the step
  // under test.
  void PutItems() {
    Row(timeline::panel::kEffect).CreateItemForContent(timeline::kKindEffect, 5, 0, 120);
    Row(timeline::panel::kEffect).CreateItemForContent(timeline::kKindEffect, 7, 200, 120);
    Row(timeline::panel::kCamera).CreateItemForContent(timeline::kKindCamera, 40, 0, 120);
    Row(timeline::panel::kCamera).CreateItemForContent(timeline::kKindCamera, 10002, 200, 120);
    m_recorder.OnProjectReplaced(0);
  }

  testsupport::TempHome m_home;  // the settings and backups the project writes
  ContentCatalog m_catalog;
  timeline::CEditData m_project;
  timeline::TimelineEditRecorder m_recorder{m_project};
  timeline::TimeBase m_time;
  fixtures::CatalogRowHost m_host{&m_catalog};
  timeline::TimelineModel m_model{m_time, m_host, {}};
  RecordingStageEngine m_engine;
  StageEnvironment m_env{m_engine, &m_catalog, &m_project};
  int m_questions = 0, m_stripResets = 0, m_fixedCameraResets = 0;
  bool m_answer = true;
  std::vector<int> m_loaded;
  std::vector<Rgb> m_backgrounds;
  // Declared last because its callbacks write to the counters and lists above.
  StagePage m_page{m_env,
                   [this] {
                     StagePagePorts p;
                     // The answer is read when the question is asked, so a test can change it
                     // between two calls.
                     p.confirmStageChange = [this] { ++m_questions; return m_answer; };
                     p.loadStage = [this](int stage) { m_loaded.push_back(stage); };
                     p.resetContentStrips = [this] { ++m_stripResets; };
                     p.resetFixedCamera = [this] { ++m_fixedCameraResets; };
                     p.setBackgroundColor = [this](const Rgb& c) { m_backgrounds.push_back(c); };
                     return p;
                   }()};
};

TEST_F(StageChangeTest, WithoutItemsNothingIsAskedAndTheCustomStageShowsBlue) {
  // The argument is a cell of the strip, not a stage number: cell 2 holds the custom stage.
  m_page.OnApplyStage(2);
  EXPECT_EQ(m_questions, 0);
  EXPECT_EQ(m_project.GetStageNo(), kCustomStage);
  EXPECT_EQ(m_loaded, (std::vector<int>{kCustomStage}));
  EXPECT_EQ(m_backgrounds.back(), (Rgb{0, 0, 255}));
  EXPECT_EQ(m_project.GetBackColor(), static_cast<int>(kDefaultStageColor)) << "the project keeps the blue shown";
  EXPECT_TRUE(m_page.IsBackColorEnabled());
  // The set kept is that of the stage being left, not of the one chosen.
  EXPECT_EQ(m_project.GetPrevStageCameraSet(), 1) << "stage 1's set";
  EXPECT_EQ(m_stripResets, 1);

  m_page.OnApplyStage(1);
  EXPECT_EQ(m_backgrounds.back(), (Rgb{0, 0, 0})) << "a real stage shows black";
  m_page.OnApplyStage(7);
  EXPECT_EQ(m_project.GetStageNo(), 2) << "a cell past the table changes nothing";
  // Three calls give three resets, so the strips go back even for the cell that does not exist.
  EXPECT_EQ(m_stripResets, 3);
}

TEST_F(StageChangeTest, NoKeepsStageAndItemsYesRepointsThemAsOneStepThatUndoGivesBack) {
  PutItems();
  m_answer = false;
  m_page.OnApplyStage(1);
  EXPECT_EQ(m_questions, 1);
  EXPECT_EQ(m_project.GetStageNo(), 1);
  EXPECT_EQ(Contents(timeline::panel::kEffect), (std::vector<int>{5, 7}));
  EXPECT_EQ(m_stripResets, 1) << "the strips go back even after No";
  EXPECT_TRUE(m_loaded.empty());

  m_answer = true;
  // Counted just before the change, so the check below proves that the stage and all its
  // re-pointed items make a single record.
  const int steps = m_project.History().GetRecordCount();
  m_page.OnApplyStage(1);
  EXPECT_EQ(m_project.GetStageNo(), 2);
  // Effect 7 keeps its number and its place; it is flagged as missing and not removed.
  EXPECT_EQ(Contents(timeline::panel::kEffect), (std::vector<int>{6, 7}));
  EXPECT_EQ(Contents(timeline::panel::kCamera), (std::vector<int>{41, 10002})) << "custom cameras stay";
  EXPECT_NE(Row(timeline::panel::kEffect).TimelineItemAt(1)->m_Flags & timeline::item_flags::kContentMissing, 0u)
      << "stage 2 has no counterpart of effect 7";
  EXPECT_EQ(Row(timeline::panel::kEffect).TimelineItemAt(0)->m_Flags & timeline::item_flags::kContentMissing, 0u);
  EXPECT_EQ(m_fixedCameraResets, 0);
  EXPECT_EQ(m_project.History().GetRecordCount(), steps + 1);

  // One undo brings back the stage number and both rows together, and one redo applies them again.
  m_recorder.UndoTimeline(0);
  EXPECT_EQ(m_project.GetStageNo(), 1);
  EXPECT_EQ(Contents(timeline::panel::kEffect), (std::vector<int>{5, 7}));
  EXPECT_EQ(Contents(timeline::panel::kCamera), (std::vector<int>{40, 10002}));
  m_recorder.RedoTimeline(0);
  EXPECT_EQ(m_project.GetStageNo(), 2);
  EXPECT_EQ(Contents(timeline::panel::kCamera), (std::vector<int>{41, 10002}));
}

TEST_F(StageChangeTest, TheColourAndThePresetsAreStepsAndAnEventOnlyWeatherLeavesTheComboAlone) {
  m_page.OnApplyStage(2);
  m_page.OnChangeBackColor(0x00123456);
  EXPECT_EQ(m_backgrounds.back(), (Rgb{0x56, 0x34, 0x12}));
  EXPECT_EQ(m_project.GetBackColor(), 0x00123456);
  // Presets run through the three times of day for each weather, so 7 = 2 x 3 + 1 is weather 2 at
  // time 1.
  m_page.OnPresetChanged(7);  // snow, evening
  EXPECT_EQ(m_project.GetWeather(), 2);
  EXPECT_EQ(m_project.GetTimeOfDay(), 1);
  EXPECT_EQ(m_page.LastPreset(), 7);
  // Weather 5 has no preset, so the last one stays at 7. The call adds no step either: the three
  // records are the stage, the colour and the preset.
  m_page.ApplyTimeAndWeather(0, 5, true);
  EXPECT_EQ(m_page.LastPreset(), 7);
  EXPECT_EQ(m_project.History().GetRecordCount(), 3);

  // Takes back the preset, the newest step; the second undo takes back the colour.
  m_recorder.UndoTimeline(0);
  EXPECT_EQ(m_project.GetWeather(), 0);
  m_recorder.UndoTimeline(0);
  EXPECT_EQ(m_project.GetBackColor(), static_cast<int>(kDefaultStageColor));
  // The chosen colour and the last preset belong to the page, so they need a reset of their own
  // for a new project.
  m_page.ResetForNewProject();
  EXPECT_EQ(m_page.ChosenColor(), kDefaultStageColor);
  EXPECT_EQ(m_page.LastPreset(), 0);
}

}  // namespace
}  // namespace korvel::tabs
