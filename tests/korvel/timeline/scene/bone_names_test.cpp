/*
 * Checks the fixed bone and pose name tables and the lookups built on them. Size, number of names,
 * the null in a spare last slot and uniqueness are tested for each table, then single positions,
 * because other code reaches these names by index. The body table is compared with the lower body
 * table, whose tail it repeats. Lookups outside their range have to give null or leave the
 * caller's string as it was.
 */
#include "korvel/timeline/scene/bone_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace korvel::timeline {
namespace {

bool Contains(std::span<const char* const> table, const std::string& name) {
  // The null test has to come first, since comparing a std::string with a null pointer is
  // undefined and some tables end in one.
  return std::any_of(table.begin(), table.end(), [&](const char* n) { return n && name == n; });
}

size_t Names(std::span<const char* const> table) {
  return std::count_if(table.begin(), table.end(), [](const char* n) { return n != nullptr; });
}

TEST(BoneNames, the_tables_have_their_sizes_and_end_with_a_null_where_they_have_a_spare_slot) {
  struct Case {
    const char* table;
    std::span<const char* const> names;
    size_t slots, count;
  } cases[] = {
      {"lower body", LowerBodyBoneNames(), 54, 54}, {"body", BodyBoneNames(), 158, 157},
      {"left hand", LeftHandBoneNames(), 31, 30},   {"right hand", RightHandBoneNames(), 31, 30},
      {"poses", TransitionPoseNames(), 16, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.names.size(), c.slots) << c.table;
    EXPECT_EQ(Names(c.names), c.count) << c.table;
    if (c.slots > c.count) {
      EXPECT_EQ(c.names.back(), nullptr) << c.table;
    }
    // No name twice in one table.
    std::set<std::string> unique;
    for (const char* n : c.names)
      if (n) {
        EXPECT_TRUE(unique.insert(n).second) << c.table << ": " << n;
      }
  }
}

TEST(BoneNames, the_body_table_is_assembled_from_the_others_as_the_rig_names_them) {
  const auto lower = LowerBodyBoneNames();
  const auto body = BodyBoneNames();
  EXPECT_STREQ(lower[2], "DanceBiped_SpineEffectorDanceBiped_Lumbar1");
  EXPECT_STREQ(lower[53], "DanceBiped_RPivotLeft");
  EXPECT_FALSE(Contains(lower, "DanceBiped_RFootUpV1"));
  // The last name, followed only by the null in slot 157. Entries 3 to 53 of the lower body fill
  // slots 105 to 155 just before it.
  EXPECT_STREQ(body[156], "DanceBiped_RFootUpV1");
  EXPECT_STREQ(body[0], "DanceBiped_GlobalSRT");
  EXPECT_FALSE(Contains(body, "DanceBiped_RightHand_Rig"));
  EXPECT_TRUE(Contains(body, "DanceBiped_RightThumb_Rig"));
  EXPECT_TRUE(Contains(body, "DanceBiped_LeftHand_Rig"));
  EXPECT_FALSE(Contains(body, "DanceBiped_SpineEffectorDanceBiped_Lumbar1"));
  // The lower body from the hip on closes the body table.
  for (size_t i = 3; i < lower.size(); ++i) EXPECT_STREQ(body[105 + i - 3], lower[i]) << i;
  EXPECT_STREQ(body[16], "DanceBiped_RightHandRoot");
  EXPECT_STREQ(LeftHandBoneNames()[16], "DanceBiped_LMiddleEffector");
  EXPECT_STREQ(RightHandBoneNames()[21], "DanceBiped_RightIndexEffector");
}

TEST(BoneNames, transition_poses_skip_the_fifth_left_name_and_reference_bones_leave_other_types_alone) {
  EXPECT_FALSE(Contains(TransitionPoseNames(), "intL_05"));
  EXPECT_STREQ(GetTransitionFromName(0), "intR_01");
  // The number in a name is not its index: with intL_05 left out, intL_06 sits at 12 and intL_09
  // at 15, the last slot.
  EXPECT_STREQ(GetTransitionToName(12), "intL_06");
  EXPECT_STREQ(GetTransitionToName(15), "intL_09");
  EXPECT_EQ(GetTransitionToName(16), nullptr);
  EXPECT_EQ(GetTransitionFromName(-1), nullptr);

  const char* expected[] = {"DanceBiped_COG", "DanceBiped_LeftToe", "DanceBiped_RightToe"};
  for (int type = 0; type < 3; ++type) {
    std::string s = "kept";
    GetReferenceBoneName(type, s);
    EXPECT_EQ(s, expected[type]);
  }
  // An unknown type does not clear the string, so a caller has to set a default before the call.
  for (int type : {3, -1}) {
    std::string s = "kept";
    GetReferenceBoneName(type, s);
    EXPECT_EQ(s, "kept") << type;
  }
}

}  // namespace
}  // namespace korvel::timeline
