#include "platform/os/owned_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr const char* kPrefix = ".tevora-test-";

// The owner's files in these tests: "*.work".
bool IsWork(std::string_view name) { return name.size() > 5 && name.substr(name.size() - 5) == ".work"; }

int Sweep(const fs::path& parent) { return os::RemoveAbandonedFolders(parent, kPrefix, IsWork); }

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// A child process that works with owned folders and stops (SIGSTOP, as a
// stopped program is) at the step of the folder's making or removal it is
// given, or, for "working", once its folder holds its files; it never goes on
// from there, so that killing it (kill -9) leaves exactly that state.
class Worker {
 public:
  // An owner: makes a folder in parent, puts two files in it, then removes it.
  static Worker Owner(const fs::path& parent, std::string_view stopAt) {
    return Worker(stopAt, [parent] {
      os::OwnedFolder folder;
      if (!folder.Create(parent, kPrefix)) return;
      WriteFileBytes(folder.Path() / "segment.work", "frames");
      WriteFileBytes(folder.Path() / "track.work", "sound");
      ReachStep("working");
      folder.Remove();
    });
  }
  // A sweep of parent.
  static Worker Sweeper(const fs::path& parent, std::string_view stopAt) {
    return Worker(stopAt, [parent] { Sweep(parent); });
  }

  Worker(Worker&& other) noexcept : m_pid(other.m_pid), m_out(other.m_out) { other.m_pid = other.m_out = -1; }
  ~Worker() {
    Kill();
    if (m_out >= 0) ::close(m_out);
  }
  pid_t Pid() const { return m_pid; }
  // Whether the child reached its step and stopped there (false when it
  // ended before it).
  bool Stopped() {
    char c = 0;
    if (m_pid <= 0 || ::read(m_out, &c, 1) != 1) return false;
    int status = 0;
    return ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
  }
  // Kills the child as kill -9 does, and waits for its end.
  void Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  template <typename Work>
  Worker(std::string_view stopAt, Work work) {
    int link[2];
    if (::pipe(link) != 0) return;
    std::strncpy(t_stopAt, std::string(stopAt).c_str(), sizeof t_stopAt - 1);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(link[0]);
      t_report = link[1];
      os::SetOwnedFolderStepHookForTesting(ReachStep);
      work();
      ::_exit(0);
    }
    ::close(link[1]);
    m_out = link[0];
  }
  // In the child: stops there at the step asked for.
  static void ReachStep(std::string_view step) {
    if (step != t_stopAt) return;
    (void)!::write(t_report, "s", 1);
    ::raise(SIGSTOP);
    for (;;) ::pause();
  }

  static inline char t_stopAt[64] = {};
  static inline int t_report = -1;
  pid_t m_pid = -1;
  int m_out = -1;
};

TEST(OwnedFolder, is_named_for_its_host_and_owner_kept_while_it_lives_and_removed_whole_by_it) {
  TempDir dir;
  os::OwnedFolder folder;
  ASSERT_TRUE(folder.Create(dir.Path(), kPrefix));
  const std::string name = folder.Path().filename().string();
  EXPECT_EQ(folder.Path().parent_path(), dir.Path());
  EXPECT_EQ(name.rfind(std::string(kPrefix) + os::OwnedFolderHostName() + "-" + std::to_string(::getpid()) + "-", 0),
            0u)
      << name;
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{".owner"});
  WriteFileBytes(folder.Path() / "segment.work", "frames");
  fs::create_directory(folder.Path() / "inner");
  WriteFileBytes(folder.Path() / "inner" / "notes.txt", "the owner's own");

  // Another run's sweep leaves a folder whose owner still lives.
  EXPECT_EQ(Sweep(dir.Path()), 0);
  EXPECT_TRUE(fs::exists(folder.Path() / "segment.work"));

  // Moved, it is still one folder with one owner, which removes all of it.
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

