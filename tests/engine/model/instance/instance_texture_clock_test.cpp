// The flip-books of a mesh slot run on the clock of the instance in the
// instance slot of the same number, once engine start-up has installed it.
#include <gtest/gtest.h>

#include "engine/character/mesh_materials.h"
#include "engine/model/instance/instance_texture_clock.h"
#include "engine/model/mesh/draw/texture_animation.h"
#include "instance_fixture.h"

using testinstance::InstanceSlotsCleanup;
using testinstance::SlotMesh;

namespace {

constexpr int kSlot = 31;

}  // namespace

TEST(InstanceTextureClock, a_flip_book_shows_the_frame_of_its_instance_time_with_the_loop_and_speed) {
  InstanceSlotsCleanup cleanup;
  SlotMesh mesh{kSlot};
  // Start 1 s, end 3 s, 8 frames of 0.25 s in rows of 4 (U 0.25, V 0.5 per step).
  TxaRecord& record = GetMeshMaterialBlock(kSlot)->txa[2];
  record.Zero();
  record.Set(true, 1.0, 3.0, 8, 0.25f, 4, 0.5f);
  InstallTextureAnimationClock();
  CreateMeshInstance(kSlot, kSlot);
  CSkinMeshInstance* instance = GetMeshInstance(kSlot);
  ASSERT_NE(instance, nullptr);

  const struct {
    double time;
    bool looping;
    double speed;
    float u, v;
  } cases[] = {
      {2.3, false, 1.0, 0.25f, 0.5f},  // frame 5
      {2.3, false, 2.0, 0.75f, 0.5f},  // 4.6 s: past the end, the last frame
      {5.0, true, 1.0, 0.0f, 0.5f},    // wraps to 2 s: frame 4
  };
  for (const auto& c : cases) {
    instance->GetController()->AdvanceTime(c.time - instance->GetController()->GetTime(), nullptr);
    instance->SetLoopClock(c.looping);
    instance->TrackSpeedFactor = c.speed;
    TextureAnimationClock clock;
    ASSERT_TRUE(InstanceTextureAnimationClock(kSlot, &clock));
    EXPECT_DOUBLE_EQ(clock.time, c.time);
    float u = -1, v = -1;
    TextureAnimationOffsets(kSlot, 2, &u, &v);
    EXPECT_FLOAT_EQ(u, c.u) << "at " << c.time << " s, speed " << c.speed;
    EXPECT_FLOAT_EQ(v, c.v) << "at " << c.time << " s, speed " << c.speed;
  }

  // An empty instance slot has no clock: frame zero.
  DeleteMeshInstance(kSlot);
  TextureAnimationClock clock;
  EXPECT_FALSE(InstanceTextureAnimationClock(kSlot, &clock));
  float u = -1, v = -1;
  TextureAnimationOffsets(kSlot, 2, &u, &v);
  EXPECT_EQ(u, 0.0f);
  EXPECT_EQ(v, 0.0f);
  record.Zero();
}
