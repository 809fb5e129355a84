// Where MountPackages looks: the "PackageDir" setting (user before machine),
// the program's pacdat folder as the fallback, the per-user or shared data
// folder by "AddPackageFlag", and always the program's pacdat folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/package/data_file.h"
#include "engine/package/package_list.h"
#include "engine/util/registry.h"
#include "platform/os/paths.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;
using testsupport::PackFolder;
using testsupport::ScopedAppFolder;
using testsupport::TempDir;
using testsupport::TempHome;
using testsupport::WriteFileBytes;

namespace {

constexpr char kUserKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Tevora";
constexpr char kMachineKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tevora";

// One archive in each folder the mounter may search, each named after its folder.
class PackageMountTest : public ::testing::Test {
 protected:
  PackageMountTest() : m_app(m_dir.Path() / "app") {
    Place("exe", m_dir.Path() / "app" / "pacdat");
    Place("userdir", m_dir.Path() / "userdir");
    Place("machinedir", m_dir.Path() / "machinedir");
    Place("peruser", os::UserDataHome() / "pacdat");
    Place("shared", os::CommonDataFolder() / "pacdat");
    WriteFileBytes(m_dir.Path() / "app" / "pacdat" / ".hidden.pac", "x");
  }
  ~PackageMountTest() override { UnmountPackages(); }

  void Place(const std::string& label, const fs::path& folder) {
    WriteFileBytes(m_dir.Path() / ("src-" + label) / "who.txt", label);
    fs::create_directories(folder);
    ASSERT_TRUE(PackFolder(m_dir.Path() / ("src-" + label), folder / (label + ".pac"), 2, "", 10));
  }

  // The labels of the candidate files, in discovery order.
  std::vector<std::string> Candidates() {
    std::vector<std::string> labels;
    for (const std::string& f : FindPackageCandidateFiles()) labels.push_back(fs::path(f).stem().string());
    return labels;
  }

  TempHome m_home;
  TempDir m_dir;
  ScopedAppFolder m_app;
};

}  // namespace

TEST_F(PackageMountTest, without_settings_the_program_folder_and_the_shared_folder_are_searched) {
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"exe", "shared", "exe"}));
  ASSERT_EQ(MountPackages(nullptr), S_OK);
  EXPECT_EQ(GetMountedPackageCount(), 2);  // the program folder's archive is mounted once
}

TEST_F(PackageMountTest, package_dir_of_the_user_overrides_the_machine_and_the_program_folder) {
  ASSERT_TRUE(WriteRegString(kMachineKey, "PackageDir", m_dir.EnginePath("machinedir").c_str()));
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"machinedir", "shared", "exe"}));
  ASSERT_TRUE(WriteRegString(kUserKey, "PackageDir", m_dir.EnginePath("userdir/").c_str()));
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"userdir", "shared", "exe"}));
}

TEST_F(PackageMountTest, an_empty_package_dir_falls_back_to_the_program_folder) {
  ASSERT_TRUE(WriteRegString(kUserKey, "PackageDir", m_dir.EnginePath("nothing-here").c_str()));
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"exe", "shared", "exe"}));
}

TEST_F(PackageMountTest, add_package_flag_user_in_any_case_picks_the_per_user_data_folder) {
  struct Case {
    const char* user;
    const char* machine;
    const char* expected;
  };
  const Case cases[] = {
      {"uSeR", nullptr, "peruser"},
      {nullptr, "USER", "peruser"},
      {"ALL", "USER", "shared"},  // the user's value wins when present
      {"other", nullptr, "shared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user ? c.user : "-") + "/" + (c.machine ? c.machine : "-"));
    TempHome home;  // fresh settings for each case; the data folders move with it
    Place("peruser", os::UserDataHome() / "pacdat");
    Place("shared", os::CommonDataFolder() / "pacdat");
    if (c.user) { ASSERT_TRUE(WriteRegString(kUserKey, "AddPackageFlag", c.user)); }
    if (c.machine) { ASSERT_TRUE(WriteRegString(kMachineKey, "AddPackageFlag", c.machine)); }
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"exe", c.expected, "exe"}));
  }
}

TEST_F(PackageMountTest, nothing_anywhere_fails_and_leaves_no_archive_mounted) {
  TempHome empty;
  TempDir bare;
  ScopedAppFolder app(bare.Path());
  EXPECT_EQ(MountPackages(nullptr), E_FAIL);
  EXPECT_EQ(GetMountedPackageCount(), 0);
  EXPECT_FALSE(DataFileExists("data/who.txt"));
}
