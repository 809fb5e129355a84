/*
 * Checks a lock that is held by name, between objects of one process and between processes, and is
 * kept as a file in the runtime folder. Each test makes a TempHome before it touches a mutex, so
 * the lock files lie in a folder of the test's own.
 */
#include "platform/os/named_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/os/paths.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace {

using os::NamedMutex;
using Result = os::NamedMutex::Result;
using testsupport::TempHome;

// Runs fn in a forked child and returns its exit code.
template <typename Fn>
int InChildProcess(Fn fn) {
  const pid_t pid = fork();
  // _exit runs no exit handlers and flushes no stdio buffers, which the child holds as copies of
  // the parent's.
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which is neither of the codes the tests return, so a crash
  // there fails the check.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NamedMutex, a_held_name_is_refused_to_a_second_holder_until_it_is_released) {
  TempHome home;
  NamedMutex first, second, other;
  ASSERT_EQ(first.Acquire("TevoraLancher"), Result::kOwned);
  EXPECT_TRUE(first.Owned());
  // Both objects are in one process, so a lock owned by the process as a whole, like fcntl's
  // record locks, would not refuse the second.
  EXPECT_EQ(second.Acquire("TevoraLancher"), Result::kAlreadyHeld);
  EXPECT_FALSE(second.Owned());
  EXPECT_EQ(other.Acquire("A5555B71-A5D6-4903-B6A0-D19C9A27C524"), Result::kOwned);

  first.Release();
  EXPECT_FALSE(first.Owned());
  EXPECT_EQ(second.Acquire("TevoraLancher"), Result::kOwned);
}

TEST(NamedMutex, another_process_sees_the_lock_and_gets_it_once_the_holder_has_ended) {
  TempHome home;
  NamedMutex mine;
  ASSERT_EQ(mine.Acquire("TevoraLancher"), Result::kOwned);
  EXPECT_EQ(InChildProcess([] {
              NamedMutex theirs;
              return theirs.Acquire("TevoraLancher") == Result::kAlreadyHeld ? 0 : 1;
            }),
            0);
  mine.Release();

  // A holder that ends without releasing (as a crash would) leaves no lock behind.
  EXPECT_EQ(InChildProcess([] {
              NamedMutex theirs;
              return theirs.Acquire("TevoraLancher") == Result::kOwned ? 0 : 1;
            }),
            0);
  EXPECT_EQ(mine.Acquire("TevoraLancher"), Result::kOwned);
}

TEST(NamedMutex, a_program_started_by_the_holder_does_not_keep_the_lock) {
  TempHome home;
  auto holder = std::make_unique<NamedMutex>();
  ASSERT_EQ(holder->Acquire("TevoraLancher"), Result::kOwned);

  pid_t child = 0;
  char sleepPath[] = "/bin/sleep";
  char seconds[] = "30";
  char* argv[] = {sleepPath, seconds, nullptr};
  // A spawned program inherits descriptors not marked close-on-exec, and through one of them a
  // file lock could outlive its holder. The 30 seconds keep the program running during the check.
  ASSERT_EQ(posix_spawn(&child, sleepPath, nullptr, nullptr, argv, environ), 0);

  holder.reset();
  NamedMutex next;
  EXPECT_EQ(next.Acquire("TevoraLancher"), Result::kOwned);

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(NamedMutex, names_become_file_names_that_stay_inside_the_lock_folder) {
  TempHome home;
  const auto folder = os::RuntimeFolder();
  EXPECT_EQ(os::NamedMutexPath("TevoraLancher"), folder / "TevoraLancher.lock");
  EXPECT_EQ(os::NamedMutexPath("../x/y"), folder / "%2E%2E%2Fx%2Fy.lock");
  EXPECT_EQ(os::NamedMutexPath(""), folder / ".lock");

  NamedMutex odd;
  ASSERT_EQ(odd.Acquire("../escape"), Result::kOwned);
  EXPECT_TRUE(std::filesystem::exists(folder / "%2E%2E%2Fescape.lock"));
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "escape.lock"));
}

TEST(NamedMutex, an_unusable_lock_folder_fails_instead_of_claiming_the_lock) {
  TempHome home;
  // A plain file in the folder's place stops every user, root included, which permissions would
  // not.
  testsupport::WriteFileBytes(os::RuntimeFolder(), "not a folder");
  NamedMutex mutex;
  EXPECT_EQ(mutex.Acquire("TevoraLancher"), Result::kFailed);
  EXPECT_FALSE(mutex.Owned());
}

}  // namespace
