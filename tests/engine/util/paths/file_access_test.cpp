/*
 * Tries file saving, reading, existence checks and write times on real files in a temporary
 * folder. The testsupport helpers prepare and read back the files, so the functions are not
 * checked against themselves; os::ToFileSystemPath turns an engine path into the form those
 * helpers take. The app folder and the write failure hook are shared settings, so a test that sets
 * one also resets it.
 */
#include "engine/util/file_access.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>

#include "platform/os/file_io.h"
#include "platform/os/paths.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(SaveFile, replaces_the_file_and_keeps_the_old_one_when_writing_fails) {
  TempDir dir;
  std::string path = dir.EnginePath("camera.dat");
  WriteFileBytes(os::ToFileSystemPath(path), "old camera");
  ASSERT_EQ(SaveBytesToFile(path.c_str(), "new", 3), 1);
  EXPECT_EQ(ReadFileBytes(os::ToFileSystemPath(path)), "new");

  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  int result = SaveBytesToFile(path.c_str(), "broken write", 12);
  // The hook has to be gone before the last save below, which is meant to fail because of its
  // missing folder.
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(os::ToFileSystemPath(path)), "new");
  EXPECT_EQ(SaveBytesToFile(dir.EnginePath("missing/x").c_str(), "a", 1), 0);
}

TEST(ReadFile, whole_file_and_prefix_reads) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "data/Motion.BIN", "0123456789");
  os::SetAppFolderForTesting(dir.Path());
  size_t size = 99;
  // The block is an array that the caller owns, so the array form of unique_ptr is needed to free
  // it with delete[].
  std::unique_ptr<uint8_t[]> block(ReadWholeFileAlloc("data\\motion.bin", &size));
  ASSERT_TRUE(block);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.get()), size), "0123456789");
  EXPECT_EQ(ReadWholeFileAlloc("data\\none.bin", &size), nullptr);
  // The size still held 10 from the read before, so the failing call itself set it to 0.
  EXPECT_EQ(size, 0u);
  char buffer[32] = {};
  EXPECT_EQ(ReadFilePrefix("DATA/MOTION.BIN", buffer, 4), 4u);
  // Four bytes went into a buffer that started as zeros, so the zero after them ends the string.
  EXPECT_EQ(std::string(buffer), "0123");
  EXPECT_EQ(ReadFilePrefix("data/motion.bin", buffer, sizeof(buffer)), 10u);
  EXPECT_EQ(ReadFilePrefix("data", buffer, sizeof(buffer)), 0u);
  os::SetAppFolderForTesting({});
}

// Folders count as existing, names and patterns match without regard to case, and *.* also matches
// a name with no dot, such as noext.
TEST(FileExists, paths_folders_and_patterns) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "faces/Face01.BMP", "x");
  WriteFileBytes(dir.Path() / "plain/noext", "x");
  std::string base = dir.EnginePath();
  struct Case {
    std::string path;
    int expected;
  } cases[] = {
      {base + "/faces/Face01.BMP", 1},
      {base + "\\FACES\\face01.bmp", 1},
      {base + "/faces", 1},
      {base + "/faces/*.bmp", 1},
      {base + "/faces/face??.BMP", 1},
      {base + "/faces/*.txt", 0},
      {base + "/plain/*.*", 1},
      {base + "/nothing/*.*", 0},
      {base + "/faces/Face02.BMP", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path.c_str()), c.expected) << c.path;
}

TEST(FileTimes, write_time_in_file_ticks_and_local_time) {
  TempDir dir;
  std::string path = dir.EnginePath("t.bin");
  WriteFileBytes(os::ToFileSystemPath(path), "x");
  // 2020-01-02 03:04:05.678 UTC.
  struct timespec times[2] = {{1577934245, 678000000}, {1577934245, 678000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, os::ToFileSystemPath(path).c_str(), times, 0), 0);
  FileTime ft;
  ASSERT_EQ(GetFileWriteTime(path.c_str(), &ft), 1);
  uint64_t ticks = (uint64_t{ft.highDateTime} << 32) | ft.lowDateTime;
  // Ticks are 100 ns long and count from 1601, which is 11644473600 seconds before 1970; the 678
  // ms add 6780000 ticks.
  EXPECT_EQ(ticks, (1577934245ull + 11644473600ull) * 10000000ull + 6780000ull);

  LocalTime local;
  ASSERT_EQ(GetFileLocalWriteTime(path.c_str(), &local), 1);
  time_t seconds = 1577934245;
  struct tm expected {};
  // Taking the expected fields from localtime_r makes the test hold in any time zone. tm_year
  // counts from 1900 and tm_mon from 0, hence the offsets below.
  localtime_r(&seconds, &expected);
  EXPECT_EQ(local.year, expected.tm_year + 1900);
  EXPECT_EQ(local.month, expected.tm_mon + 1);
  EXPECT_EQ(local.day, expected.tm_mday);
  EXPECT_EQ(local.hour, expected.tm_hour);
  EXPECT_EQ(local.dayOfWeek, expected.tm_wday);
  EXPECT_EQ(local.milliseconds, 678);
  EXPECT_EQ(GetFileWriteTime(dir.EnginePath("none").c_str(), &ft), 0);
}

}  // namespace
