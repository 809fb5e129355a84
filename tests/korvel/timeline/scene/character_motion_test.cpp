// Posing the dancers from their dance records: the motion-time arithmetic and
// blend curves, the evaluation at positions before, inside, between and after
// records (COG carried over item boundaries, transitions, reverse play,
// trims, the idle fallback), and the character-event queries, all against a
// recording engine port.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/motion_time.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "tests/korvel/timeline/scene/recording_motion_pose.h"

namespace korvel::timeline {
namespace {

using testing_records::Dance;
using testing_records::ExpectVector;

constexpr int kT = 4;  // ticks per frame at 30 fps
// The length of one frame in seconds. Motion times below are written as a number of frames times
// this value.
constexpr double kD = 1.0 / 30;

// ASSERT_TRUE returns only from the function it stands in and needs that function to return void.
// A failed entry is therefore reported, but the calling test goes on.
void PutDance(int number, const std::string& path, float timeScale = 1.0f, int endType = 0, int startType = 0) {
  DanceTableEntry entry{};
  entry.number = number;
  entry.movementScale = timeScale;
  entry.endType = endType;
  entry.startType = startType;
  ASSERT_TRUE(SetDanceTableEntry(number, entry, path));
}

class MotionTest : public testing_records::MotionFixture {
 protected:
  MotionTest() {
    PutDance(1, "data/mot/dance_001.anm");
    PutDance(2, "data/mot/dance_002.anm", 1.0f, 0, 9);
    PutDance(3, "data/mot/dance_003.anm");
  }

