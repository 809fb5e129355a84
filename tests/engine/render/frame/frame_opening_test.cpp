// The frame renderer's bookkeeping, without a device: the draw table and
// instance groups, the pose pass, and the physics jobs across frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/frame_steps.h"
#include "engine/util/job_pile.h"
#include "engine/graphics/renderer_state.h"
#include "tests/engine/render/frame/scripted_scene.h"

namespace {

using frametest::ScriptedScene;

constexpr int32_t kNoGaze[3] = {0, 0, 0};

uint32_t Frame(int first = 0, int end = 255) { return RenderFrame(FrameOutput{}, 0, first, end, -1, kNoGaze); }

class FrameOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRendererState();
    ResetEngineStateTables();
    AntiAliasFactorX = AntiAliasFactorY = 1;
  }
  void TearDown() override { ResetRendererState(); }
  ScriptedScene m_scene;
};

TEST_F(FrameOpeningTest, owners_outside_their_kind_range_get_no_entry_and_the_lowest_slot_leads_its_group) {
  m_scene.Add(3, 0, 20);  // character owner 20: beyond 0..19
  m_scene.Add(4, 1, 10);  // effect owner 10: beyond 0..9
  m_scene.Add(5, 1, 9);
  m_scene.Add(7, 0, 1);
  m_scene.Add(8, 3, 0);
  m_scene.Add(9, 0, 1);   // same kind and owner as slot 7
  m_scene.Add(10, 2, 1);  // stage owner 1: only owner 0 has an entry
  m_scene.Add(11, 4, 19);
  m_scene.Add(12, 9, 0);  // no such kind
  m_scene.Add(13, 2, 0);
  m_scene.Add(14, 5, 3);
  DrawTable table;
  BuildDrawTable(table, 0, 255);
  int present = 0;
  for (int32_t e : table) present += e >= 0;
  EXPECT_EQ(present, 6);
  EXPECT_EQ(table[kDrawCharacterFirst + 1], 7);
  EXPECT_EQ(table[kDrawEffectFirst + 9], 5);
  EXPECT_EQ(table[kDrawKind3First], 8);
  EXPECT_EQ(table[kDrawStageEntry], 13);
  EXPECT_EQ(table[kDrawCameraModelFirst + 19], 11);
  EXPECT_EQ(table[61 + 3], 14);
  // The group led by 7 runs through 9; a slot alone is its own group.
  EXPECT_EQ(FindGroupEnd(7, 255), 10);
  EXPECT_EQ(FindGroupEnd(7, 9), 8) << "the end slot bounds the group";
  EXPECT_EQ(FindGroupEnd(8, 255), 9);

  // Only the range [first, end) is looked at.
  BuildDrawTable(table, 8, 12);
  EXPECT_EQ(table[kDrawCharacterFirst + 1], 9);
  EXPECT_EQ(table[kDrawStageEntry], -1);
}

TEST_F(FrameOpeningTest, a_character_group_follows_the_character_number_across_kinds) {
  m_scene.Add(20, 0, 2);
  m_scene.Add(21, 0, 2);
  m_scene.Add(22, 1, 0, 2);  // a part of character 2 drawn as another kind
  m_scene.Add(23, 0, 0);
  m_scene.Add(30, 1, 4);
  m_scene.Add(31, 1, 4);
  EXPECT_EQ(FindCharacterGroupEnd(20, 255), 23);
  EXPECT_EQ(FindGroupEnd(20, 255), 22);
  EXPECT_EQ(FindCharacterGroupEnd(30, 255), 32) << "no character number: the kind-and-owner group";
}

TEST_F(FrameOpeningTest, every_instance_is_posed_once_per_frame_with_the_camera_model_last) {
  m_scene.Add(0, 4, 0);
  m_scene.Add(1, 0, 0);
  m_scene.Add(2, 0, 0);
  m_scene.Add(5, 2, 0).poseOnly = 1;
  m_scene.Add(9, 1, 3);
  for (int frame = 0; frame < 2; ++frame) {
    m_scene.draws.clear();
    Frame();
    std::vector<int> advanced;
    for (const auto& d : m_scene.draws) {
      if (!d.flags.advance) continue;
      advanced.push_back(d.first);
      EXPECT_EQ(d.end, d.first + 1);
      EXPECT_EQ(d.poseOnly, 1) << "posed without drawing";
      EXPECT_FALSE(d.flags.shadowView || d.flags.passA || d.flags.passB || d.flags.kind2Light || d.flags.passC);
      EXPECT_EQ(d.flags.weight, 1.0f);
    }
    EXPECT_EQ(advanced, (std::vector<int>{1, 2, 5, 9, 0}));
  }
  EXPECT_EQ(m_scene.slots[1].poseOnly, 0) << "switched back off";
  EXPECT_EQ(m_scene.slots[5].poseOnly, 1) << "left on where it was on";
}

TEST_F(FrameOpeningTest, the_frame_hook_runs_after_the_pose_pass) {
  m_scene.Add(3, 0, 0);
  static ScriptedScene* scene;
  static size_t drawsAtHook;
  scene = &m_scene;
  drawsAtHook = 0;
  SetFrameHook([] { drawsAtHook = scene->draws.size(); });
  Frame();
  EXPECT_EQ(drawsAtHook, 1u);
}

