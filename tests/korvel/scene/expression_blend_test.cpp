/*
 * Checks how facial expressions and their blend weights reach a character's record. The tests
 * start a blend, step it with explicit frame times and read the weights back as raw bytes, so a
 * change of the record layout shows up here as well as a change of the easing. Expressions written
 * through the slot accessors are checked against the same bytes. The state lives in global tables,
 * so the fixture clears it around each test, while the fake host supplies the project's user
 * faces.
 */
#include "korvel/scene/expression_blend.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/character/character_layout.h"
#include "engine/character/character_slots.h"
#include "engine/util/math_functions.h"
#include "fake_scene_host.h"
#include "korvel/scene/render_state.h"

namespace korvel {
namespace {

class ExpressionBlendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearCharacterSlots();
    ResetExpressionBlends();
    ResetRenderState();
  }
  // The tables outlive the fixture, so the same clearing runs afterwards and leaves nothing for
  // the next test.
  void TearDown() override { SetUp(); }

  // The four blend weights as the frame renderer reads them from the record.
  static float RecordWeight(int character, int i) {
    // The weights follow directly on the eight parameters of face slot 0: 20 + 8 * 4 = 52. memcpy
    // reads the float without assuming any alignment.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(GetCharacterSlot(character));
    float w;
    std::memcpy(&w, bytes + chr::kFaceSlots + 52 + 4 * i, 4);
    return w;
  }
  static int32_t RecordWord(int character, int faceSlot, size_t offset) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(GetCharacterSlot(character));
    int32_t v;
    std::memcpy(&v, bytes + chr::kFaceSlots + faceSlot * chr::kFaceSlotBytes + offset, 4);
    return v;
  }

  testing::FakeSceneHost host;
};

TEST_F(ExpressionBlendTest, TheEaseFollowsTheCurveAndEndsExactlyAtOne) {
  // The curve position is the elapsed share of the duration times 6, the sample count: with 0.75
  // of 1.0 left it is 0.25 * 6 = 1.5. The fourth frame has 0.25 left and takes 0.25, so it writes
  // 1.0 instead of sampling at 4.5.
  const double curve[] = {0.0, 0.05, 0.2, 0.8, 0.95, 1.0};
  StartExpressionBlend(1, 0.0, 1.0, 1.0);
  const double expected[] = {
      CubicSplineAt(curve, 6, 0.0),  // sampled before the frame's time is taken off
      CubicSplineAt(curve, 6, 1.5),
      CubicSplineAt(curve, 6, 3.0),
      1.0,  // the frame that uses up the time ends the blend
  };
  for (double w : expected) {
    UpdateExpressionBlend(1, 0.25);
    for (int i = 0; i < kExpressionWeights; ++i) EXPECT_EQ(RecordWeight(1, i), static_cast<float>(w));
  }
  EXPECT_EQ(GetExpressionBlendRemaining(1), 0.0);
  for (int frame = 0; frame < 3; ++frame) {
    UpdateExpressionBlend(1, 0.25);
    EXPECT_EQ(RecordWeight(1, 0), 1.0f) << "stays at the end";
  }
}

TEST_F(ExpressionBlendTest, ABlendEndingBetweenFramesOrWithoutDurationStillReachesOne) {
  StartExpressionBlend(0, 0.0, 0.5, 0.5);
  // This frame still samples with the full 0.5 left, at the start of the curve, so the weight is
  // far below one.
  UpdateExpressionBlend(0, 0.3);
  EXPECT_LT(RecordWeight(0, 3), 1.0f);
  UpdateExpressionBlend(0, 0.3);  // 0.2 left, 0.3 taken: the time runs out
  EXPECT_EQ(RecordWeight(0, 3), 1.0f);

  StartExpressionBlend(2, 0.4, 0.5, 0.0);  // no duration: no division by zero
  EXPECT_EQ(RecordWeight(2, 0), 0.4f);
  // One update jumps to the end although only 0.1 of the 0.5 has passed.
  UpdateExpressionBlend(2, 0.1);
  EXPECT_EQ(RecordWeight(2, 0), 1.0f);
}

TEST_F(ExpressionBlendTest, AStartedBlendSetsEveryWeightAndNoTimeLeavesThemAlone) {
  StartExpressionBlend(0, 0.25, 0.0, 1.0);
  for (int i = 0; i < kExpressionWeights; ++i) EXPECT_EQ(RecordWeight(0, i), 0.25f);
  // A blend started with zero time left counts as already over, so the update does not push the
  // weight to one.
  UpdateExpressionBlend(0, 0.5);
  EXPECT_EQ(RecordWeight(0, 2), 0.25f);
}

TEST_F(ExpressionBlendTest, ExpressionsGoIntoTheLiveSlotAndClearItsWeights) {
  // Non-zero weights are put in first, otherwise the clearing below could not be seen.
  StartExpressionBlend(2, 0.7, 0.0, 0.0);
  const int32_t face[kExpressionParameters] = {1, 2, 3, 4, 5, 6, 7, 8};
  SetCharacterExpression(2, face);
  // Eye, eyebrow, mouth and cheek pairs from byte 20 of face slot 0.
  EXPECT_EQ(RecordWord(2, 0, 20), 1);
  EXPECT_EQ(RecordWord(2, 0, 24), 2);
  EXPECT_EQ(RecordWord(2, 0, 36), 5);
  EXPECT_EQ(RecordWord(2, 0, 48), 8);
  for (int i = 0; i < kExpressionWeights; ++i) EXPECT_EQ(RecordWeight(2, i), 0.0f);
  EXPECT_EQ(GetLiveExpressionSlot(2).Parameter(6), 7);

  SetCharacterLookAtFlag(0, 1);
  SetCharacterLookAtFlag(2, 1);
  ResetCharacterExpressions();
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(GetCharacterLookAtFlag(c), 0);
    for (int i = 0; i < kExpressionParameters; ++i) EXPECT_EQ(GetLiveExpressionSlot(c).Parameter(i), 0);
  }
}

TEST_F(ExpressionBlendTest, FaceNumbersFindTheCharactersSlotsOrTheProjectsUserFaces) {
  ExpressionSlot slot5 = GetExpressionSlot(1, 5);
  ASSERT_FALSE(slot5.IsNull());
  slot5.SetParameter(0, 42);
  EXPECT_EQ(RecordWord(1, 5, 20), 42);
  EXPECT_EQ(RecordWord(1, 0, 20), 0) << "the live slot is face slot 0";

  host.userFaces.assign(3, std::vector<uint8_t>(kExpressionSlotBytes, 0));
  // User faces are numbered from 128, so 130 is the host's entry 2 and 131 asks for entry 3 of a
  // list that ends at 2.
  ExpressionSlot user = GetExpressionSlot(0, 130);
  ASSERT_FALSE(user.IsNull());
  EXPECT_EQ(user.Bytes(), host.userFaces[2].data());
  EXPECT_TRUE(GetExpressionSlot(0, 131).IsNull()) << "the project has no fourth user face";

  for (int face : {-1, 20, 127, 256}) EXPECT_TRUE(GetExpressionSlot(0, face).IsNull()) << face;
  EXPECT_TRUE(GetExpressionSlot(3, 1).IsNull());
  // A null slot ignores writes and reads as 0. Parameter 8, one past the last, also reads as 0 on
  // a real slot.
  ExpressionSlot none;
  none.SetParameter(0, 1);
  EXPECT_EQ(none.Parameter(0), 0);
  EXPECT_EQ(slot5.Parameter(8), 0);
}

}  // namespace
}  // namespace korvel
