// The bone physics step on small rigs built in code: the history a step
// keeps, a rig at rest, gravity on a chain, the character factor and the
// collision spheres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/physics/bone_physics.h"
#include "tests/support/skin_model_builder.h"

namespace {

using d3dx::Matrix;
using d3dx::Vector3;

// Root -> Hair1 -> Hair2 -> Tip, each link one unit along x, and a collider
// frame Ball beside them under the root.
class Rig {
 public:
  Rig() {
    root = testsupport::NewFrame("Root");
    hair1 = testsupport::AddChild(root, testsupport::NewFrame("Hair1", 1, 0, 0));
    hair2 = testsupport::AddChild(hair1, testsupport::NewFrame("Hair2", 1, 0, 0));
    tip = testsupport::AddChild(hair2, testsupport::NewFrame("Tip", 1, 0, 0));
    ball = testsupport::AddChild(root, testsupport::NewFrame("Ball", 1, 2, 0));
  }
  ~Rig() { testsupport::DestroyTree(root); }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  static void Enable(SkinFrame* f, float swing, float momentum, float gravity, float elastic) {
    f->Physics.enabled = 1;
    f->Physics.swingLimit = swing;
    f->Physics.momentum = momentum;
    f->Physics.gravity = gravity;
    f->Physics.elastic = elastic;
  }
  void Step(int times, float factor = 1.0f) {
    for (int i = 0; i < times; ++i) StepFramePhysics(root, 1.0f / 30, nullptr, 0, factor);
  }
  // The world position of a frame from the physics local matrices.
  Vector3 Position(const SkinFrame* f) const {
    Matrix world;
    d3dx::MatrixIdentity(&world);
    for (const SkinFrame* g : {root, hair1, hair2, tip}) {
      world = g->PhysicsLocal() * world;
      if (g == f) break;
    }
    return {world._41, world._42, world._43};
  }

  SkinFrame *root, *hair1, *hair2, *tip, *ball;
};

Vector3 TranslationOf(const Matrix& m) { return {m._41, m._42, m._43}; }

}  // namespace

TEST(BonePhysicsStep, a_frame_that_is_not_simulated_only_moves_its_history_on) {
  Rig rig;
  ResetPhysicsState(rig.root);
  const Matrix before = rig.hair1->PhysicsLocal();
  d3dx::MatrixTranslation(&rig.root->PhysicsLocal(), 0, 1, 0);  // the body moves up
  rig.Step(1);
  EXPECT_TRUE(rig.hair1->PhysicsLocal() == before);
  EXPECT_FLOAT_EQ(rig.hair1->Physics.previousWorld._42, 0.0f) << "the rest pose";
  EXPECT_FLOAT_EQ(rig.hair1->Physics.lastWorld._42, 1.0f) << "this step's pose";
  EXPECT_FLOAT_EQ(rig.hair1->Physics.lastParentWorld._42, 1.0f);
  EXPECT_FLOAT_EQ(rig.hair1->Physics.previousParentWorld._42, 0.0f);
}

TEST(BonePhysicsStep, right_after_a_reset_an_unmoved_rig_without_gravity_stays_exactly_at_rest) {
  Rig rig;
  Rig::Enable(rig.hair1, 1.0f, 1.0f, 0.0f, 1.0f);
  Rig::Enable(rig.hair2, 1.0f, 1.0f, 0.0f, 1.0f);
  ResetPhysicsState(rig.root);
  const Matrix rest1 = rig.hair1->PhysicsLocal(), rest2 = rig.hair2->PhysicsLocal();
  rig.Step(5);
  EXPECT_TRUE(rig.hair1->PhysicsLocal() == rest1);
  EXPECT_TRUE(rig.hair2->PhysicsLocal() == rest2);
  EXPECT_TRUE(rig.hair2->Physics.lastWorld == rig.hair2->Physics.previousWorld) << "no velocity";
}

TEST(BonePhysicsStep, a_chain_under_gravity_droops_and_settles_the_same_way_every_time) {
  auto run = [](Vector3* tipAt, float* lastMove) {
    Rig rig;
    Rig::Enable(rig.hair1, 1.0f, 0.5f, 1.0f, 2.0f);
    Rig::Enable(rig.hair2, 1.0f, 0.5f, 1.0f, 2.0f);
    ResetPhysicsState(rig.root);
    rig.Step(290);
    const Vector3 before = rig.Position(rig.tip);
    rig.Step(10);
    *tipAt = rig.Position(rig.tip);
    const Vector3 move = *tipAt - before;
    *lastMove = d3dx::Vec3Length(&move);
    // Turns only: every link keeps its length.
    const Vector3 link = rig.Position(rig.tip) - rig.Position(rig.hair2);
    EXPECT_NEAR(d3dx::Vec3Length(&link), 1.0f, 1e-3f);
  };
  Vector3 first, second;
  float move1 = 0, move2 = 0;
  run(&first, &move1);
  run(&second, &move2);
  EXPECT_LT(first.y, -0.3f) << "the horizontal chain hangs down";
  EXPECT_LT(move1, 1e-3f) << "and has come to rest";
  EXPECT_TRUE(first == second) << "the same rig steps to the same pose";
}

