/*
 * Checks how paths written the engine's way, with backslashes, any letter case and CP932 names,
 * are matched to real files, and where the program's own folders lie. The path tests build small
 * trees in a TempDir. The folder tests change environment variables or the app folder override,
 * which belong to the whole process, so each must put back what it changed.
 */
#include "platform/os/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_home.h"

namespace {

using testsupport::TempDir;
using testsupport::TempHome;
using testsupport::WriteFileBytes;

// Each part of the path is matched without regard to case, and doubled slashes and "." drop out.
// The parent folder, an absolute path, an empty path and a path going on below a file find
// nothing, even where a/b itself exists.
TEST(DataPath, component_case_and_backslashes_are_resolved) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "data/body/x.xb", "x");
  WriteFileBytes(dir.Path() / "a/b", "b");
  struct Case {
    const char* relative;
    const char* expected;  // relative to the folder; nullptr = not found
  } cases[] = {
      {"data/body/X.XB", "data/body/x.xb"},
      {"DATA\\Body\\x.XB", "data/body/x.xb"},
      {"a\\b", "a/b"},
      {"./a//b", "a/b"},
      {"data/body", "data/body"},
      {"data/body/y.xb", nullptr},
      {"data/body/x.xb/z", nullptr},
      {"../a/b", nullptr},
      {"/a/b", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto found = os::ResolveDataPath(dir.Path(), c.relative);
    if (c.expected) {
      ASSERT_TRUE(found.has_value()) << c.relative;
      EXPECT_EQ(*found, dir.Path() / c.expected) << c.relative;
    } else {
      EXPECT_FALSE(found.has_value()) << c.relative;
    }
  }
}

// Needs a case-sensitive file system, where the two names are two files.
TEST(DataPath, exact_name_wins_over_other_case_and_new_files_are_seen) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "Tex.bmp", "upper");
  WriteFileBytes(dir.Path() / "tex.bmp", "lower");
  EXPECT_EQ(*os::ResolveDataPath(dir.Path(), "tex.bmp"), dir.Path() / "tex.bmp");
  EXPECT_EQ(*os::ResolveDataPath(dir.Path(), "Tex.bmp"), dir.Path() / "Tex.bmp");

  // A folder listed once is listed again after it changed.
  EXPECT_FALSE(os::ResolveDataPath(dir.Path(), "NEW.TXT").has_value());
  WriteFileBytes(dir.Path() / "new.txt", "n");
  auto found = os::ResolveDataPath(dir.Path(), "NEW.TXT");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, dir.Path() / "new.txt");
}

// Unlike ResolveDataPath, ToFileSystemPath gives a path for a missing file too: the part that
// exists takes its real spelling and the rest stays as written, so a new file can be made there.
// It also keeps ".." where ResolveDataPath refuses it.
TEST(DataPath, engine_paths_become_file_system_paths) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "data/fx/chi2.fx", "x");
  std::filesystem::create_directories(dir.Path() / "\xE9\xA1\x94");  // a UTF-8 folder name
  os::SetAppFolderForTesting(dir.Path());
  std::string absolute = dir.EnginePath();
  struct Case {
    std::string cp932;
    std::filesystem::path expected;
  } cases[] = {
      {"DATA\\FX\\Chi2.FX", dir.Path() / "data/fx/chi2.fx"},
      {"data\\fx\\new\\Out.bin", dir.Path() / "data/fx/new/Out.bin"},  // missing tail kept as written
      {absolute + "\\Data\\fx", dir.Path() / "data/fx"},
      {"\x8A\xE7\\face.bmp", dir.Path() / "\xE9\xA1\x94/face.bmp"},     // CP932 folder name
      {"data/../data/fx", dir.Path() / "data/../data/fx"},
      {"", std::filesystem::path()},
  };
  for (const Case& c : cases) EXPECT_EQ(os::ToFileSystemPath(c.cp932), c.expected) << c.cp932;
  // An empty path takes the override away again, so later tests get the real folder.
  os::SetAppFolderForTesting({});
}

TEST(Folders, tevora_home_roots_config_and_data) {
  TempHome home;
  EXPECT_EQ(os::UserConfigFolder(), home.Path() / "config");
  EXPECT_EQ(os::SystemConfigFolder(), home.Path() / "system");
  EXPECT_EQ(os::UserDataHome(), home.Path() / "data" / "Tevora");
  EXPECT_EQ(os::CommonDataFolder(), home.Path() / "common" / "Tevora");
  EXPECT_EQ(os::RuntimeFolder(), home.Path() / "run");
  EXPECT_EQ(os::UserCacheFolder(), home.Path() / "cache");
}

TEST(Folders, xdg_folders_are_used_without_tevora_home) {
  TempHome home;  // restores TEVORA_HOME afterwards
  // TEVORA_HOME would otherwise decide all the folders and the XDG variables would not count.
  unsetenv("TEVORA_HOME");
  // The values are copied into strings because a later setenv may invalidate the pointer getenv
  // gave.
  std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  std::string oldCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/x/config", 1);
  setenv("XDG_DATA_HOME", "/x/data", 1);
  // With no runtime folder from the system, "run" below the config folder serves instead.
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(os::UserConfigFolder(), std::filesystem::path("/x/config/Tevora"));
  EXPECT_EQ(os::UserDataHome(), std::filesystem::path("/x/data/Tevora"));
  EXPECT_EQ(os::RuntimeFolder(), std::filesystem::path("/x/config/Tevora/run"));
  setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
  EXPECT_EQ(os::RuntimeFolder(), std::filesystem::path("/run/user/7/Tevora"));
  setenv("XDG_CACHE_HOME", "/x/cache", 1);
  EXPECT_EQ(os::UserCacheFolder(), std::filesystem::path("/x/cache/Tevora"));
  // Without this variable the cache falls back to .cache below HOME.
  unsetenv("XDG_CACHE_HOME");
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(os::UserCacheFolder(), std::filesystem::path("/home/u/.cache/Tevora"));
  // An unset variable was saved as an empty string, so an empty value is unset here rather than
  // set to nothing.
  auto restore = [](const char* name, const std::string& value) {
    if (value.empty()) unsetenv(name); else setenv(name, value.c_str(), 1);
  };
  restore("XDG_CONFIG_HOME", oldConfig);
  restore("XDG_DATA_HOME", oldData);
  restore("XDG_RUNTIME_DIR", oldRuntime);
  restore("XDG_CACHE_HOME", oldCache);
  restore("HOME", oldHome);
}

TEST(Folders, app_folder_is_the_program_folder_unless_overridden) {
  // Read before the override is set, to compare with the folder found after it is lifted.
  std::filesystem::path real = os::AppFolder();
  EXPECT_TRUE(std::filesystem::exists(real / "test_os"));
  os::SetAppFolderForTesting("/some/where");
  EXPECT_EQ(os::AppFolder(), std::filesystem::path("/some/where"));
  os::SetAppFolderForTesting({});
  EXPECT_EQ(os::AppFolder(), real);
}

TEST(Folders, normalize_separators_turns_every_backslash) {
  // Separators are turned one for one: the two backslashes before d become two slashes, not one.
  EXPECT_EQ(os::NormalizeSeparators("a\\b/c\\\\d"), "a/b/c//d");
}

}  // namespace
