/*
 * Builds small animation images in memory, merges them through the fixture's mesh and reads the
 * keys of the resulting set back. Each bone gets a base number that shows up in its scale and
 * translation keys, so a value read back tells both the source image and the key index.
 * Null-terminated name lists choose which bones come from a secondary or variation image. A set
 * that a build returns is released by the test after its checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "mesh_fixture.h"

using testanim::TestMesh;

namespace {

// Key i of each kind lies at time 100 * i. Scale and translation carry base + i in x, while
// rotation carries 0.1 * i in z and ignores base. With base 10 and four translation keys, the last
// is x 13 at time 300.
DxanmBone Bone(const char* name, int s, int r, int t, float base) {
  DxanmBone b;
  b.name = name;
  for (int i = 0; i < s; ++i) b.scale.push_back({100.0f * i, {base + i, 1, 1}});
  for (int i = 0; i < r; ++i) b.rotation.push_back({100.0f * i, {0, 0, 0.1f * i, 1}});
  for (int i = 0; i < t; ++i) b.translation.push_back({100.0f * i, {base + i, 0, 0}});
  return b;
}

std::vector<std::uint8_t> Image(std::vector<DxanmBone> bones) {
  DxanmMotion m;
  m.bones = std::move(bones);
  // No key time equals 7, so a length read back as 7 is the motion's own and not one worked out
  // from the keys.
  m.length = 7;
  return WriteDxanmImage(m);
}

}  // namespace

TEST(MergedAnimationSets, variation_bones_hold_their_final_pose_and_list_1_wins) {
  TestMesh t;
  const auto main = Image({Bone("DanceBiped_COG", 2, 2, 2, 0), Bone("Spine", 2, 2, 2, 0),
                           Bone("Hand", 2, 2, 2, 0), Bone("Ghost", 1, 1, 1, 0)});
  // Spine is in both variations, with bases 10 and 20, and has a different key count for each
  // kind, so the checks show which image won and that the kinds are counted separately.
  const auto v1 = Image({Bone("Spine", 3, 5, 4, 10)});
  const auto v2 = Image({Bone("Spine", 1, 1, 1, 20), Bone("Hand", 3, 3, 3, 30)});
  const char* list1[] = {"Spine", nullptr};
  const char* list2[] = {"Spine", "Hand", nullptr};
  float length = 0;
  d3dx::KeyframedAnimationSet* set = t.mesh.BuildVariationAnimationSet(
      main.data(), main.size(), v1.data(), v1.size(), v2.data(), v2.size(), "merged", list1, list2,
      nullptr, &length, nullptr, -1, 0, 0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetMaxNumAnimations(), 4u);  // N animations declared
  ASSERT_EQ(set->GetNumAnimations(), 3u);     // Ghost has no frame
  EXPECT_EQ(length, 7.0f);
  EXPECT_EQ(set->GetPlaybackType(), d3dx::PLAYBACK_ONCE);

  std::uint32_t spine, hand, cog;
  set->GetAnimationIndexByName("Spine", &spine);
  set->GetAnimationIndexByName("Hand", &hand);
  set->GetAnimationIndexByName("DanceBiped_COG", &cog);
  EXPECT_EQ(set->GetNumScaleKeys(spine), 3u);
  EXPECT_EQ(set->GetNumRotationKeys(spine), 5u);
  EXPECT_EQ(set->GetNumTranslationKeys(spine), 4u);
  // The variation's key count is kept, but each key repeats the last one, its time included: 10 +
  // 3 = 13 at time 300.
  for (std::uint32_t k = 0; k < 4; ++k) {
    d3dx::KeyVector3 key;
    set->GetTranslationKey(spine, k, &key);
    EXPECT_EQ(key.Value.x, 13.0f);  // variation 1's last translation
    EXPECT_EQ(key.Time, 300.0f);
  }
  d3dx::KeyQuaternion r;
  set->GetRotationKey(spine, 0, &r);
  EXPECT_FLOAT_EQ(r.Value.z, 0.4f);
  d3dx::KeyVector3 key;
  set->GetTranslationKey(hand, 0, &key);
  EXPECT_EQ(key.Value.x, 32.0f);  // from variation 2
  set->GetTranslationKey(cog, 1, &key);
  EXPECT_EQ(key.Value.x, 1.0f);  // main image, unchanged
  set->Release();

  // Variation 1 absent: list 1 is passed over and variation 2 supplies Spine.
  set = t.mesh.BuildVariationAnimationSet(main.data(), main.size(), nullptr, 0, v2.data(), v2.size(),
                                          "m2", list1, list2, nullptr, nullptr, nullptr, -1, 0, 0);
  set->GetAnimationIndexByName("Spine", &spine);
  set->GetTranslationKey(spine, 0, &key);
  EXPECT_EQ(key.Value.x, 20.0f);
  set->Release();
}

TEST(MergedAnimationSets, secondary_bones_keep_their_keys_and_the_root_offset_moves_only_the_root) {
  TestMesh t;
  const auto main = Image({Bone("DanceBiped_COG", 1, 1, 2, 0), Bone("Spine", 1, 1, 2, 0)});
  const auto second = Image({Bone("DanceBiped_COG", 1, 1, 3, 50), Bone("Spine", 1, 1, 3, 60)});
  const char* list[] = {"DanceBiped_COG", "Spine", nullptr};
  const float offset[3] = {1, 2, 3};
  d3dx::KeyframedAnimationSet* set =
      t.mesh.BuildMergedAnimationSet(main.data(), main.size(), second.data(), second.size(), "m",
                                     list, nullptr, nullptr, offset, -1, 0, 0);
  ASSERT_NE(set, nullptr);
  d3dx::KeyVector3 key;
  // The main image has two translation keys per bone, so a count of three already shows that the
  // listed bone came from the second image.
  ASSERT_EQ(set->GetNumTranslationKeys(0), 3u);
  set->GetTranslationKey(0, 1, &key);
  EXPECT_EQ(key.Value.x, 52.0f);  // 51 + 1
  EXPECT_EQ(key.Value.y, 2.0f);
  set->GetTranslationKey(1, 1, &key);
  EXPECT_EQ(key.Value.x, 61.0f);  // not the root bone: no offset
  set->GetScaleKey(0, 0, &key);
  EXPECT_EQ(key.Value.x, 50.0f);  // scale untouched
  set->Release();
}

TEST(MergedAnimationSets, hold_index_and_key_windows) {
  TestMesh t;
  const auto main = Image({Bone("Spine", 4, 2, 3, 0)});
  // The hold index 3 is narrowed kind by kind, in the order scale, rotation, translation, and the
  // narrowed value carries on. Scale has four keys and holds key 3, rotation has two and lowers
  // the index to 1, and translation then holds key 1 although it has a key 2.
  d3dx::KeyframedAnimationSet* set = t.mesh.BuildMergedAnimationSet(
      main.data(), main.size(), nullptr, 0, "hold", nullptr, nullptr, nullptr, nullptr, 3, 0, 0);
  ASSERT_NE(set, nullptr);
  d3dx::KeyVector3 key;
  set->GetScaleKey(0, 3, &key);
  EXPECT_EQ(key.Value.x, 3.0f);  // scale key 3
  d3dx::KeyQuaternion r;
  set->GetRotationKey(0, 0, &r);
  EXPECT_FLOAT_EQ(r.Value.z, 0.1f);  // rotation index limited to 1
  set->GetTranslationKey(0, 2, &key);
  EXPECT_EQ(key.Value.x, 1.0f);  // translation index stays 1
  EXPECT_EQ(set->GetNumTranslationKeys(0), 3u);
  set->Release();

  // A kind without keys keeps none and does not disturb the held index.
  const auto noScale = Image({Bone("Spine", 0, 3, 3, 0)});
  // Narrowing by a scale count of 0 would turn the index into -1. It stays 2 instead, so
  // translation holds its key 2, with x 2.
  set = t.mesh.BuildMergedAnimationSet(noScale.data(), noScale.size(), nullptr, 0, "hold0", nullptr,
                                       nullptr, nullptr, nullptr, 2, 0, 0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetNumScaleKeys(0), 0u);
  set->GetTranslationKey(0, 0, &key);
  EXPECT_EQ(key.Value.x, 2.0f);
  set->Release();

  // The window starts at key 2, and the one lead copy repeats that key's value at time 0.
  set = t.mesh.BuildMergedAnimationSet(main.data(), main.size(), nullptr, 0, "win", nullptr,
                                       nullptr, nullptr, nullptr, -1, 2, 1);
  ASSERT_EQ(set->GetNumScaleKeys(0), 3u);  // one lead copy + keys 2, 3
  set->GetScaleKey(0, 0, &key);
  EXPECT_EQ(key.Time, 0.0f);
  EXPECT_EQ(key.Value.x, 2.0f);
  set->GetScaleKey(0, 2, &key);
  EXPECT_EQ(key.Value.x, 3.0f);
  EXPECT_EQ(set->GetNumRotationKeys(0), 0u);  // window past its two keys
  set->Release();
}

TEST(MergedAnimationSets, corrupt_images_give_no_set) {
  TestMesh t;
  const auto main = Image({Bone("Spine", 1, 1, 1, 0)});
  std::vector<std::uint8_t> cut(main.begin(), main.begin() + 40);
  const char* list[] = {"Spine", nullptr};
  EXPECT_EQ(t.mesh.BuildMergedAnimationSet(cut.data(), cut.size(), nullptr, 0, "x", list, nullptr,
                                           nullptr, nullptr, -1, 0, 0),
            nullptr);
  // An absent variation is passed over, but a damaged one fails the whole build even though the
  // main image is good.
  EXPECT_EQ(t.mesh.BuildVariationAnimationSet(main.data(), main.size(), cut.data(), cut.size(),
                                              nullptr, 0, "x", list, nullptr, nullptr, nullptr,
                                              nullptr, -1, 0, 0),
            nullptr);
  EXPECT_EQ(t.mesh.BuildVariationAnimationSet(nullptr, 0, nullptr, 0, nullptr, 0, "x", list,
                                              nullptr, nullptr, nullptr, nullptr, -1, 0, 0),
            nullptr);
}
