/*
 * Saves files with WriteFileAtomic in temporary folders and checks what is left: the new content
 * or the untouched old file, and no stray temporary beside it. EntryCount settles the second point
 * by counting the folder. Failures are forced through a global hook that has to be cleared again,
 * and their reason is read back with LastSaveErrorText. Further tests cover leftovers of killed
 * saves, symbolic links, locked temporaries and very long names, and the last one covers
 * ReadWholeFile and its size limit.
 */
#include "platform/os/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "tests/support/temp_home.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Counts the direct entries, folders included, and does not go down into them.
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
  // A null pointer is accepted with a size of 0 and leaves an empty file.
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
  // The hook is cleared before the checks, as it would make later saves in the process fail too.
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFileBytes(target), "precious");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(AtomicWrite, replaced_file_keeps_its_permissions) {
  TempDir dir;
  auto target = dir.Path() / "shared.ini";
  WriteFileBytes(target, "old");
  // Read and write for the owner alone, 0600, is narrower than the 0644 a new file usually gets
  // under a umask of 022, so a replacement that did not take over the mode would show.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(os::WriteFileAtomic(target, "new", 3));
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(AtomicWrite, a_failed_save_tells_why_and_a_good_one_forgets_it) {
  TempDir dir;
  EXPECT_FALSE(os::WriteFileAtomic(dir.Path() / "no/such/file", "a", 1));
  EXPECT_EQ(os::LastSaveErrorText(), "保存先のフォルダが見つかりません。");
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  EXPECT_FALSE(os::WriteFileAtomic(dir.Path() / "full", "a", 1));
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(os::LastSaveErrorText(), "ディスクの空きが足りません。");
  EXPECT_TRUE(os::WriteFileAtomic(dir.Path() / "fine", "a", 1));
  // The text belongs to the latest save, so a success empties it.
  EXPECT_EQ(os::LastSaveErrorText(), "");
}

TEST(AtomicWrite, a_failed_save_tells_why_in_the_programs_words) {
  TempDir dir;
  // A name longer than the folder can hold, and a folder nobody may write to.
  EXPECT_FALSE(os::WriteFileAtomic(dir.Path() / std::string(300, 'a'), "a", 1));
  EXPECT_EQ(os::LastSaveErrorText(), "ファイルの名前が長すぎます。");
  const auto closed = dir.Path() / "closed";
  std::filesystem::create_directory(closed);
  // Without the write bit no entry can be made in the folder, neither a temporary nor the file
  // itself.
  std::filesystem::permissions(closed, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(closed.c_str(), W_OK) != 0) {  // (root may write anywhere)
    EXPECT_FALSE(os::WriteFileAtomic(closed / "x", "a", 1));
    EXPECT_EQ(os::LastSaveErrorText(), "この場所には書き込めません。");
  }
  std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
  // Every reason is told in Japanese: no errno falls through to the system's English.
  for (int error : {EPERM, EROFS, EDQUOT, ENOTDIR, EISDIR, EEXIST, EIO, EINVAL}) {
    const std::string text = os::SaveErrorText(error);
    ASSERT_FALSE(text.empty()) << error;
    // Japanese text in UTF-8 opens with a byte above 0x7f, an English message with an ASCII
    // letter. The cast keeps such bytes from turning negative where char is signed.
    EXPECT_GT(static_cast<unsigned char>(text[0]), 0x7f) << error << ": " << text;
  }
  EXPECT_EQ(os::SaveErrorText(0), "");
}

TEST(AtomicWrite, a_save_clears_what_killed_saves_left_in_its_folder) {
  TempDir dir;
  auto target = dir.Path() / "dance.tvd";
  auto other = dir.Path() / "other.tvd";
  WriteFileBytes(target, "old");
  // Leftovers as killed saves leave them: full-size and unlocked; one of an
  // earlier build's naming with this process's id; one of another target
  // (a killed first save to a new name, which no later save of that name clears).
  WriteFileBytes(os::TemporaryPathForTesting(target), std::string(4096, 'x'));
  WriteFileBytes(os::TemporaryPathForTesting(target), std::string(4096, 'y'));
  WriteFileBytes(dir.Path() / ("dance.tvd.tmp" + std::to_string(::getpid()) + "_0"), "z");
  WriteFileBytes(os::TemporaryPathForTesting(other), "killed");
  // An earlier build's temporary named with the id of a process that still
  // runs (pid 1), made before this process started.
  const auto legacyOfLiveId = dir.Path() / "dance.tvd.tmp1_3";
  WriteFileBytes(legacyOfLiveId, "old debris");
  // Process 1 is alive, so the id alone would make this look like a save in progress; the age of
  // 24 hours is what tells it is debris.
  std::filesystem::last_write_time(legacyOfLiveId,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  // What is not ours stays.
  WriteFileBytes(dir.Path() / "dance.tvd.tmp.notes", "a user's own file");
  WriteFileBytes(dir.Path() / "notes.~svnothex-1.tmp", "a user's own file too");
  ASSERT_TRUE(os::WriteFileAtomic(target, "new", 3));
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "dance.tvd.tmp.notes"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "notes.~svnothex-1.tmp"));
  // The three are the target and the two files of the user; the leftovers of both targets are
  // gone.
  EXPECT_EQ(EntryCount(dir.Path()), 3u);
}

