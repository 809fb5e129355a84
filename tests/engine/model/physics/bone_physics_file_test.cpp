// Physics files read as outside input, and the hand-over between animated
// and simulated matrices around a step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/model/mesh/frames/physics_frame_query.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/physics/bone_physics.h"
#include "platform/d3dx/result.h"
#include "tests/support/package_fixture.h"
#include "tests/support/skin_model_builder.h"
#include "tests/support/temp_home.h"

namespace {

// Returns one block as the raw bytes the physics file holds. The value-initialised struct leaves
// whatever isn't set at zero, so a short name ends in a zero byte, but a name of 128 bytes fills
// the field and has no terminator.
std::string Block(const std::string& name, float swing, std::uint8_t enabled) {
  BonePhysicsBlock b{};
  std::memcpy(b.name, name.data(), std::min(name.size(), sizeof b.name));
  b.swingLimit = swing;
  b.enabled = enabled;
  std::memset(b.colliderNames[9], 'C', sizeof b.colliderNames[9]);  // unterminated as well
  return std::string(reinterpret_cast<const char*>(&b), sizeof b);
}

class PhysicsFile : public ::testing::Test {
 protected:
  PhysicsFile() {
    m_root = testsupport::NewFrame("Root");
    m_hair = testsupport::AddChild(m_root, testsupport::NewFrame("Hair", 0, -1, 0));
    // 127 characters are the most a 128-byte field holds beside its terminator, so this is the
    // frame that the cut 128-character name must reach.
    m_long = testsupport::AddChild(m_hair, testsupport::NewFrame(std::string(127, 'L'), 0, -1, 0));
  }
  ~PhysicsFile() override { testsupport::DestroyTree(m_root); }
  void Write(const std::string& bytes) { testsupport::WriteFileBytes(m_app.Path() / "data/model.phy", bytes); }

  // Declared before m_folder, whose initializer reads m_app.Path().
  testsupport::TempDir m_app;
  testsupport::ScopedAppFolder m_folder{m_app.Path()};
  SkinFrame* m_root;
  SkinFrame* m_hair;
  SkinFrame* m_long;
};

}  // namespace

TEST_F(PhysicsFile, whole_blocks_are_applied_to_the_frames_they_name_and_the_rest_is_ignored) {
  // Three blocks (one for a frame the model lacks) and a torn fourth.
  Write(Block("Hair", 0.5f, 1) + Block("Nobody", 0.9f, 1) + Block(std::string(128, 'L'), 0.7f, 1) +
        std::string(100, '\x7f'));
  // The caller passes the model's path and the reader takes the .phy file beside it. Neither the
  // unknown name nor the 100 bytes left over turns the result into a failure.
  EXPECT_EQ(ReadPhysicsFile("data/model.x", m_root), 0);
  EXPECT_EQ(m_hair->Physics.enabled, 1);
  EXPECT_FLOAT_EQ(m_hair->Physics.swingLimit, 0.5f);
  // An unterminated 128-byte name is cut at 127 characters.
  EXPECT_EQ(m_long->Physics.enabled, 1);
  EXPECT_FLOAT_EQ(m_long->Physics.swingLimit, 0.7f);
  EXPECT_EQ(std::strlen(m_long->Physics.name), 127u);
  EXPECT_EQ(std::strlen(m_hair->Physics.colliderNames[9]), 127u);
  EXPECT_EQ(m_root->Physics.enabled, 0);
  EXPECT_TRUE(ModelHasPhysics(m_root));
  EXPECT_TRUE(IsPhysicsFrame("Hair", m_root));
  EXPECT_FALSE(IsPhysicsFrame("Root", m_root));
  EXPECT_FALSE(IsPhysicsFrame("Nobody", m_root));
}

TEST_F(PhysicsFile, a_missing_or_short_file_leaves_every_frame_unsimulated) {
  EXPECT_EQ(ReadPhysicsFile("data/model.x", m_root), d3dx::E_FAIL);
  // 1,867 bytes are less than one block, so the read succeeds but applies nothing; a file that is
  // missing gives E_FAIL instead.
  Write(Block("Hair", 0.5f, 1).substr(0, 1867));
  EXPECT_EQ(ReadPhysicsFile("data/model.x", m_root), 0);
  EXPECT_FALSE(ModelHasPhysics(m_root));
  EXPECT_EQ(ReadPhysicsFile(nullptr, m_root), d3dx::E_FAIL);
}

TEST_F(PhysicsFile, before_a_frame_is_drawn_simulated_frames_take_the_simulation_and_the_others_feed_it) {
  m_hair->Physics.enabled = 1;
  d3dx::MatrixTranslation(&m_hair->PhysicsLocal(), 5, 0, 0);      // the simulated pose
  d3dx::MatrixTranslation(&m_root->TransformationMatrix, 0, 7, 0);  // the animated pose
  // One call copies both ways, by the enabled flag: Hair's x of 5 goes from PhysicsLocal to
  // TransformationMatrix, Root's y of 7 the other way.
  ApplyPhysicsRestPose(m_root);
  EXPECT_FLOAT_EQ(m_hair->TransformationMatrix._41, 5.0f);
  EXPECT_FLOAT_EQ(m_root->PhysicsLocal()._42, 7.0f);
}
