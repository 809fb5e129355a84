/*
 * Exercises CCritSec and its guard CCritSecLock, then the check on the order in which ranked locks
 * are taken. Whether a section is really held is asked through FreeForOtherThreads, since the
 * owning thread may enter again. The LockOrder fixture turns the global check on and collects each
 * violation as held>requested, and its tests take the shared locks PreviewDeviceLock, FrameLock
 * and SceneLock through guards, so they are free again when a test ends.
 */
#include "platform/os/crit_sec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// True when another thread could enter the section right now.
bool FreeForOtherThreads(CCritSec& section) {
  bool entered = false;
  std::thread other([&] {
    entered = section.TryLock();
    if (entered) section.Unlock();
  });
  // The join must come before entered is read; it also makes a plain bool enough.
  other.join();
  return entered;
}

TEST(CritSecLock, null_section_guard_does_nothing_and_unlocks_twice) {
  CCritSecLock guard(nullptr);
  guard.Unlock();
  guard.Unlock();
  EXPECT_EQ(guard.Held(), nullptr);
}

TEST(CritSecLock, uninitialised_section_is_neither_entered_nor_left) {
  CCritSec section(CCritSec::Deferred{}, "deferred");
  {
    CCritSecLock guard(&section);
    EXPECT_EQ(guard.Held(), &section);
    EXPECT_TRUE(FreeForOtherThreads(section));
    // Initialising it while the guard lives must not make the guard leave a
    // section it never entered.
    section.Init();
    guard.Unlock();
    EXPECT_EQ(guard.Held(), nullptr);
  }
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(CritSecLock, early_unlock_and_scope_end_leave_exactly_once) {
  CCritSec section("outer");
  section.Lock();  // an outer hold that must survive the guard
  {
    CCritSecLock guard(&section);
    // Only the first Unlock may leave the section; a second one, or the destructor, would give up
    // the outer hold taken above.
    guard.Unlock();
    guard.Unlock();
  }
  EXPECT_FALSE(FreeForOtherThreads(section));
  section.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(CritSecLock, same_thread_may_enter_again) {
  CCritSec section("mesh");
  CCritSecLock outer(&section);
  {
    CCritSecLock inner(&section);
    EXPECT_FALSE(FreeForOtherThreads(section));
  }
  EXPECT_FALSE(FreeForOtherThreads(section));
  outer.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(section));
}

TEST(CritSecLock, excludes_other_threads) {
  CCritSec section("counter");
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        CCritSecLock guard(&section);
        // Reading and writing in two steps lets an increment get lost if two threads are ever
        // inside together, so the sum would likely fall short of 4 * 10000 = 40000.
        int seen = counter;
        counter = seen + 1;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
}

class LockOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The check is a process-wide setting, so the earlier state is kept for TearDown to restore.
    m_wasOn = os::LockOrderCheckEnabled();
    os::SetLockOrderCheck(true);
    os::SetLockOrderViolationHandler([this](const char* held, const char* requested) {
      m_reports.push_back(std::string(held) + ">" + requested);
    });
  }
  void TearDown() override {
    // The handler captures this and must go before the fixture does.
    os::SetLockOrderViolationHandler(nullptr);
    os::SetLockOrderCheck(m_wasOn);
  }
  std::vector<std::string> m_reports;
  bool m_wasOn = false;
};

TEST_F(LockOrder, scene_then_frame_is_reported) {
  CCritSecLock scene(&SceneLock);
  CCritSecLock frame(&FrameLock);
  ASSERT_EQ(m_reports.size(), 1u);
  EXPECT_EQ(m_reports[0], "SceneLock>FrameLock");
}

TEST_F(LockOrder, documented_order_and_reentry_are_quiet) {
  CCritSec mesh("mesh", os::kLockRankMesh);
  CCritSecLock device(&PreviewDeviceLock);
  CCritSecLock frame(&FrameLock);
  CCritSecLock scene(&SceneLock);
  CCritSecLock meshGuard(&mesh);
  CCritSecLock sceneAgain(&SceneLock);  // re-entering a held lock cannot deadlock
  EXPECT_TRUE(m_reports.empty());
}

TEST_F(LockOrder, released_locks_no_longer_count) {
  {
    CCritSecLock scene(&SceneLock);
  }
  CCritSecLock frame(&FrameLock);
  EXPECT_TRUE(m_reports.empty());
}

}  // namespace
