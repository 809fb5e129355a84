// The window-free system helpers: version checks, the processor's APIC id and
// the random number in a range.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "engine/util/system_functions.h"
#include "platform/os/crt_rand.h"

namespace {

TEST(SystemFunctions, version_checks_follow_major_and_minor_and_hold_for_this_system) {
  struct Case {
    int major, minor;
    bool xp, vista, seven;
  };
  // The cases sit on both sides of each threshold. 10.0 shows that the major number decides first:
  // its minor 0 is below the 1 of 6.1, yet it still counts as later.
  for (const Case& c : {Case{5, 0, false, false, false}, Case{5, 1, true, false, false},
                        Case{6, 0, true, true, false}, Case{6, 1, true, true, true}, Case{10, 0, true, true, true}}) {
    EXPECT_EQ(IsWinXPOrLater(c.major, c.minor), c.xp) << c.major << "." << c.minor;
    EXPECT_EQ(IsVistaOrLater(c.major, c.minor), c.vista) << c.major << "." << c.minor;
    EXPECT_EQ(IsWin7OrLater(c.major, c.minor), c.seven) << c.major << "." << c.minor;
  }
  // Every path the checks guard is the one this system takes.
  EXPECT_TRUE(IsWinXPOrLater());
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_TRUE(IsWin7OrLater());
}

TEST(SystemFunctions, random_between_follows_the_runtime_generator_across_its_range) {
  // With equal ends the span is zero, so the result is exact whatever the generator returns.
  EXPECT_EQ(RandomBetween(2, 2), 2.0);
  os::Srand(3);
  const int first = os::Rand();
  // Seeding again with 3 makes RandomBetween draw the number already held in first, so the
  // expected value can be worked out as a + first / 32767 * (b - a).
  os::Srand(3);
  EXPECT_DOUBLE_EQ(RandomBetween(0, 10), first / 32767.0 * 10);
  double low = 10, high = 0;
  for (int i = 0; i < 5000; ++i) {
    const double r = RandomBetween(0, 10);
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 10.0);
    low = r < low ? r : low;
    high = r > high ? r : high;
  }
  // Of 5000 even draws about 50 should fall in the lowest hundredth of the range and as many in
  // the highest, so missing either end points to a wrong scale.
  EXPECT_LT(low, 0.1);
  EXPECT_GT(high, 9.9);
  // A reversed range runs from a down towards b.
  os::Srand(3);
  EXPECT_DOUBLE_EQ(RandomBetween(10, 0), 10 - first / 32767.0 * 10);
}

// The id the system lists for each processor it lets this process run on.
std::map<int, int> ListedApicIds() {
  std::map<int, int> ids;
  std::ifstream info("/proc/cpuinfo");
  int processor = -1;
  for (std::string line; std::getline(info, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Drops the blanks between the key and the colon, so that a line such as "processor", tab, ":
    // 0" gives the bare key.
    const std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
    if (key == "processor") processor = std::stoi(line.substr(colon + 1));
    // The id line carries no processor number of its own; it belongs to the last "processor" line
    // read before it.
    if (key == "initial apicid" && processor >= 0) ids[processor] = std::stoi(line.substr(colon + 1));
  }
  return ids;
}

TEST(SystemFunctions, the_apic_id_is_that_of_the_processor_running_the_call) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  const std::map<int, int> listed = ListedApicIds();
  if (listed.empty()) GTEST_SKIP() << "the system lists no APIC ids";
  int checked = 0;
  for (const auto& [processor, id] : listed) {
    if (!CPU_ISSET(processor, &allowed)) continue;
    int got = -1;
    // Pinning happens on a short-lived thread, so the test's own thread keeps its affinity. If
    // pinning fails, got stays -1 and the comparison below fails. The join makes got ready to
    // read.
    std::thread([&, processor = processor] {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(processor, &one);
      if (pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0) got = GetCurrentApicId();
    }).join();
    EXPECT_EQ(got, id) << "processor " << processor;
    if (++checked == 4) break;
  }
  // Without this the test would pass with nothing compared when no listed processor is allowed.
  EXPECT_GT(checked, 0);
}

}  // namespace
