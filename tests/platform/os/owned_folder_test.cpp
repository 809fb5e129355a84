#include "platform/os/owned_folder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr const char* kPrefix = ".tevora-test-";

// Makes an owned folder with a file in it in a child process that is then
// killed, as a program is by a crash or kill -9; the folder left.
fs::path FolderOfAKilledOwner(const fs::path& parent) {
  int link[2];
  if (::pipe(link) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(link[0]);
    os::OwnedFolder folder;
    if (folder.Create(parent, kPrefix)) {
      WriteFileBytes(folder.Path() / "work.bin", "half done");
      const std::string name = folder.Path().filename().string();
      (void)!::write(link[1], name.data(), name.size());
    }
    ::close(link[1]);
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  ::close(link[1]);
  std::string name;
  char buffer[256];
  for (ssize_t n; (n = ::read(link[0], buffer, sizeof buffer)) > 0;) name.append(buffer, size_t(n));
  ::close(link[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFSIGNALED(status) || name.empty()) return {};
  return parent / name;
}

TEST(OwnedFolder, is_named_for_its_owner_kept_while_it_lives_and_removed_whole_by_it) {
  TempDir dir;
  os::OwnedFolder folder;
  ASSERT_TRUE(folder.Create(dir.Path(), kPrefix));
  const std::string name = folder.Path().filename().string();
  EXPECT_EQ(folder.Path().parent_path(), dir.Path());
  EXPECT_EQ(name.rfind(std::string(kPrefix) + std::to_string(::getpid()) + "-", 0), 0u) << name;
  WriteFileBytes(folder.Path() / "segment.avi", "frames");
  fs::create_directory(folder.Path() / "inner");

  // Another run's sweep leaves a folder whose owner still lives.
  EXPECT_EQ(os::RemoveAbandonedFolders(dir.Path(), kPrefix), 0);
  EXPECT_TRUE(fs::exists(folder.Path() / "segment.avi"));

  // Moved, it is still one folder with one owner.
  os::OwnedFolder moved = std::move(folder);
  EXPECT_FALSE(folder.IsOpen());
  const fs::path path = moved.Path();
  moved.Remove();
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(OwnedFolder, one_that_cannot_be_made_says_why_and_leaves_nothing) {
  TempDir dir;
  os::OwnedFolder folder;
  int error = 0;
  EXPECT_FALSE(folder.Create(dir.Path() / "gone", kPrefix, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(folder.IsOpen());
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// A killed owner's folder goes, with what it held; what merely looks like
// one (a file, a folder without the lock file, a name of another form, a link
// to a dead owner's folder elsewhere) stays as it is.
TEST(OwnedFolder, the_folder_of_a_killed_owner_is_removed_and_nothing_that_only_looks_like_one) {
  TempDir dir, elsewhere;
  const fs::path killed = FolderOfAKilledOwner(dir.Path());
  ASSERT_FALSE(killed.empty());
  ASSERT_EQ(ReadFileBytes(killed / "work.bin"), "half done");

  const fs::path file = dir.Path() / (std::string(kPrefix) + "123-abcdef");
  WriteFileBytes(file, "the user's");
  const fs::path unlocked = dir.Path() / (std::string(kPrefix) + "124-abcdef");
  fs::create_directory(unlocked);
  WriteFileBytes(unlocked / "notes.txt", "the user's");
  const fs::path otherForm = dir.Path() / (std::string(kPrefix) + "x-abcdef");
  fs::create_directory(otherForm);
  WriteFileBytes(otherForm / ".owner", "");
  const fs::path deadElsewhere = FolderOfAKilledOwner(elsewhere.Path());
  ASSERT_FALSE(deadElsewhere.empty());
  const fs::path link = dir.Path() / (std::string(kPrefix) + "125-abcdef");
  fs::create_directory_symlink(deadElsewhere, link);

  EXPECT_EQ(os::RemoveAbandonedFolders(dir.Path(), kPrefix), 1);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_EQ(ReadFileBytes(file), "the user's");
  EXPECT_EQ(ReadFileBytes(unlocked / "notes.txt"), "the user's");
  EXPECT_TRUE(fs::exists(otherForm / ".owner"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(deadElsewhere / "work.bin"), "half done");
  // Another prefix's folders are another program's.
  EXPECT_EQ(os::RemoveAbandonedFolders(elsewhere.Path(), ".tevora-other-"), 0);
  EXPECT_TRUE(fs::exists(deadElsewhere));
}

}  // namespace
