// The generated motions: DXANM images our reader takes, naming only bones the
// dancer has, moving every limb in time with 120 BPM, with mirrored twins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "korvel/preview/preview_limits.h"
#include "tests/support/sample_data.h"
#include "tests/tools/mkdata/sample_model.h"

namespace {

using mkdatatest::ReadSample;
using mkdatatest::SampleModel;

// Paths come back relative to the sample data folder, the form ReadSample takes. Directory
// iteration has no defined order, so sorting keeps the tests that walk this list in the same order
// from run to run.
std::vector<std::string> MotionFiles() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(testsupport::SampleDataPath() / "mot"))
    if (e.path().extension() == ".anm") out.push_back("mot/" + e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Rebuilds the image size, without its trailer, from what the reader parsed. A bone with a
// 9-character name, one scale key, two rotation keys and one translation key adds 9 + 1 + 12 + 16
// + 40 + 16 = 94 bytes, so a motion with that bone alone gives 122.
size_t RecordBytes(const DxanmMotion& m) {
  size_t n = 28;
  for (const DxanmBone& b : m.bones)
    n += b.name.size() + 1 + 12 + 16 * b.scale.size() + 20 * b.rotation.size() + 16 * b.translation.size();
  return n;
}

// The fourth row holds the translation, as D3DX matrices multiply row vectors. A frame missing
// from the pose makes at() throw, which fails the test instead of yielding a zero position.
d3dx::Vector3 At(const std::map<std::string, d3dx::Matrix>& pose, const std::string& frame) {
  const d3dx::Matrix& m = pose.at(frame);
  return {m._41, m._42, m._43};
}

TEST(SampleMotions, the_fixed_motion_files_exist) {
  for (const char* name : {"mot/taiki_mo.anm", "mot/variation_v2_008.anm", "mot/variation_v2_mr_008.anm",
                           "mot/variation_v2_024.anm", "mot/variation_v2_mr_024.anm", "mot/variation_v2_052.anm",
                           "mot/variation_v2_mr_052.anm", "mot/dance_001.anm", "mot/dance_002.anm",
                           "mot/dance_003.anm"})
    EXPECT_FALSE(ReadSample(name).empty()) << name;
}

TEST(SampleMotions, every_motion_reads_and_ends_with_the_360_byte_trailer) {
  const auto files = MotionFiles();
  // Without a minimum count, an empty folder would let the loop below pass having checked nothing.
  ASSERT_GE(files.size(), 10u);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const auto image = ReadSample(f);
    DxanmMotion m;
    ASSERT_EQ(ReadDxanmImage(image.data(), image.size(), m, 512), DxanmStatus::kOk);
    EXPECT_EQ(m.ticksPerSecond, 4800);
    EXPECT_FALSE(m.bones.empty());
    // The expected size comes from the parsed key counts, so a single translation key dropped by
    // the reader would leave the two sides 16 bytes apart.
    EXPECT_EQ(image.size(), RecordBytes(m) + 360);
    EXPECT_GT(m.length, 0);
  }
}

TEST(SampleMotions, every_bone_a_motion_names_exists_in_the_dancer) {
  SampleModel whole, body;
  ASSERT_TRUE(whole.Load("ui/Thumbnail/step_003.x", nullptr));
  ASSERT_TRUE(body.Load("body/A_000.x", nullptr));
  // Each bone must be found in both models, since a name present in just one of them would leave
  // the motion without a target in the other.
  const auto a = whole.FrameNames(), b = body.FrameNames();
  for (const std::string& f : MotionFiles()) {
    const auto image = ReadSample(f);
    DxanmMotion m;
    ASSERT_EQ(ReadDxanmImage(image.data(), image.size(), m, 512), DxanmStatus::kOk) << f;
    for (const DxanmBone& bone : m.bones) {
      EXPECT_NE(std::find(a.begin(), a.end(), bone.name), a.end()) << f << " " << bone.name;
      EXPECT_NE(std::find(b.begin(), b.end(), bone.name), b.end()) << f << " " << bone.name;
      // Physics bones are never keyed.
      EXPECT_NE(bone.name.rfind("Hair_", 0), 0u) << f;
    }
  }
}

TEST(SampleMotions, dances_last_two_bars_at_120_bpm_and_move_every_limb) {
  SampleModel m;
  ASSERT_TRUE(m.Load("body/A_000.x", nullptr));
  for (const char* f : {"mot/dance_001.anm", "mot/dance_002.anm", "mot/dance_003.anm", "mot/dance_mr_002.anm",
                        "mot/taiki_mo.anm"}) {
    SCOPED_TRACE(f);
    d3dx::KeyframedAnimationSet* set = mkdatatest::MotionSet(ReadSample(f));
    ASSERT_NE(set, nullptr);
    // Eight beats of half a second, on the characters' clock.
    EXPECT_NEAR(set->GetPeriod(), 4.0 * korvel::kCharacterBaseSpeed, 1e-3);
    // Idling is held to a much smaller movement than dancing: 0.03 against 0.5.
    const bool idle = std::string(f).find("taiki") != std::string::npos;
    // How far each end point travels relative to the hips over the motion.
    for (const char* limb : {"DanceBiped_LeftHand", "DanceBiped_RightHand", "DanceBiped_LeftToe",
                             "DanceBiped_RightToe", "DanceBiped_HeadEnd", "DanceBiped_LeftMiddle2",
                             "DanceBiped_RightMiddle2"}) {
      // The bounds start inverted, so the first sample replaces both on each axis.
      float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
      for (double t = 0; t <= set->GetPeriod(); t += 0.05) {
        const auto pose = m.Pose(set, t);
        // Taking the hips away leaves the limb's own movement; a body that merely slid about as a
        // whole would score zero.
        const d3dx::Vector3 p = At(pose, limb) - At(pose, "DanceBiped_Hip");
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
      }
      // The widest span on a single axis counts, not the distance covered. Spans of 0.2, 0.6 and
      // 0.1 give 0.6, enough for a dance.
      const float range = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
      EXPECT_GT(range, idle ? 0.03f : 0.5f) << limb;
    }
    // A looping dance ends where it started.
    // (A looping set wraps at its period, so the end is sampled just before it.)
    const auto start = m.Pose(set, 0), end = m.Pose(set, set->GetPeriod() - 1e-4);
    // Here the hips are not subtracted, so a body that drifted during the loop fails too.
    const d3dx::Vector3 d = At(end, "DanceBiped_LeftHand") - At(start, "DanceBiped_LeftHand");
    EXPECT_LT(d3dx::Vec3Length(&d), 0.01f);
    set->Release();
  }
}

