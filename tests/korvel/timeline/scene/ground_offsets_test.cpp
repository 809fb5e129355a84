// The precomputed placement of the dancers: the idle base, the six ground
// offsets of each dance record measured by off-screen poses, the event move
// paths against the ground offset, and the full track build that ends with
// both.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/motion_time.h"
#include "korvel/timeline/tracks/play_track_build.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "tests/korvel/timeline/scene/recording_motion_pose.h"

namespace korvel::timeline {
namespace {

using testing_records::Dance;
using testing_records::ExpectVector;
using testing_records::PlaceDance;

// Scripted bones: in the idle pose the COG stands at (2, 9, 1) and the toes at
// height 0.5; in a dance the bones move along x with the motion time, the COG
// at height 9, the left toe at z 1 and the right toe at z 2.
d3dx::Vector3 ScriptedBone(const std::string& set, double time, const std::string& bone) {
  if (set == kIdleMotionPath) return bone == "DanceBiped_COG" ? d3dx::Vector3{2, 9, 1} : d3dx::Vector3{2, 0.5f, 1};
  const float x = static_cast<float>(time * 30);  // frames
  if (bone == "DanceBiped_LeftToe") return {x, 0, 1};
  if (bone == "DanceBiped_RightToe") return {x, 0, 2};
  return {x, 9, 0};
}

class GroundOffsetTest : public testing_records::MotionFixture {
 protected:
  GroundOffsetTest() {
    DanceTableEntry entry{};
    entry.movementScale = 1.0f;
    EXPECT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));
    m_pose.bones = ScriptedBone;
    m_pose.At(0).offset = {1, 0, 0};
  }

};

TEST_F(GroundOffsetTest, TheIdleBaseIsTheIdleCogWithTheLeftToesHeightAndZeroForAnUnusedSlot) {
  m_motion.ResetCharacterToIdleMotion(0);
  ExpectVector(m_motion.IdleBase(0), 2, 0.5f, 1);
  EXPECT_TRUE(m_pose.At(0).sets.empty()) << "nothing stays registered";
  EXPECT_FALSE(m_pose.At(0).playing);

  m_pose.bones = [](const std::string&, double, const std::string& bone) {
    return bone == "DanceBiped_COG" ? d3dx::Vector3{5, 9, 4}
                                    : d3dx::Vector3{0, bone == "DanceBiped_LeftToe" ? 0.3f : 0.9f, 0};
  };
  SCOPED_TRACE("a toe below the idle height counts as 0");
  ExpectVector(m_motion.GetCharacterGroundOffset(0), 3, 0, 3);

  m_pose.inUse[1] = false;
  m_motion.ResetCharacterToIdleMotion(1);
  ExpectVector(m_motion.IdleBase(1), 0, 0, 0);
  EXPECT_TRUE(m_pose.Called("restore position 1"));
}

TEST_F(GroundOffsetTest, EachRecordGetsItsEntryExitReverseAndTransitionOffsets) {
  // A forward record flagged as blended in though it has no predecessor, a
  // reversed one blended in from A (whose bone is the left toe), and A blends
  // into B.
  Dances() = {Dance(1, 10, 30, item_flags::kBlendIn | item_flags::kBlendOut), Dance(1, 60, 30, item_flags::kBlendIn)};
  PlayTrackItem& a = Dances()[0];
  PlayTrackItem& b = Dances()[1];
  a.lineBits = 1 << line_bits::kRefBoneShift;
  a.leadInFrames = 3;
  b.reverse = 1;
  b.trimOutFrames = 2;
  a.cogOffset[2] = {7, 7, 7};  // stale values are replaced
  m_motion.ComputeCharacterGroundOffsets(0);

  // A: entry at 3 frames (lead-in counted) on the COG, since there is no
  // previous record; exit at 33 frames on its own bone (left toe).
  ExpectVector(a.cogOffset[0], 2, 9, 0);
  ExpectVector(a.cogOffset[5], -1, 0, 0);
  ExpectVector(a.cogOffset[1], 32, 0, 1);
  SCOPED_TRACE("a forward record has no reverse start");
  ExpectVector(a.cogOffset[2], 0, 0, 0);
  SCOPED_TRACE("absolute, not less the base");
  ExpectVector(a.cogOffset[3], 33, 0, 1);
  ExpectVector(a.cogOffset[4], 32, 0, 1);
  // B, reversed: entry at 30 + 2 frames on A's bone, exit at 2 frames on the COG,
  // reverse start at 0 on the left toe.
  ExpectVector(b.cogOffset[0], 31, 0, 1);
  ExpectVector(b.cogOffset[1], 1, 9, 0);
  ExpectVector(b.cogOffset[2], -1, 0, 1);
  ExpectVector(b.cogOffset[3], 0, 0, 0);
  ExpectVector(m_motion.IdleBase(0), 2, 0.5f, 1);
  EXPECT_TRUE(m_pose.At(0).sets.empty());
}