TEST_F(FrameOpeningTest, an_observer_sees_the_steps_of_the_frame_in_order) {
  static std::vector<std::string> steps;
  steps.clear();
  SetFrameStepObserver([](const char* step) { steps.push_back(step); });
  Frame();
  SetFrameStepObserver(nullptr);
  // Without a device the frame ends after its opening.
  EXPECT_EQ(steps, (std::vector<std::string>{"pose", "character data and physics"}));
}

// A physics step that takes a while, counting its runs.
class SlowJob : public CGameDataWorkPile {
 public:
  ~SlowJob() override { FinishBeforeDestruction(); }
  void Run() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    ++runs;
  }
  std::atomic<int> runs{0};
};

class PhysicsFrameTest : public FrameOpeningTest {
 protected:
  void SetUp() override {
    FrameOpeningTest::SetUp();
    StartWorkers();
  }
  void TearDown() override {
    StopWorkers();
    while (GetJobPile().PopAndRun()) {
    }
    FrameOpeningTest::TearDown();
  }
};

TEST_F(PhysicsFrameTest, each_simulated_job_is_queued_once_per_frame_and_waited_for_by_the_next) {
  SlowJob a, b;
  m_scene.Add(2, 0, 0).job = &a;
  m_scene.Add(6, 0, 1).job = &b;
  m_scene.Add(7, 0, 2);  // no physics
  // When a job is about to be queued, last frame's run of it is complete.
  static int queued[2];
  static SlowJob* jobs[2];
  queued[0] = queued[1] = 0;
  jobs[0] = &a;
  jobs[1] = &b;
  m_scene.onRestPose = [](int slot) {
    const int i = slot == 2 ? 0 : 1;
    EXPECT_FALSE(jobs[i]->IsBusy()) << slot;
    EXPECT_EQ(jobs[i]->runs.load(), queued[i]) << slot;
    ++queued[i];
  };
  for (int frame = 1; frame <= 4; ++frame) Frame();
  EXPECT_EQ(m_scene.events, (std::vector<std::string>{"rest2", "rest6", "rest2", "rest6", "rest2", "rest6", "rest2",
                                                      "rest6"}));
  EXPECT_EQ(queued[0], 4);
  EXPECT_EQ(queued[1], 4);
}

TEST_F(PhysicsFrameTest, a_frame_waits_for_last_frames_job_asleep_rather_than_spinning) {
  struct LongJob : CGameDataWorkPile {
    ~LongJob() override { FinishBeforeDestruction(); }
    void Run() override {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ++runs;
    }
    std::atomic<int> runs{0};
  };
  LongJob a;
  m_scene.Add(2, 0, 0).job = &a;
  Frame();  // queues the job
  timespec t0{}, t1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
  Frame();  // waits for it, then queues it again
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
  const double usedMs = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
  EXPECT_EQ(a.runs.load(), 1) << "the second frame went on before the first frame's job ended";
  EXPECT_LT(usedMs, 50.0) << "the frame spent " << usedMs << " ms of processor time waiting for a 200 ms job";
}

TEST_F(PhysicsFrameTest, physics_off_neither_waits_nor_queues) {
  SlowJob a;
  m_scene.Add(2, 0, 0).job = &a;
  SetEnginePhysicsFlag(0);
  Frame();
  Frame();
  EXPECT_TRUE(m_scene.events.empty());
  EXPECT_EQ(GetJobPile().Count(), 0);
}

TEST_F(PhysicsFrameTest, a_job_left_in_a_pile_that_nothing_drains_does_not_hang_the_frame) {
  SlowJob a;
  m_scene.Add(2, 0, 0).job = &a;
  // Paused: the job stays queued, and the next frame neither waits for ever nor
  // queues it a second time.
  GetJobPile().Pause();
  Frame();
  Frame();
  EXPECT_EQ(GetJobPile().Count(), 1);
  EXPECT_EQ(a.runs.load(), 0);
  // Workers stopped with the job still queued: the frame runs it itself.
  StopWorkers();
  GetJobPile().Resume();
  Frame();
  EXPECT_EQ(a.runs.load(), 1);
  EXPECT_FALSE(a.IsBusy());
}

TEST_F(PhysicsFrameTest, the_editors_step_every_body_at_once_against_the_first_slot_of_the_range) {
  SlowJob a;
  m_scene.Add(2, 0, 0).job = &a;
  m_scene.Add(3, 0, 0).partTypes = 0x8;  // a face part without the body bit
  m_scene.Add(6, 0, 0);
  SetEditorFrameMode(true);
  Frame(2, 10);
  Frame(2, 10);
  SetEditorFrameMode(false);
  EXPECT_EQ(m_scene.events, (std::vector<std::string>{"step2:2", "step6:2", "step2:2", "step6:2"}));
  EXPECT_EQ(GetJobPile().Count(), 0);  // nothing handed to the workers
  EXPECT_EQ(a.runs.load(), 0);
  // With physics off the editors step nothing either.
  m_scene.events.clear();
  SetEditorFrameMode(true);
  SetEnginePhysicsFlag(0);
  Frame();
  SetEditorFrameMode(false);
  EXPECT_TRUE(m_scene.events.empty());
}

}  // namespace
