// The window-free system helpers: version tests, starting programs and
// waiting for them, and the random number in a range.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/util/system_functions.h"
#include "platform/os/crt_rand.h"
#include "tests/support/temp_home.h"

namespace {

TEST(SystemFunctions, version_tests_follow_major_and_minor) {
  struct Case {
    int major, minor;
    bool xp, vista, seven;
  };
  for (const Case& c : {Case{5, 0, false, false, false}, Case{5, 1, true, false, false},
                        Case{6, 0, true, true, false}, Case{6, 1, true, true, true}, Case{10, 0, true, true, true}}) {
    EXPECT_EQ(IsWinXPOrLater(c.major, c.minor), c.xp) << c.major << "." << c.minor;
    EXPECT_EQ(IsVistaOrLater(c.major, c.minor), c.vista) << c.major << "." << c.minor;
    EXPECT_EQ(IsWin7OrLater(c.major, c.minor), c.seven) << c.major << "." << c.minor;
  }
  EXPECT_TRUE(IsWin7OrLater());
}

TEST(SystemFunctions, a_waited_program_has_finished_when_the_call_returns) {
  testsupport::TempDir dir;
  const std::filesystem::path done = dir.Path() / "done file";
  const std::string args = "-c \"sleep 0.2; echo ok > '" + done.string() + "'\"";
  EXPECT_EQ(RunProgram("/bin/sh", args.c_str(), 1), 0);
  EXPECT_TRUE(std::filesystem::exists(done));
  EXPECT_EQ(RunProgram("/no/such/program", "", 1), 1);
  EXPECT_EQ(RunProgram("", "", 0), 1);
}

TEST(SystemFunctions, random_between_stays_in_its_range) {
  EXPECT_EQ(RandomBetween(2, 2), 2.0);
  os::Srand(3);
  for (int i = 0; i < 1000; ++i) {
    const double r = RandomBetween(0, 10);
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 10.0);
  }
  EXPECT_GE(GetCurrentApicId(), 0);
}

}  // namespace
