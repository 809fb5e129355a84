/*
 * Checks which folders are chosen for user data, the program and application data, and how folders
 * are created and listed. GetUserDataFolder chooses between two roots by a registry flag, so its
 * tests write the flag into a TempHome before they ask for the path. Return values differ:
 * CreateFolderPath gives 0 for success, while the special folder functions give 0 for failure.
 */
#include "engine/util/folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/util/registry.h"
#include "platform/os/paths.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::TempDir;
using testsupport::TempHome;
using testsupport::WriteFileBytes;

TEST(UserDataFolder, machine_flag_decides_before_the_user_flag) {
  struct Case {
    const char* machine;  // nullptr = no value under HKEY_LOCAL_MACHINE
    const char* perUser;  // nullptr = no value under HKEY_CURRENT_USER
    bool userFolder;      // else the shared folder
  } cases[] = {
      {nullptr, nullptr, false},
      {"USER", "ALL", true},      // the machine value hides the user value
      {"ALL", "USER", false},
      {nullptr, "USER", true},
      {"other", "USER", false},   // exists, so the user key is not read
      {"user", nullptr, false},   // the flag compares with case
  };
  for (const Case& c : cases) {
    // Each case needs a home of its own: the fourth expects no machine value and would find the
    // "ALL" of the third if the settings were kept.
    TempHome home;
    if (c.machine) {
      ASSERT_EQ(WriteRegString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Tevora", "AddPackageFlag", c.machine), 1);
    }
    if (c.perUser) {
      ASSERT_EQ(WriteRegString("HKEY_CURRENT_USER\\SOFTWARE\\Tevora", "AddPackageFlag", c.perUser), 1);
    }
    std::string expected = home.EnginePath(c.userFolder ? "data" : "common") + "/Tevora";
    EXPECT_EQ(GetUserDataFolder(), expected) << (c.machine ? c.machine : "-") << " " << (c.perUser ? c.perUser : "-");
  }
}

TEST(UserDataFolder, machine_value_of_another_type_keeps_the_shared_folder) {
  TempHome home;
  // A DWORD cannot match the text flag, but the value exists, so the "USER" written under the user
  // key has no effect.
  ASSERT_EQ(WriteRegDword("HKEY_LOCAL_MACHINE\\SOFTWARE\\Tevora", "AddPackageFlag", 1), 1);
  ASSERT_EQ(WriteRegString("HKEY_CURRENT_USER\\SOFTWARE\\Tevora", "AddPackageFlag", "USER"), 1);
  EXPECT_EQ(GetUserDataFolder(), home.EnginePath("common") + "/Tevora");
}

TEST(SpecialFolders, module_and_application_data_folders) {
  TempHome home;
  os::SetAppFolderForTesting("/opt/tevora/bin");
  char buffer[260];
  // The length of 16 includes the added slash but not the closing zero. A null buffer just asks
  // for the length, and a buffer too small for all 17 bytes gives 0.
  EXPECT_EQ(GetModuleFolder(buffer, sizeof(buffer)), 16);
  EXPECT_STREQ(buffer, "/opt/tevora/bin/");
  EXPECT_EQ(GetModuleFolder(nullptr, 0), 16);
  char tiny[8];
  EXPECT_EQ(GetModuleFolder(tiny, sizeof(tiny)), 0);
  os::SetAppFolderForTesting({});

  // This call takes no buffer size, so the caller has to provide enough room for the whole path.
  EXPECT_EQ(GetSpecialFolderPath(nullptr, buffer, CSIDL_APPDATA), 1);
  EXPECT_EQ(std::string(buffer), home.EnginePath("data"));
  EXPECT_EQ(GetSpecialFolderPath(nullptr, buffer, CSIDL_COMMON_APPDATA), 1);
  EXPECT_EQ(std::string(buffer), home.EnginePath("common"));
  EXPECT_EQ(GetSpecialFolderPath(nullptr, buffer, 0x0005), 0);
}

TEST(CreateFolders, creates_every_missing_level_and_refuses_files_in_the_way) {
  TempDir dir;
  std::string base = dir.EnginePath();
  EXPECT_EQ(CreateFolderPath((base + "\\a\\b\\c").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a/b/c"));
  EXPECT_EQ(CreateFolderPath((base + "/a/b/c/").c_str()), 0);  // already there
  // An existing folder in other case is used, not doubled.
  EXPECT_EQ(CreateFolderPath((base + "/A/B/d").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a/b/d"));
  WriteFileBytes(dir.Path() / "file", "x");
  EXPECT_EQ(CreateFolderPath((base + "/file").c_str()), 1);
  EXPECT_EQ(CreateFolderPath((base + "/file/sub").c_str()), 1);
}

TEST(CollectFolders, lists_subfolders_depth_first_and_survives_link_loops) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "b/inner");
  std::filesystem::create_directories(dir.Path() / "a");
  WriteFileBytes(dir.Path() / "a/file.txt", "x");
  // The link leads back to the root, so following it would list the same folders over and over.
  // The link itself is not expected in the list either.
  std::filesystem::create_directory_symlink(dir.Path(), dir.Path() / "b/inner/loop");
  std::vector<std::string> list;
  std::string base = dir.EnginePath();
  CollectSubfolders(base.c_str(), list);
  // a comes first although it was created after b, b comes before its own subfolder, and file.txt
  // is left out.
  EXPECT_EQ(list, (std::vector<std::string>{base + "/a", base + "/b", base + "/b/inner"}));
}

}  // namespace