TEST(AtomicWrite, a_save_through_a_symbolic_link_replaces_the_file_it_names_and_keeps_the_link) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "real");
  const auto file = dir.Path() / "real" / "dance.edf";
  WriteFileBytes(file, "old");
  const struct {
    const char* what;
    std::filesystem::path link;
    // A relative target counts from the folder that holds the link, here dir, not from the working
    // folder.
    std::filesystem::path pointsTo;
  } cases[] = {
      {"absolute", dir.Path() / "absolute.edf", file},
      {"relative", dir.Path() / "relative.edf", std::filesystem::path("real") / "dance.edf"},
      {"a link to a link", dir.Path() / "twice.edf", dir.Path() / "absolute.edf"},
  };
  for (const auto& c : cases) std::filesystem::create_symlink(c.pointsTo, c.link);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own text, so content left by the case before cannot pass.
    const std::string content = std::string("through ") + c.what;
    ASSERT_TRUE(os::WriteFileAtomic(c.link, content.data(), content.size()));
    // Renaming a temporary over the link itself would leave a plain file here and the old content
    // in real.
    EXPECT_TRUE(std::filesystem::is_symlink(c.link));
    EXPECT_EQ(std::filesystem::read_symlink(c.link), c.pointsTo);
    EXPECT_EQ(ReadFileBytes(file), content);
  }
  EXPECT_EQ(EntryCount(dir.Path() / "real"), 1u) << "no temporary left beside the file";
}

TEST(AtomicWrite, a_temporary_that_a_running_save_holds_is_left_alone) {
  TempDir dir;
  auto target = dir.Path() / "costume.cos";
  auto live = os::TemporaryPathForTesting(target);
  WriteFileBytes(live, "being written");
  int fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // A flock belongs to the open file description, so a save that opens the file anew meets a
  // conflict although it runs in the same process. A read-only descriptor is enough for LOCK_EX.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_TRUE(os::WriteFileAtomic(target, "mine", 4));
  EXPECT_TRUE(std::filesystem::exists(live));
  ::close(fd);
  EXPECT_TRUE(os::WriteFileAtomic(target, "again", 5));
  EXPECT_FALSE(std::filesystem::exists(live));
  EXPECT_EQ(ReadFileBytes(target), "again");
}

TEST(AtomicWrite, names_up_to_the_longest_a_folder_takes_save_and_stay_apart) {
  TempDir dir;
  // Two 255-byte names (the most a folder entry takes) that share their first
  // 250 bytes; and one of multi-byte characters.
  std::string common(250, 'n');
  // 250 + 5 = 255 bytes, so a temporary named by adding to the full name would be too long for the
  // folder, and one cut to the shared beginning could mix up the two.
  auto a = dir.Path() / (common + "1.dat"), b = dir.Path() / (common + "2.dat");
  std::string wide;
  while (wide.size() + 3 <= 251) wide += "\xE3\x81\x82";  // U+3042
  // The loop stops at 83 characters, 249 bytes, as 252 would pass 251; with .cos the name has 253
  // bytes.
  auto c = dir.Path() / (wide + ".cos");
  ASSERT_LE(c.filename().string().size(), 255u);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(os::WriteFileAtomic(a, "a", 1));
    ASSERT_TRUE(os::WriteFileAtomic(b, "b", 1));
    ASSERT_TRUE(os::WriteFileAtomic(c, "c", 1));
  }
  EXPECT_EQ(ReadFileBytes(a), "a");
  EXPECT_EQ(ReadFileBytes(b), "b");
  EXPECT_EQ(ReadFileBytes(c), "c");
  EXPECT_EQ(EntryCount(dir.Path()), 3u);
}

TEST(WholeFileRead, reads_within_the_limit_and_refuses_beyond_or_folders) {
  TempDir dir;
  WriteFileBytes(dir.Path() / "f", "12345");
  std::vector<uint8_t> out;
  ASSERT_TRUE(os::ReadWholeFile(dir.Path() / "f", out, 5));
  EXPECT_EQ(std::string(out.begin(), out.end()), "12345");
  EXPECT_FALSE(os::ReadWholeFile(dir.Path() / "f", out, 4));
  // A refusal also empties out, which still held the five bytes of the read before.
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(os::ReadWholeFile(dir.Path(), out, 100));
  EXPECT_FALSE(os::ReadWholeFile(dir.Path() / "missing", out, 100));
}

}  // namespace
