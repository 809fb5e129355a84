/*
 * Checks one TempHome through its life: the variable names its existing folder, files can be
 * written below it, and the folder is gone after the scope.
 */
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using testsupport::TempHome;

TEST(TempHome, roots_tevora_home_in_a_fresh_folder_and_removes_it_afterwards) {
  // Kept outside the block to outlive home.
  std::filesystem::path root;
  {
    TempHome home;
    root = home.Path();
    ASSERT_NE(std::getenv("TEVORA_HOME"), nullptr);
    EXPECT_EQ(std::filesystem::path(std::getenv("TEVORA_HOME")), root);
    EXPECT_TRUE(std::filesystem::is_directory(root));
    testsupport::WriteFileBytes(root / "a" / "b.bin", "xyz");
    EXPECT_EQ(testsupport::ReadFileBytes(root / "a" / "b.bin"), "xyz");
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}