TEST(SampleMotions, the_feet_stay_on_the_floor_while_idling) {
  SampleModel m;
  ASSERT_TRUE(m.Load("body/A_000.x", nullptr));
  d3dx::KeyframedAnimationSet* set = mkdatatest::MotionSet(ReadSample("mot/taiki_mo.anm"));
  ASSERT_NE(set, nullptr);
  // The left toe's height with no motion applied is the reference for both feet, and the tolerance
  // catches a toe that sinks as well as one that lifts.
  const float bindHeight = At(m.Pose(nullptr, 0), "DanceBiped_LeftToe").y;
  for (double t = 0; t <= 4.0; t += 0.1)
    for (const char* toe : {"DanceBiped_LeftToe", "DanceBiped_RightToe"})
      EXPECT_NEAR(At(m.Pose(set, t), toe).y, bindHeight, 0.15f) << toe << " at " << t;
  set->Release();
}

TEST(SampleMotions, mirrored_twins_move_the_other_side_the_same_way) {
  SampleModel m;
  ASSERT_TRUE(m.Load("body/A_000.x", nullptr));
  const std::pair<const char*, const char*> twins[] = {{"mot/dance_001.anm", "mot/dance_mr_001.anm"},
                                                      {"mot/variation_v2_008.anm", "mot/variation_v2_mr_008.anm"}};
  for (const auto& [plain, mirror] : twins) {
    SCOPED_TRACE(plain);
    d3dx::KeyframedAnimationSet* a = mkdatatest::MotionSet(ReadSample(plain));
    d3dx::KeyframedAnimationSet* b = mkdatatest::MotionSet(ReadSample(mirror));
    ASSERT_TRUE(a && b);
    for (double t : {0.25, 0.5, 1.3}) {
      const auto pa = m.Pose(a, t), pb = m.Pose(b, t);
      // The left fingertip is compared with the twin's right one, mirrored across the plane x = 0:
      // a tip at (0.4, 1.2, 0.1) must match one at (-0.4, 1.2, 0.1). The left is followed because
      // variation_v2_008 keys bones of that side only.
      const d3dx::Vector3 l = At(pa, "DanceBiped_LeftMiddle2"), r = At(pb, "DanceBiped_RightMiddle2");
      EXPECT_NEAR(l.x, -r.x, 1e-3f);
      EXPECT_NEAR(l.y, r.y, 1e-3f);
      EXPECT_NEAR(l.z, r.z, 1e-3f);
    }
    a->Release();
    b->Release();
  }
}

TEST(SampleMotions, variation_motions_key_only_one_hand_and_end_in_their_grip) {
  SampleModel m;
  ASSERT_TRUE(m.Load("body/A_000.x", nullptr));
  const auto bind = m.Pose(nullptr, 0);
  // A distance between two points of the same hand doesn't depend on where the arm carries it, so
  // it shrinks only as the fingers curl.
  auto tipToWrist = [](const std::map<std::string, d3dx::Matrix>& p, const char* side) {
    const std::string s = side;
    const d3dx::Vector3 d = At(p, "DanceBiped_" + s + "Middle2") - At(p, "DanceBiped_" + s + "Hand");
    return d3dx::Vec3Length(&d);
  };
  struct Case {
    const char* file;
    const char* side;
    bool closes;
  };
  const Case cases[] = {{"mot/variation_v2_008.anm", "Left", true}, {"mot/variation_v2_mr_008.anm", "Right", true},
                        {"mot/variation_v2_024.anm", "Left", true}, {"mot/variation_v2_052.anm", "Left", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DxanmMotion motion;
    // The second argument receives the parsed motion, whose bone names are checked below alongside
    // the playable set.
    d3dx::KeyframedAnimationSet* set = mkdatatest::MotionSet(ReadSample(c.file), &motion);
    ASSERT_NE(set, nullptr);
    for (const DxanmBone& b : motion.bones) EXPECT_NE(b.name.find(c.side), std::string::npos) << b.name;
    const auto end = m.Pose(set, set->GetPeriod() - 1e-4);
    // One threshold splits both outcomes: with a bind distance of 1.0, a closing hand must end
    // below 0.97 and an open one at 0.97 or more.
    if (c.closes)
      EXPECT_LT(tipToWrist(end, c.side), tipToWrist(bind, c.side) * 0.97f);
    else
      EXPECT_GE(tipToWrist(end, c.side), tipToWrist(bind, c.side) * 0.97f);
    set->Release();
  }
}

}  // namespace