  // The recorded engine state of character 0, whose dances the tests below evaluate. The position
  // passed to Evaluate is in ticks, while Dance() takes frames.
  RecordingMotionPose::Body& Body() { return m_pose.At(0); }
  int Evaluate(int position) { return m_motion.EvaluateCharacterMotion(0, position); }
};

// [SECTION] arithmetic

TEST(DanceMotionTime, ForwardReverseLeadInTrimsAndRatesGiveTheHandComputedTimes) {
  PutDance(7, "data/mot/d.anm", 1.0f);
  PutDance(8, "data/mot/e.anm", 2.0f);
  TimeBase time;
  struct Case {
    const char* name;
    int content;
    float rate;
    uint32_t flags;
    int reverse, leadIn, leadOut, length;
    double trimIn, trimOut, elapsed, at, end, endOut, start;
  };
  // 30 fps: d = 1/30 s, 4 ticks a frame; times in frames x d.
  const Case cases[] = {
      {"plain", 7, 1, 0, 0, 0, 0, 30, 0, 0, 40, 10 * kD, 30 * kD, 30 * kD, 0},
      {"lead-in not counted", 7, 1, 0, 0, 5, 0, 30, 0, 0, 40, 10 * kD, 35 * kD, 35 * kD, 5 * kD},
      {"lead-in counted", 7, 1, item_flags::kBlendIn, 0, 5, 0, 30, 0, 0, 40, 15 * kD, 35 * kD, 35 * kD, 5 * kD},
      {"trim, rate, scale", 8, 0.5f, 0, 0, 0, 0, 30, 6, 0, 40, 22 * kD, 42 * kD, 42 * kD, 12 * kD},
      {"reversed", 7, 1, 0, 1, 0, 0, 30, 0, 0, 40, 20 * kD, 0, 0, 30 * kD},
      {"reversed, trims, lead-out", 7, 1, 0, 1, 5, 4, 30, 3, 2, 0, 36 * kD, 2 * kD, 6 * kD, 36 * kD},
  };
  // In the case with trim, rate and scale, the trim of 6 frames counts at the content's scale of 2
  // and gives a start of 12. The 40 elapsed ticks are 10 frames, which add 10 x 0.5 x 2 = 10 and
  // lead to 22. The full 30 frames lead to 12 + 30 = 42.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayTrackItem r = Dance(c.content, 0, c.length, c.flags);
    r.rate = c.rate;
    r.reverse = c.reverse;
    r.leadInFrames = c.leadIn;
    r.leadOutFrames = c.leadOut;
    r.trimInFrames = c.trimIn;
    r.trimOutFrames = c.trimOut;
    EXPECT_NEAR(DanceMotionTimeAt(r, c.elapsed, time), c.at, 1e-9);
    // Played in reverse, the end time is the lower one. In the last case it is the trim-out of 2
    // frames; with the lead-out of 4 counted it is 6, and the start lies 30 frames higher at 36.
    // Lead-in and trim-in do not enter into it.
    EXPECT_NEAR(DanceMotionEndTime(r, time, false), c.end, 1e-9);
    EXPECT_NEAR(DanceMotionEndTime(r, time, true), c.endOut, 1e-9);
    EXPECT_NEAR(DanceMotionStartTime(r, time), c.start, 1e-9);
  }
  // This test has no fixture, so it removes its table entries itself.
  ClearContentTables();
}

TEST(DanceBlendWeight, CurvesFollowTheirSamplesAndCurveOneStopsShortOfOne) {
  struct Case {
    int curve;
    double elapsed, total, weight;
  };
  const Case cases[] = {
      {0, 0, 80, 0.0}, {0, 40, 80, 0.8}, {0, 80, 80, 1.0},  // sample 3 of six at half the gap
      {2, 20, 80, 0.25}, {2, 80, 80, 1.0},
      {1, 0, 80, 0.0}, {0, -10, 80, 0.0},  // clamped below
      {2, 5, 0, 1.0},                      // a gap without length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.curve << " " << c.elapsed << "/" << c.total);
    // Curve 2 is a straight line: 20 of 80 ticks give 0.25. A gap of length 0 cannot be divided by
    // and counts as finished, with weight 1.
    EXPECT_NEAR(DanceBlendWeight(c.curve, c.elapsed, c.total), c.weight, 1e-9);
  }
  const double end = DanceBlendWeight(1, 80, 80);
  EXPECT_GT(end, 0.8);
  EXPECT_LT(end, 0.99) << "curve 1 is sampled at 4 / 1.7 steps at the gap's end";
  EXPECT_DOUBLE_EQ(DanceBlendWeight(5, 30, 80), DanceBlendWeight(1, 30, 80)) << "unknown kinds take curve 1";
}

TEST_F(MotionTest, TransitionNamesComeFromThePoseTypesOrTheNextDance) {
  Dances() = {Dance(1, 0, 10), Dance(2, 20, 10)};
  Dances()[0].danceCatalogBits = 0x00;  // exits in pose 0
  // The high half of the catalogue bits holds the pose a dance enters in and the low half the pose
  // it exits in. 0x90 means entering in pose 9, which is intL_02.
  Dances()[1].danceCatalogBits = 0x90;  // enters in pose 9
  EXPECT_EQ(GetTransitionMotionName(Dances(), 0, 1, kMotionFolder), "data/mot/intR_01_to_intL_02.anm");
  EXPECT_EQ(GetTransitionMotionName(Dances(), 0, 1, nullptr), "intR_01_to_intL_02.anm");
  // An exit pose of 15 builds no transition name, although the pose table has a name at 15. The
  // next dance's own motion is used in its place.
  Dances()[0].danceCatalogBits = 0x0F;
  EXPECT_EQ(GetTransitionMotionName(Dances(), 0, 1, kMotionFolder), "data/mot/dance_002.anm");
  // Index 5 is outside the two records and gives an empty name. The reference bone query below
  // answers 0 for a bad index, which is also a valid bone, so its result does not reveal the
  // mistake.
  EXPECT_EQ(GetTransitionMotionName(Dances(), 0, 5, kMotionFolder), "");
  Dances()[1].lineBits = 2 << line_bits::kRefBoneShift;
  EXPECT_EQ(GetDanceReferenceBone(Dances(), 1), 2);
  EXPECT_EQ(GetDanceReferenceBone(Dances(), -1), 0);
}

// [SECTION] evaluation

TEST_F(MotionTest, ACharacterWithoutDancesTakesTheIdlePoseAndAnswersMinusOne) {
  // The answer -1 means that there was no dance to evaluate, but the body has still been given the
  // idle pose and set playing.
  EXPECT_EQ(Evaluate(100), -1);
  EXPECT_EQ(Body().trackSet[0], kIdleMotionPath);
  EXPECT_EQ(Body().sets, std::vector<std::string>{kIdleMotionPath});
  EXPECT_TRUE(Body().visible);
  EXPECT_TRUE(Body().playing);
}

// A replaced project poses every dancer whose slot is in use, a hidden one
// too, and leaves an unused slot alone.
TEST_F(MotionTest, TheStartPoseReachesEveryCharacterInUseShownOrHidden) {
  m_pose.inUse[1] = false;
  m_pose.visible[2] = false;
  m_motion.PoseCharactersInUseAt(0);
  EXPECT_TRUE(m_pose.Called("pose only 0"));
  EXPECT_FALSE(m_pose.Called("pose only 1"));
  EXPECT_TRUE(m_pose.Called("pose only 2"));
  // Bodies are not stored by character index; the slot table gives the body that belongs to a
  // character.
  EXPECT_EQ(m_pose.At(kCharacterBodySlots[2]).trackSet[0], kIdleMotionPath) << "no dances: the idle pose";
  EXPECT_TRUE(m_pose.At(kCharacterBodySlots[1]).trackSet[0].empty());

  // The single-character call still skips a hidden dancer.
  m_pose.calls.clear();
  m_motion.PoseCharacterAt(2, 0);
  EXPECT_FALSE(m_pose.Called("pose only 2"));
}

TEST_F(MotionTest, PositionsBeforeAtInsideBetweenAndAfterTwoPlainDances) {
  // A covers frames 10..40 (ticks 40..160), B frames 60..90 (ticks 240..360).
  Dances() = {Dance(1, 10, 30), Dance(2, 60, 30)};
  // Entry 0 of the offsets belongs to the start of a dance and entry 1 to its end. The step
  // between two dances is the end of the first less the start of the second.
  Dances()[0].cogOffset[1] = {5, 1, 0};
  Dances()[1].cogOffset[0] = {2, 3, 1};
  Dances()[1].cogOffset[1] = {9, 9, 9};

  EXPECT_EQ(Evaluate(-20), 0) << "a negative position counts as 0: before every dance";
  EXPECT_EQ(Body().trackSet[0], kIdleMotionPath);

  EXPECT_EQ(Evaluate(40), 0);
  EXPECT_EQ(Body().trackSet[1], "data/mot/dance_001.anm");
  // The flag is 1 only at the first tick. It is back to 0 at tick 100, further into the same
  // dance.
  EXPECT_EQ(m_pose.motionFlag[0], 1) << "posed at the dance's first tick";
  EXPECT_NEAR(Body().trackTime[1], 0, 1e-9);
  EXPECT_TRUE(Body().trackEnabled[1]);
  EXPECT_FALSE(Body().trackEnabled[0]);
  EXPECT_EQ(Body().trackWeight[1], 1);

  // Filled with ones so that the zeros expected below prove that the evaluation resets the offset.
  m_pose.moveOffset[0] = {1, 1, 1};
  EXPECT_EQ(Evaluate(100), 0);
  EXPECT_EQ(m_pose.motionFlag[0], 0);
  EXPECT_NEAR(Body().trackTime[1], 15 * kD, 1e-9);
  EXPECT_NEAR(Body().trackSpeed[1], 1, 1e-9);
  ExpectVector(m_pose.moveOffset[0], 0, 0, 0);

  EXPECT_EQ(Evaluate(160), 0) << "the end tick is no longer inside A";
  EXPECT_EQ(Body().trackSet[1], "data/mot/dance_001.anm");
  EXPECT_EQ(Body().trackSpeed[1], 0);
  EXPECT_NEAR(Body().trackTime[1], 30 * kD, 1e-9) << "A's last pose is held";
  // In the gap the body stays where A placed it. The step is added only once B starts.
  ExpectVector(Body().position, 0, 0, 0);

  EXPECT_EQ(Evaluate(240), 0);
  EXPECT_EQ(Body().trackSet[1], "data/mot/dance_002.anm");
  // (5, 1, 0) - (2, 3, 1) gives (3, -2, -1), and the height is set to 0.
  ExpectVector(Body().position, 3, 0, -1);  // A's exit - B's entry, on the floor

  EXPECT_EQ(Evaluate(400), 0);
  // Behind the last dance its final pose is held on track 0, with track 1 off, while the gap after
  // A holds its pose on track 1. B's own end offset of (9, 9, 9) is not added, as no dance follows
  // that would need the step.
  EXPECT_EQ(Body().trackSet[0], "data/mot/dance_002.anm");
  EXPECT_FALSE(Body().trackEnabled[1]);
  EXPECT_EQ(Body().trackSpeed[0], 0);
  EXPECT_NEAR(Body().animationTime, 30 * kD, 1e-9);
  ExpectVector(Body().position, 3, 0, -1);
}

TEST_F(MotionTest, TheCentreOfGravityAddsUpOverConsecutiveDancesAndReversePlay) {
  Dances() = {Dance(1, 10, 30), Dance(2, 60, 30), Dance(3, 100, 30)};
  Dances()[0].cogOffset[1] = {5, 1, 0};
  Dances()[1].cogOffset[0] = {2, 3, 1};
  Dances()[1].cogOffset[1] = {1, 0, 1};
  Dances()[2].cogOffset[0] = {-1, 7, 0};
  // Tick 408 is 2 frames into the third dance, so both earlier boundaries have been passed and
  // their steps are added up.
  EXPECT_EQ(Evaluate(100 * kT + 8), 0);
  EXPECT_EQ(Body().trackSet[1], "data/mot/dance_003.anm");
  ExpectVector(Body().position, 5, 0, 0);  // (3, 0, -1) + (2, 0, 1)

  // B reversed: its start offset comes off both its entry and its placement.
  PlayTrackItem& b = Dances()[1];
  b.reverse = 1;
  b.cogOffset[2] = {0.5f, 0, 0.5f};
  // With the start offset taken off B's entry, the step is (5 - 1.5, 0, 0 - 0.5) = (3.5, 0, -0.5).
  // Taking the same offset off the placement leads back to the position of forward play.
  EXPECT_EQ(Evaluate(300), 0);
  EXPECT_LT(Body().trackSpeed[1], 0);
  EXPECT_NEAR(Body().trackTime[1], 15 * kD, 1e-9) << "counted back from the end";
  ExpectVector(Body().position, 3, 0, -1);  // (3.5, 0, -0.5) - (0.5, 0, 0.5)
}

TEST_F(MotionTest, MirroredTrimmedAndHandTypedRecordsLoadWhatTheyName) {
  PutDance(4, "data/mot/dance_004.anm", 2.0f);
  Dances() = {Dance(4, 0, 30)};
  PlayTrackItem& r = Dances()[0];
  r.mirror = 1;
  r.trimInFrames = 6;
  r.rate = 0.5f;
  r.leftHand = 1;
  m_motion.SetPlaySpeedFactor(2.0);
  EXPECT_EQ(Evaluate(40), 0);
  // Mirroring loads a different file, with mr_ put before the number, instead of turning the pose.
  EXPECT_EQ(Body().trackSet[1], "data/mot/dance_mr_004.anm");
  EXPECT_TRUE(m_pose.Called("hands 1 0"));
  // The play speed factor of 2 does not move the position in the motion: 22 frames is the same
  // value as in the arithmetic test. It only raises the track speed to 2 x 0.5 x 2 = 2.
  EXPECT_NEAR(Body().trackTime[1], 22 * kD, 1e-9);
  EXPECT_NEAR(Body().trackSpeed[1], 2.0, 1e-9) << "m x rate x play speed";
}

TEST_F(MotionTest, OffRowsMissingContentAndZeroLengthRecords) {
  Dances() = {Dance(1, 10, 30), Dance(2, 60, 30)};
  Dances()[0].cogOffset[1] = {5, 1, 0};
  // Disabling the row hides the dances without removing them, so the answer is 0 and not the -1 of
  // a character without dances.
  m_model.GetTimelineLine(0, 0)->SetDisabled(true);
  EXPECT_EQ(Evaluate(100), 0) << "an off dance row poses idle, not -1";
  EXPECT_EQ(Body().trackSet[0], kIdleMotionPath);
  m_model.GetTimelineLine(0, 0)->SetDisabled(false);

  // A missing first record ends the walk: B is never reached as covering the
  // position and no COG step is added; B's last pose is held.
  Dances()[0].flags |= item_flags::kContentMissing;
  EXPECT_EQ(Evaluate(300), 0);
  EXPECT_EQ(Body().trackSet[0], "data/mot/dance_002.anm");
  ExpectVector(Body().position, 0, 0, 0);

  // Both records start at tick 40. The empty one still owns that single tick, and from tick 41 on
  // the second one takes over.
  Dances() = {Dance(1, 10, 0), Dance(2, 10, 30)};
  EXPECT_EQ(Evaluate(40), 0);
  EXPECT_EQ(Body().trackSet[1], "data/mot/dance_001.anm") << "a zero-length record covers one tick";
  EXPECT_EQ(Evaluate(41), 0);
  EXPECT_EQ(Body().trackSet[1], "data/mot/dance_002.anm");
}

class TransitionTest : public MotionTest {
 protected:
  // A (frames 10..40) blends into B (frames 60..90): a gap of ticks 160..240.
  void SetUp() override {
    // The blend-out flag on A is what turns the gap into a transition. Without it the gap holds
    // A's last pose, as in the test with two plain dances.
    Dances() = {Dance(1, 10, 30, item_flags::kBlendOut), Dance(2, 60, 30)};
    Dances()[1].danceCatalogBits = 0x90;
  }
  PlayTrackItem& A() { return Dances()[0]; }
  static constexpr const char* kTransition = "data/mot/intR_01_to_intL_02.anm";
};

TEST_F(TransitionTest, TheGapCrossFadesFromTheHeldEndIntoTheNextStartByTheCurve) {
  struct Case {
    int curve, position;
    double weight;
  };
  const Case cases[] = {{0, 200, 0.8}, {2, 200, 0.5}, {2, 180, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "curve " << c.curve << " at " << c.position);
    A().danceAttr = c.curve;
    EXPECT_EQ(Evaluate(c.position), 0);
    EXPECT_TRUE(m_motion.IsTransition());
    // During a gap the sets are named after the motion file without folder and extension, followed
    // by the position, and by the position plus one for the next dance. The names change with the
    // position, so they cannot be compared with file paths.
    EXPECT_EQ(Body().trackSet[0], "dance_001" + std::to_string(c.position));
    EXPECT_EQ(Body().trackSet[1], "dance_002" + std::to_string(c.position + 1));
    EXPECT_NEAR(Body().trackWeight[1], c.weight, 1e-9);
    EXPECT_NEAR(Body().trackWeight[0], 1 - c.weight, 1e-9);
    EXPECT_NEAR(Body().trackTime[0], 30 * kD, 1e-9);
    EXPECT_NEAR(Body().trackTime[1], 0, 1e-9);
    // The first value is the time left in the gap, for example (240 - 200) / 4 = 10 frames at tick
    // 200. The next one is the whole gap of 80 ticks, or 20 frames, wherever the position lies in
    // it.
    EXPECT_NEAR(Body().fade[0], (240 - c.position) / 4.0 * kD, 1e-9);
    EXPECT_NEAR(Body().fade[1], 20 * kD, 1e-9);
    EXPECT_EQ(Body().fade[3], c.curve);
    EXPECT_EQ(Body().trackSpeed[0], c.curve == 0 ? 1 : 0);
    EXPECT_EQ(Body().trackSpeed[1], 0);
  }
  // Evaluating inside a dance resets the transition state, so IsTransition describes the most
  // recent evaluation only.
  Evaluate(100);
  EXPECT_FALSE(m_motion.IsTransition());
}

TEST_F(TransitionTest, CurveOneJumpsToTheNextDanceAfterTheGap) {
  A().danceAttr = 1;
  // One tick before the end, curve 1 is still short of full weight. The next tick belongs to B,
  // which plays alone at weight 1, so the weight jumps instead of running out smoothly.
  Evaluate(239);
  EXPECT_LT(Body().trackWeight[1], 0.99);
  Evaluate(240);
  EXPECT_EQ(Body().trackSet[1], "data/mot/dance_002.anm");
  EXPECT_EQ(Body().trackWeight[1], 1);
}

TEST_F(TransitionTest, TheTransitionStepTurnsTheKeyOffsetByTheFacingAtTheEnd) {
  A().cogOffset[4] = {5, 3, 5};
  m_pose.keyOffsets[kTransition] = {1, 9, 0};
  m_pose.initialDirection[0] = 90;
  // Tick 250 is inside B, so the whole transition counts as a finished step. A facing of 90 turns
  // the key offset (1, 9, 0) into (0, 0, -1), and its height is dropped.
  Evaluate(250);
  ExpectVector(Body().position, 5, 0, 6);  // (5, 0, 5) - (0, 0, -1)

  // The move offset of the gap: the COG where the body stands less the
  // transition's key offset, on the floor.
  m_pose.bones = [](const std::string&, double, const std::string&) { return d3dx::Vector3{7, 2, 3}; };
  // Cleared so that the position left by the evaluation at tick 250 does not enter the next
  // result.
  Body().position = {};
  Evaluate(200);
  // (7, 2, 3) - (1, 9, 0) leaves 6 and 3 on the floor. The key offset is subtracted unturned here,
  // unlike in the step above.
  ExpectVector(m_pose.moveOffset[0], 6, 0, 3);
}

TEST_F(TransitionTest, ADirectTransitionRegistersBothMotionsWithTheNextOneMoved) {
  A().flags |= item_flags::kDirectTransition;
  A().cogOffset[3] = {10, 5, 4};
  m_pose.keyOffsets["data/mot/dance_002.anm"] = {1, 2, 1};
  m_pose.initialPosition[0] = {2, 0, 0};
  m_pose.registeredCog[3] = 4;  // the left toe's displacement
  A().lineBits = 1 << line_bits::kRefBoneShift;
  Evaluate(200);
  EXPECT_EQ(Body().sets, (std::vector<std::string>{"dance_001200", "dance_002201"}));
  ExpectVector(Body().setOffsets["dance_001200"], 0, 0, 0);
  // The next motion is moved by A's offset 3 less its own key offset and the character's initial
  // position: 10 - 1 - 2 = 7 and 4 - 1 - 0 = 3, with the height set to 0. The first motion stays
  // unmoved.
  ExpectVector(Body().setOffsets["dance_002201"], 7, 0, 3);
  ExpectVector(m_pose.moveOffset[0], 0, 0, 0);
  ExpectVector(m_pose.cogOffset[0], 4, 0, 0);
}

TEST_F(TransitionTest, TheSecondMotionFlagWithoutASecondMotionIsAnOrdinaryTransition) {
  // The flag alone is not enough: names[1] has to hold a path before a second motion replaces the
  // transition.
  A().flags |= item_flags::kSecondMotion;
  Evaluate(200);
  EXPECT_EQ(Body().trackSet[1], "dance_002201");
  EXPECT_GT(Body().fade[1], 0);
  EXPECT_TRUE(Body().sets.empty()) << "an ordinary transition names sets it does not load";

  A().names[1] = "data/mot/extra.anm";
  // A value the evaluation would not produce, so finding it unchanged afterwards shows that no
  // cross-fade was set up.
  Body().fade[1] = -1;
  Evaluate(200);
  EXPECT_EQ(Body().trackSet[1], "data/mot/extra.anm");
  EXPECT_EQ(Body().sets, std::vector<std::string>{"data/mot/extra.anm"});
  EXPECT_EQ(Body().fade[1], -1) << "no cross-fade into the second motion";
}

TEST_F(TransitionTest, AHeldTransitionPinsTheReferenceBone) {
  // The shift binds tighter than the |, so this sets the hold bit and reference bone 2, the right
  // toe.
  A().lineBits = line_bits::kHold | 2 << line_bits::kRefBoneShift;
  A().cogOffset[1] = {1, 2, 3};
  Body().offset = {10, 0, 0};
  Evaluate(200);
  EXPECT_TRUE(Body().pinned);
  EXPECT_EQ(Body().pinFrame, "DanceBiped_RightToe");
  // The pin is the body's offset plus A's end offset: (10, 0, 0) + (1, 2, 3). The height of 2 is
  // kept here and not set to the floor.
  ExpectVector(Body().pin, 11, 2, 3);
}

// [SECTION] character events

class CharacterEventTest : public MotionTest {
 protected:
  PlayTrackItem& AddEvent(int startFrame, int lengthFrames, int shows, bool moves) {
    return testing_records::AddCharacterEvent(m_tables, startFrame, lengthFrames, shows, moves);
  }
};

TEST_F(CharacterEventTest, PositionsAndDirectionsFollowEndedAndRunningEvents) {
  m_pose.initialPosition[0] = {1, 2, 3};
  PlayTrackItem& e = AddEvent(10, 5, 1, true);
  // Only the x axis is switched on for the path, so the 50s in y and z must not show up and the
  // initial 2 and 3 remain.
  e.axis[0] = 1;
  e.axis[3] = 1;
  for (int k = 0; k <= 5; ++k) {
    (*e.framePath)[static_cast<std::size_t>(k)] = {k * 10.0f, 50, 50};
    (*e.frameAux)[static_cast<std::size_t>(k)] = {0, k * 10.0f, 0};
  }
  (*e.frameAux)[5].y = 90;
  // The event covers ticks 40 to 60. The position reads the point before the current frame: tick
  // 48 is frame 12, 2 frames in, which gives point 1 and x = 10, while the direction reads entry 2
  // and gives 20. The interpolated direction ignores the entries between and runs straight to the
  // final 90, counting the current frame as done: 90 x 3 / 5 = 54.
  struct Case {
    int position;
    float x, direction, interpolated;
  };
  const Case cases[] = {
      {-4, 1, 0, 0},      // negative: the initial placement
      {40, 1, 0, 18},     // the first tick: the position has not started, the facing has
      {41, 0, 0, 18},     // the first frame reads the first point, not the one before it
      {48, 10, 20, 54},   // frame 12
      {60, 40, 90, 90},   // the end
      {100, 40, 90, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ExpectVector(m_motion.GetCharacterPositionAt(0, c.position), c.x, 2, 3);
    EXPECT_NEAR(m_motion.GetCharacterDirectionAt(0, c.position), c.direction, 1e-4);
    EXPECT_NEAR(m_motion.GetCharacterDirectionInterpolatedAt(0, c.position), c.interpolated, 1e-4);
  }
  // An event without its content is passed over, so even after its end the character stands at the
  // initial placement.
  e.flags |= item_flags::kContentMissing;
  ExpectVector(m_motion.GetCharacterPositionAt(0, 100), 1, 2, 3);
}

TEST_F(CharacterEventTest, AnEventEndsInsideAnotherOfTheSameShowFlagOnly) {
  AddEvent(10, 10, 1, false);
  AddEvent(15, 15, 1, false);
  AddEvent(5, 30, 0, false);
  const auto& events = m_tables.List(kEventList);
  // The first event ends at frame 20, inside the second one, which covers 15 to 30. The second
  // ends at 30, where only the third is still running, and that one has the other show flag and
  // does not count.
  EXPECT_TRUE(m_motion.CharacterEventEndsInsideAnother(&events[0]));
  EXPECT_FALSE(m_motion.CharacterEventEndsInsideAnother(&events[1]));
  EXPECT_FALSE(m_motion.CharacterEventEndsInsideAnother(nullptr));
}

}  // namespace
}  // namespace korvel::timeline
