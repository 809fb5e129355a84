#include "platform/media/media_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using media::JobState;
using media::MediaJob;

// Work that advances its position by one unit per step until cancelled or
// until steps run out.
MediaJob::Work Counter(int steps, bool succeed = true) {
  return [steps, succeed](MediaJob& job) {
    for (int i = 1; i <= steps; ++i) {
      if (!job.Checkpoint()) return false;
      job.SetPosition(i);
      std::this_thread::sleep_for(1ms);
    }
    if (!succeed) job.SetError("broken");
    return succeed;
  };
}

void WaitForPosition(MediaJob& job, int64_t at) {
  for (int i = 0; i < 2000 && job.Position() < at; ++i) std::this_thread::sleep_for(1ms);
}

TEST(MediaJob, APausedJobStandsStillAndGoesOnWhenResumed) {
  auto job = MediaJob::Start(Counter(1000000));
  WaitForPosition(*job, 3);
  job->Pause();
  EXPECT_TRUE(job->Paused());
  const int64_t held = job->Position();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(job->Position(), held);
  EXPECT_EQ(job->State(), JobState::kRunning);
  job->Pause();  // a second pause changes nothing
  job->Resume();
  EXPECT_FALSE(job->Paused());
  WaitForPosition(*job, held + 5);
  EXPECT_GT(job->Position(), held);
  job->Resume();  // resuming a running job changes nothing
  EXPECT_EQ(job->State(), JobState::kRunning);
}

TEST(MediaJob, EndsAsCompleteErrorOrUserAbort) {
  auto done = MediaJob::Start(Counter(3));
  EXPECT_EQ(done->Wait(), JobState::kComplete);
  EXPECT_EQ(done->Position(), 3);

  auto failed = MediaJob::Start(Counter(3, false));
  EXPECT_EQ(failed->Wait(), JobState::kErrorAbort);
  EXPECT_EQ(failed->Error(), "broken");

  // Cancelling works on a paused job too.
  auto cancelled = MediaJob::Start(Counter(1000000));
  WaitForPosition(*cancelled, 1);
  cancelled->Pause();
  cancelled->Cancel();
  EXPECT_EQ(cancelled->Wait(), JobState::kUserAbort);
}

TEST(MediaJob, AWaitForARunningJobReturnsAfterItsLimit) {
  auto job = MediaJob::Start(Counter(1000000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(job->WaitFor(100), JobState::kRunning);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // Destroying a running (here paused) job stops it and ends its thread.
  job->Pause();
  job.reset();
}

}  // namespace
