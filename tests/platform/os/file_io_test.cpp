#include "platform/os/file_io.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_home.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

size_t EntryCount(const std::filesystem::path& folder) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

TEST(AtomicWrite, replaces_the_file_and_leaves_no_temporary) {
  TempDir dir;
  auto target = dir.Path() / "settings.bin";
  WriteFileBytes(target, "old content");
  std::string data = "new";
  ASSERT_TRUE(os::WriteFileAtomic(target, data.data(), data.size()));
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
  ASSERT_TRUE(os::WriteFileAtomic(target, nullptr, 0));
  EXPECT_EQ(ReadFileBytes(target), "");
}

TEST(AtomicWrite, failed_write_keeps_the_old_file) {
  TempDir dir;
  auto target = dir.Path() / "scene.dat";
  WriteFileBytes(target, "precious");
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  std::string data(4096, 'x');
  bool ok = os::WriteFileAtomic(target, data.data(), data.size());
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFileBytes(target), "precious");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicWrite, replaced_file_keeps_its_permissions) {
  TempDir dir;
  auto target = dir.Path() / "shared.ini";
  WriteFileBytes(target, "old");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(os::WriteFileAtomic(target, "new", 3));
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(AtomicWrite, missing_folder_is_a_failure) {
  TempDir dir;
  EXPECT_FALSE(os::WriteFileAtomic(dir.Path() / "no/such/file", "a", 1));
}

TEST(WholeFileRead, reads_within_the_limit_and_refuses_beyond_or_folders) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "f", "12345");
  std::vector<uint8_t> out;
  ASSERT_TRUE(os::ReadWholeFile(dir.Path() / "f", out, 5));
  EXPECT_EQ(std::string(out.begin(), out.end()), "12345");
  EXPECT_FALSE(os::ReadWholeFile(dir.Path() / "f", out, 4));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(os::ReadWholeFile(dir.Path(), out, 100));
  EXPECT_FALSE(os::ReadWholeFile(dir.Path() / "missing", out, 100));
}

}  // namespace
