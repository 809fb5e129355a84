/*
 * Checks how the startup trace gets a process's start time and what it writes. The first tests
 * feed stat lines straight to the parser and ask for the running process's own age. The others
 * fork a child that sets or clears the trace variable, marks moments and exits, and then the
 * parent reads what the child left in a temporary folder. The wait for the child has to come
 * before that reading.
 */
#include "platform/os/startup_trace.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_home.h"

namespace {

struct StatCase {
  const char* line;
  std::optional<uint64_t> start;
};

TEST(StartupTrace, the_start_time_is_read_after_a_command_name_with_spaces_and_parentheses) {
  const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 4242 99 100";
  const StatCase cases[] = {
      {"1234 (Pindle) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 4242 99 100", 4242},
      {nullptr, 4242},  // a name such as "a) (b c", filled in below
      {"1234 (Pindle) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18", std::nullopt},  // cut short
      {"1234 (Pindle) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -7 99", std::nullopt},
      {"1234 (Pindle) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 99999999999999999999999 1",
       std::nullopt},  // past 64 bits
      {"1234 Pindle S 1 2 3", std::nullopt},  // no name at all
      {"", std::nullopt},
  };
  for (const StatCase& c : cases) {
    // The name "a) (b c" has a closing parenthesis inside it, so the fields must be counted from
    // the last one. From there the state letter and 18 numbers come before the start time, 4242.
    const std::string line = c.line ? c.line : "1234 (a) (b c)" + tail;
    SCOPED_TRACE(line);
    EXPECT_EQ(os::ParseProcStatStartTicks(line), c.start);
  }
}

TEST(StartupTrace, a_running_process_reads_a_start_time_before_now) {
  const std::optional<int64_t> ms = os::MillisecondsSinceProcessStart();
  ASSERT_TRUE(ms.has_value());
  EXPECT_GE(*ms, 0);
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the marks in a child process, as the trace file's name is read once per process.
template <typename Fn>
int InChildWithTrace(const char* value, Fn fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (value)
      setenv("TEVORA_STARTUP_TRACE", value, 1);
    else
      unsetenv("TEVORA_STARTUP_TRACE");
    fn();
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which can't pass for the expected 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartupTrace, each_moment_is_written_once_in_the_order_marked) {
  testsupport::TempDir dir;
  const std::filesystem::path file = dir.Path() / "trace";
  ASSERT_EQ(InChildWithTrace(file.c_str(), [] {
              os::MarkStartupMoment("window");
              os::MarkStartupMoment("frame");
              os::MarkStartupMoment("window");
              os::MarkStartupMoment("frame");
            }),
            0);
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("window ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("frame ", 0), 0u) << lines[1];
  // The number follows the name and one space: 7 characters for "window ", 6 for "frame ".
  EXPECT_GE(std::stoll(lines[0].substr(7)), 0);
  EXPECT_LE(std::stoll(lines[0].substr(7)), std::stoll(lines[1].substr(6)));
}

TEST(StartupTrace, without_the_variable_nothing_is_written) {
  testsupport::TempDir dir;
  ASSERT_EQ(InChildWithTrace(nullptr, [] {
              // Exit code 3 carries the failure to the parent, which expects 0.
              if (os::StartupTraceEnabled()) _exit(3);
              os::MarkStartupMoment("window");
            }),
            0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