class EventPathTest : public GroundOffsetTest {
 protected:
  PlayTrackItem& AddEvent(int startFrame, int lengthFrames, int shows, bool moves) {
    return testing_records::AddCharacterEvent(m_tables, startFrame, lengthFrames, shows, moves);
  }
};

TEST_F(EventPathTest, AWalkMovesItsFlaggedAxisInEqualStepsAndKeepsTheOthersPlacement) {
  // No dances: the character idles, so the ground offset is the idle COG
  // against a base never measured: G = (2, 0.5, 1).
  m_pose.initialDirection[0] = 45;
  PlayTrackItem& walk = AddEvent(10, 30, 1, true);
  walk.axis[0] = 1;
  (*walk.framePath)[30] = {30, 100, 100};
  m_motion.BuildEventMovePaths(0);
  const auto& path = *walk.framePath;
  for (int k : {0, 14, 29}) {
    SCOPED_TRACE(k);
    ExpectVector(path[static_cast<std::size_t>(k)], 28.0f * (k + 1) / 30, 0.5f, 1);
    SCOPED_TRACE("the facing is not doubled");
    ExpectVector((*walk.frameAux)[static_cast<std::size_t>(k)], 0, 45, 0);
  }
  SCOPED_TRACE("the target stays");
  ExpectVector(path[30], 30, 100, 100);
  for (int entry = 0; entry < 6; ++entry) EXPECT_EQ(m_motion.CharacterEventFlag(entry), 1);
}

TEST_F(EventPathTest, ShowingAHiddenCharacterPlacesItAtTheTargetForTheWholeEvent) {
  AddEvent(0, 5, 0, false);  // hides character 1
  PlayTrackItem& show = AddEvent(20, 10, 1, true);
  show.axis[0] = show.axis[2] = show.axis[3] = 1;
  (*show.framePath)[10] = {8, 50, 6};
  (*show.frameAux)[10] = {0, 120, 0};
  m_motion.BuildEventMovePaths(0);
  for (int k : {0, 9}) {
    SCOPED_TRACE(k);
    ExpectVector((*show.framePath)[static_cast<std::size_t>(k)], 6, 0.5f, 5);
    ExpectVector((*show.frameAux)[static_cast<std::size_t>(k)], 0, 120, 0);
  }
  EXPECT_EQ(m_motion.CharacterEventFlag(3), 0) << "hidden while shown";
  EXPECT_EQ(m_motion.CharacterEventFlag(0), 0) << "shown while hidden";
  EXPECT_EQ(m_motion.CharacterEventFlag(1), 1) << "other characters keep theirs";
}

TEST_F(EventPathTest, AFullBuildMeasuresTheDancesAndLeavesEveryEventFlagSet) {
  PlaceDance(m_model, 0, 1, 40, 120);
  AddEvent(0, 5, 0, false);
  m_tables.List(kEventList).clear();  // the build refills the lists from the rows

  PlayTrackBuildContext context;
  context.convert.time = &m_time;
  context.characterMotion = &m_motion;
  ASSERT_TRUE(BuildPlayTracks(m_model, m_tables, context));
  ASSERT_EQ(Dances().size(), 1u);
  ExpectVector(Dances()[0].cogOffset[1], 29, 9, 0);  // exit at 30 frames, less the base
  ExpectVector(m_motion.IdleBase(0), 2, 0.5f, 1);
  for (int entry = 0; entry < 6; ++entry) EXPECT_EQ(m_motion.CharacterEventFlag(entry), 1);
}

}  // namespace
}  // namespace korvel::timeline
