// The character editor's special bodies: six whole frame-scale tables behind
// the 12-byte head the editor skips, read through the engine's table reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/character/body_shape.h"
#include "engine/character/character_layout.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kHeadBytes = 12;
constexpr int kShapingBones = 17;
const char* const kFiles[] = {"fs_FrameScale_Special01.dat", "fs_FrameScale_Special03.dat",
                              "fs_FrameScale_Special04.dat", "fs_FrameScale_Special05.dat",
                              "fs_FrameScale_Special06.dat", "fs_FrameScale_Special07.dat"};

// Each body names the shaping bones as a reset table does, keeps every factor
// a body can wear (no flattened or exploded part), and differs from the plain
// body and from every other special body.
TEST(SampleSpecialBodies, each_is_a_whole_table_of_the_shaping_bones_with_its_own_sane_shape) {
  constexpr int kFileSlot = 0, kResetSlot = 1;
  ResetFrameScales(kResetSlot);
  std::vector<std::string> tables;
  for (const char* name : kFiles) {
    const std::string bytes = testsupport::ReadFileBytes(testsupport::SampleDataPath() / "database" / name);
    ASSERT_EQ(bytes.size(), kHeadBytes + chr::kFrameScaleTableBytes) << name;
    SetFrameScaleTable(kFileSlot, bytes.data() + kHeadBytes);
    bool shaped = false;
    for (int e = 0; e < kShapingBones; ++e) {
      EXPECT_STREQ(GetFrameScaleBone(kFileSlot, e), GetFrameScaleBone(kResetSlot, e)) << name << " entry " << e;
      float f[3];
      GetFrameScale(kFileSlot, e, &f[0], &f[1], &f[2]);
      for (float v : f) {
        EXPECT_TRUE(std::isfinite(v) && v >= 0.6f && v <= 1.6f) << name << " entry " << e << ": " << v;
        shaped = shaped || v != 1.0f;
      }
    }
    EXPECT_TRUE(shaped) << name << " is the plain body";
    tables.push_back(bytes.substr(kHeadBytes));
  }
  for (size_t a = 0; a < tables.size(); ++a)
    for (size_t b = a + 1; b < tables.size(); ++b) EXPECT_NE(tables[a], tables[b]) << kFiles[a] << " " << kFiles[b];
}

}  // namespace