// A kill may come between any two of the system calls that make a folder,
// fill it or remove it, or that sweep an abandoned one away. Each state it can
// leave is one the next sweep removes once the process is dead, and one no
// sweep touches while the process lives, stopped as it is here.
TEST(OwnedFolder, a_kill_at_any_step_of_its_making_or_removal_leaves_a_folder_the_next_sweep_removes) {
  struct Case {
    const char* step;
    bool sweeper;             // stopped in the sweep of a killed owner's folder
    const char* lock;         // the lock file the folder holds at the step
    size_t files;             // and how many of the owner's files
    int removedWhileStopped;  // what a sweep removes meanwhile
  } cases[] = {
      {"made", false, nullptr, 0, 0},
      {"lock file made", false, ".owner.new", 0, 0},
      {"locked", false, ".owner.new", 0, 0},
      {"working", false, ".owner", 2, 0},
      {"emptying", false, ".owner", 1, 0},
      {"lock removed", false, nullptr, 0, 0},
      {"sweeping", true, ".owner", 1, 0},
      // Its lock file gone, the folder is its dead owner's again.
      {"swept lock removed", true, nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TempDir dir;
    Worker owner = Worker::Owner(dir.Path(), c.sweeper ? "working" : c.step);
    ASSERT_TRUE(owner.Stopped());
    std::optional<Worker> sweeper;
    if (c.sweeper) {
      owner.Kill();
      sweeper.emplace(Worker::Sweeper(dir.Path(), c.step));
      ASSERT_TRUE(sweeper->Stopped());
    }
    const std::vector<std::string> folders = Names(dir.Path());
    ASSERT_EQ(folders.size(), 1u);
    const std::vector<std::string> left = Names(dir.Path() / folders[0]);
    std::vector<std::string> locks, files;
    for (const std::string& name : left) (IsWork(name) ? files : locks).push_back(name);
    EXPECT_EQ(locks, c.lock ? std::vector<std::string>{c.lock} : std::vector<std::string>{});
    EXPECT_EQ(files.size(), c.files);

    EXPECT_EQ(Sweep(dir.Path()), c.removedWhileStopped) << "a live process's folder was swept";
    owner.Kill();
    if (sweeper) sweeper->Kill();
    Sweep(dir.Path());
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "stranded: " << folders[0];
  }
}

// Only a killed owner's folder holding its own kinds of file goes. What merely
// looks like one stays as it is: a file, a folder of the form that is the
// user's (it holds a file of another kind, or one the owner's kind that is
// not a regular file), a killed owner's folder the user put a file of their
// own in, one of another host, a link to a dead owner's folder elsewhere,
// and, for root, a dead owner's folder of another user.
TEST(OwnedFolder, only_a_killed_owners_folder_holding_its_own_files_is_removed) {
  TempDir dir, elsewhere;
  // A folder whose owner was killed while it worked there, and the owner's
  // process number (no process has it now).
  pid_t deadPid = 0;
  const auto killedOwner = [&deadPid](const fs::path& parent) {
    Worker owner = Worker::Owner(parent, "working");
    EXPECT_TRUE(owner.Stopped());
    deadPid = owner.Pid();
    owner.Kill();
    for (const std::string& name : Names(parent))
      if (name.find("-" + std::to_string(deadPid) + "-") != std::string::npos) return parent / name;
    return fs::path();
  };
  const fs::path killed = killedOwner(dir.Path());
  ASSERT_FALSE(killed.empty());
  ASSERT_EQ(ReadFileBytes(killed / "segment.work"), "frames");
  // Names of the form, of that dead process on this host.
  const auto ofTheForm = [&](const char* letters) {
    return dir.Path() / (std::string(kPrefix) + os::OwnedFolderHostName() + "-" + std::to_string(deadPid) + "-" + letters);
  };

  const fs::path file = ofTheForm("abcdef");
  WriteFileBytes(file, "the user's");
  const fs::path usersFolder = ofTheForm("ghijkl");
  fs::create_directory(usersFolder);
  WriteFileBytes(usersFolder / "notes.txt", "the user's");
  const fs::path usersWorkFolder = ofTheForm("mnopqr");
  fs::create_directory(usersWorkFolder);
  fs::create_directory(usersWorkFolder / "plans.work");
  const fs::path usedByTheUser = killedOwner(dir.Path());
  ASSERT_FALSE(usedByTheUser.empty());
  WriteFileBytes(usedByTheUser / "notes.txt", "the user's");
  const fs::path otherHost = dir.Path() / (std::string(kPrefix) + "elsewhere-" + std::to_string(deadPid) + "-stuvwx");
  fs::create_directory(otherHost);
  WriteFileBytes(otherHost / ".owner", "");
  WriteFileBytes(otherHost / "segment.work", "another machine's");
  const fs::path deadElsewhere = killedOwner(elsewhere.Path());
  ASSERT_FALSE(deadElsewhere.empty());
  const fs::path link = ofTheForm("yzabcd");
  fs::create_directory_symlink(deadElsewhere, link);
  fs::path anotherUsers;
  if (::geteuid() == 0) {
    anotherUsers = killedOwner(dir.Path());
    ASSERT_FALSE(anotherUsers.empty());
    for (const std::string& name : Names(anotherUsers))
      ASSERT_EQ(::lchown((anotherUsers / name).c_str(), 65534, 65534), 0);
    ASSERT_EQ(::lchown(anotherUsers.c_str(), 65534, 65534), 0);
  }

  EXPECT_EQ(Sweep(dir.Path()), 1);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_EQ(ReadFileBytes(file), "the user's");
  EXPECT_EQ(ReadFileBytes(usersFolder / "notes.txt"), "the user's");
  EXPECT_TRUE(fs::is_directory(usersWorkFolder / "plans.work"));
  EXPECT_EQ(ReadFileBytes(usedByTheUser / "notes.txt"), "the user's");
  EXPECT_EQ(ReadFileBytes(usedByTheUser / "segment.work"), "frames");
  EXPECT_EQ(ReadFileBytes(otherHost / "segment.work"), "another machine's");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(deadElsewhere / "segment.work"), "frames");
  if (!anotherUsers.empty()) {
    EXPECT_EQ(ReadFileBytes(anotherUsers / "segment.work"), "frames");
  }
  // Another prefix's folders are another program's.
  EXPECT_EQ(os::RemoveAbandonedFolders(elsewhere.Path(), ".tevora-other-", IsWork), 0);
  EXPECT_TRUE(fs::exists(deadElsewhere));
}

}  // namespace
