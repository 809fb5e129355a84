// The frame writer's thread: work runs in the order handed over, at most a
// few pieces wait, the first failure drops what follows and is reported to
// the next hand-over, and a cancel drops what waits.
#include "korvel/movie/movie_frame_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace korvel::movie {
namespace {

TEST(MovieFrameQueue, WorkRunsInOrderAndAFailureStopsWhatFollows) {
  MovieFrameQueue queue(2);
  std::mutex lock;
  std::vector<int> ran;
  const auto piece = [&](int n, bool ok) {
    return [&, n, ok] {
      std::lock_guard<std::mutex> l(lock);
      ran.push_back(n);
      return ok;
    };
  };
  for (int n = 0; n < 20; ++n) ASSERT_TRUE(queue.Push(piece(n, true)));
  ASSERT_TRUE(queue.Drain());
  std::vector<int> order(20);
  for (int n = 0; n < 20; ++n) order[size_t(n)] = n;
  EXPECT_EQ(ran, order);

  ran.clear();
  ASSERT_TRUE(queue.Push(piece(100, false)));
  EXPECT_FALSE(queue.Drain());
  EXPECT_FALSE(queue.Push(piece(101, true))) << "the failure reaches the next hand-over";
  EXPECT_EQ(ran, std::vector<int>{100}) << "nothing after the failure runs";
  queue.Cancel();
  EXPECT_TRUE(queue.Push(piece(102, true))) << "a cancel forgets the failure";
  EXPECT_TRUE(queue.Drain());
  EXPECT_EQ(ran, (std::vector<int>{100, 102}));
}

TEST(MovieFrameQueue, AtMostDepthPiecesWaitAndACancelDropsThem) {
  MovieFrameQueue queue(2);
  std::atomic<bool> release{false};
  std::atomic<int> ran{0};
  const auto blocked = [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++ran;
    return true;
  };
  // One piece running (held), two waiting: a fourth must wait for room.
  ASSERT_TRUE(queue.Push(blocked));
  ASSERT_TRUE(queue.Push(blocked));
  ASSERT_TRUE(queue.Push(blocked));
  std::atomic<bool> fourthQueued{false};
  std::thread pusher([&] {
    queue.Push(blocked);
    fourthQueued = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fourthQueued) << "a third waiting piece waits for room";
  release = true;
  pusher.join();
  EXPECT_TRUE(queue.Drain());
  EXPECT_EQ(ran.load(), 4);

  release = false;
  ran = 0;
  ASSERT_TRUE(queue.Push(blocked));
  ASSERT_TRUE(queue.Push(blocked));
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  queue.Cancel();
  releaser.join();
  EXPECT_LE(ran.load(), 1) << "only the piece that was running ran";
  EXPECT_GT(queue.WorkSeconds(), 0.0);
}

}  // namespace
}  // namespace korvel::movie