TEST(BonePhysicsStep, the_character_factor_scales_a_block_only_when_the_block_asks_for_it) {
  auto droop = [](std::uint8_t useFactor, float factor) {
    Rig rig;
    Rig::Enable(rig.hair1, 1.0f, 0.5f, 1.0f, 2.0f);
    rig.hair1->Physics.useCharacterFactor = useFactor;
    ResetPhysicsState(rig.root);
    rig.Step(30, factor);
    return rig.Position(rig.hair2).y;
  };
  EXPECT_FLOAT_EQ(droop(0, 0.2f), droop(0, 1.0f));
  EXPECT_NE(droop(1, 0.2f), droop(1, 1.0f));
  EXPECT_FLOAT_EQ(droop(1, 1.0f), droop(0, 1.0f));
}

TEST(BonePhysicsStep, a_collider_pushes_only_a_frame_inside_it_or_one_that_passed_its_centre) {
  struct Case {
    const char* what;
    Vector3 lastPosition;  // where the frame was at the last step
    bool turned;
  };
  const Case cases[] = {
      {"outside, on the side it was on", {1, 0, 0}, false},
      {"outside, having crossed the centre", {1, 3, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    Rig::Enable(rig.hair1, 0.0f, 0.0f, 0.0f, 0.0f);
    std::strcpy(rig.hair1->Physics.colliderNames[3], "Ball");
    rig.hair1->Physics.colliderRadius[3] = 0.5f;
    rig.hair1->Physics.colliderPush[3] = 1.0f;
    ResetPhysicsState(rig.root);
    d3dx::MatrixTranslation(&rig.hair1->Physics.lastWorld, c.lastPosition.x, c.lastPosition.y, c.lastPosition.z);
    // The rig collides with its own frames, as a character's job passes it.
    SkinFrame* colliders[] = {rig.root};
    StepFramePhysics(rig.root, 1.0f / 30, colliders, 1, 1.0f);
    const Vector3 at = TranslationOf(rig.hair1->PhysicsLocal());
    if (!c.turned) {
      EXPECT_FLOAT_EQ(at.x, 1.0f);
      EXPECT_FLOAT_EQ(at.y, 0.0f);
      continue;
    }
    // The push point lies towards the centre, at (1, 1.5, 0); the frame turns
    // by its angle from the origin, against the turn from pos to it.
    const float angle = std::acos(1.0f / std::sqrt(3.25f));
    EXPECT_NEAR(at.x, std::cos(angle), 1e-4f);
    EXPECT_NEAR(at.y, -std::sin(angle), 1e-4f);
  }
}

TEST(BonePhysicsStep, a_hanging_hair_bone_is_turned_out_of_the_head_and_back_after_passing_through_it) {
  // As on a character: the root at the feet, the head sphere high above it,
  // a hair bone hanging from a joint behind the head. The turn is measured
  // from the root, and for a bone below its joint it carries the bone the way
  // of the push: out of the sphere from inside it, back towards the centre
  // once it has passed through.
  struct Case {
    const char* what;
    float z;         // the bone's offset from its joint along z (the joint at z -0.8)
    float lastZ;     // world z of the bone at the last step (0: where it is now)
    float radius;
    bool outwards;   // true: pushed further back, away from the centre
  };
  const Case cases[] = {
      {"inside the sphere", -0.2f, 0.0f, 1.2f, true},
      {"outside, having passed the centre from the front", -0.7f, 1.5f, 1.2f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinFrame* root = testsupport::NewFrame("Root");
    SkinFrame* head = testsupport::AddChild(root, testsupport::NewFrame("Head", 0, 16, 0));
    SkinFrame* joint = testsupport::AddChild(head, testsupport::NewFrame("HairJoint", 0, 0.5f, -0.8f));
    SkinFrame* hair = testsupport::AddChild(joint, testsupport::NewFrame("Hair", 0, -0.5f, c.z));
    Rig::Enable(hair, 0.0f, 0.0f, 0.0f, 0.0f);
    std::strcpy(hair->Physics.colliderNames[0], "Head");
    hair->Physics.colliderRadius[0] = c.radius;
    hair->Physics.colliderPush[0] = 1.0f;
    ResetPhysicsState(root);
    const float before = -0.8f + c.z;
    if (c.lastZ != 0) d3dx::MatrixTranslation(&hair->Physics.lastWorld, 0, 16, c.lastZ);
    SkinFrame* colliders[] = {root};
    StepFramePhysics(root, 1.0f / 30, colliders, 1, 1.0f);
    const Matrix world = hair->PhysicsLocal() * joint->PhysicsLocal() * head->PhysicsLocal() * root->PhysicsLocal();
    const float after = world._43;
    // The angle is seen from the root, 16 below, so the turn is small; its
    // way is the push's.
    if (c.outwards) {
      EXPECT_LT(after, before - 0.003f);
    } else {
      EXPECT_GT(after, before + 0.003f);
    }
    testsupport::DestroyTree(root);
  }
}
