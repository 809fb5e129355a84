// The job pile: queue limits, pausing, FIFO order, destroying queued jobs, the
// worker pool's size and start/stop, idle workers asleep until a job comes, and
// waiting for a job's end.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/model/physics/physics_job.h"
#include "platform/os/threading.h"

namespace {

// A job that records the order in which jobs of one log ran.
class RecordingJob : public CGameDataWorkPile {
 public:
  RecordingJob(int id, std::vector<int>* log, std::mutex* mutex) : m_id(id), m_log(log), m_mutex(mutex) {}
  ~RecordingJob() override { FinishBeforeDestruction(); }
  void Run() override {
    std::lock_guard<std::mutex> lock(*m_mutex);
    m_log->push_back(m_id);
  }

 private:
  int m_id;
  std::vector<int>* m_log;
  std::mutex* m_mutex;
};

class CountingJob : public CGameDataWorkPile {
 public:
  ~CountingJob() override { FinishBeforeDestruction(); }
  void Run() override { ++runs; }
  std::atomic<int> runs{0};
};

// Waits on the real clock until done() holds or about five seconds have passed.
template <typename F>
bool Eventually(F done) {
  for (int i = 0; i < 5000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Runs f on its own thread; true when it finished within about five seconds.
template <typename F>
bool FinishesInTime(F f) {
  auto result = std::async(std::launch::async, f);
  return result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

// The voluntary context switches of every thread of this process but the
// calling one. A thread asleep on a condition adds none until it is woken; a
// thread that polls adds one with each poll.
long OtherThreadsVoluntarySwitches() {
  const std::string self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
  long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    if (task.path().filename() == self) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(line.find(':') + 1));
  }
  return total;
}

class JobPileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    os::SetProcessorCountForTesting(0);
    m_pile.StopWorkers();
    m_pile.Resume();
    while (m_pile.PopAndRun()) {
    }
  }
  CJobPile m_pile;
};

}  // namespace

TEST_F(JobPileTest, the_1025th_push_leaves_the_pile_unchanged) {
  std::vector<std::unique_ptr<CountingJob>> jobs;
  for (int i = 0; i < kJobPileCapacity + 1; ++i) jobs.push_back(std::make_unique<CountingJob>());
  for (int i = 0; i < kJobPileCapacity; ++i) m_pile.Push(jobs[i].get());
  ASSERT_EQ(m_pile.Count(), kJobPileCapacity);

  CountingJob& extra = *jobs.back();
  m_pile.Push(&extra);
  EXPECT_EQ(m_pile.Count(), kJobPileCapacity);
  EXPECT_FALSE(extra.IsBusy());
  EXPECT_EQ(m_pile.JobAt(kJobPileCapacity - 1), jobs[kJobPileCapacity - 1].get());

  while (m_pile.PopAndRun()) {
  }
  EXPECT_EQ(extra.runs, 0);
  EXPECT_EQ(jobs.front()->runs, 1);
  EXPECT_EQ(jobs[kJobPileCapacity - 1]->runs, 1);
}

TEST_F(JobPileTest, a_stopped_pile_drops_pushed_jobs) {
  CountingJob job;
  m_pile.StopWorkers();
  m_pile.Push(&job);
  EXPECT_EQ(m_pile.Count(), 0);
  EXPECT_FALSE(job.IsBusy());
  EXPECT_FALSE(job.IsDone());
}

TEST_F(JobPileTest, a_pushed_job_is_busy_and_not_done_until_it_has_run) {
  CountingJob job;
  m_pile.Push(&job);
  EXPECT_TRUE(job.IsBusy());
  EXPECT_FALSE(job.IsDone());
  EXPECT_TRUE(m_pile.PopAndRun());
  EXPECT_FALSE(job.IsBusy());
  EXPECT_TRUE(job.IsDone());
  EXPECT_FALSE(m_pile.PopAndRun()) << "empty pile";
  EXPECT_EQ(job.runs, 1);
}

TEST_F(JobPileTest, paused_workers_take_nothing_and_after_resume_run_jobs_in_push_order) {
  std::vector<int> log;
  std::mutex mutex;
  std::vector<std::unique_ptr<RecordingJob>> jobs;
  for (int i = 0; i < 40; ++i) jobs.push_back(std::make_unique<RecordingJob>(i, &log, &mutex));

  os::SetProcessorCountForTesting(2);  // one worker, so the run order is the take order
  m_pile.StartWorkers();
  m_pile.Pause();
  for (auto& job : jobs) m_pile.Push(job.get());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(m_pile.Count(), 40);
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(log.empty());
  }
  EXPECT_FALSE(m_pile.PopAndRun()) << "a paused pile gives nothing to anyone";

  m_pile.Resume();
  ASSERT_TRUE(Eventually([&] { return !jobs.back()->IsBusy(); }));
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(log.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(log[i], i);
}

TEST_F(JobPileTest, destroying_a_queued_job_while_workers_run_waits_until_it_has_run) {
  // A job that runs for a while and then records that it ran.
  struct SlowJob : CGameDataWorkPile {
    explicit SlowJob(std::atomic<int>* ran) : m_ran(ran) {}
    ~SlowJob() override { FinishBeforeDestruction(); }
    void Run() override {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      m_ran->fetch_add(1);
    }
    std::atomic<int>* m_ran;
  };
  os::SetProcessorCountForTesting(2);  // one worker: the second job waits queued behind the first
  m_pile.StartWorkers();
  std::atomic<int> firstRan{0}, secondRan{0};
  SlowJob first(&firstRan);
  auto second = std::make_unique<SlowJob>(&secondRan);
  m_pile.Push(&first);
  m_pile.Push(second.get());
  EXPECT_TRUE(second->IsBusy());
  second.reset();
  EXPECT_EQ(secondRan.load(), 1) << "the destructor returned before a worker ran the job";
  EXPECT_EQ(firstRan.load(), 1);
}

// A destructor that waits for a worker to finish the job sleeps until the job
// ends, and one whose job the pile stops draining meanwhile takes it out.
TEST_F(JobPileTest, a_destructor_waits_for_the_job_asleep_and_gives_up_on_a_pile_paused_meanwhile) {
  // A job that runs until the test lets it end.
  struct GatedJob : CGameDataWorkPile {
    ~GatedJob() override { FinishBeforeDestruction(); }
    void Run() override {
      started = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ran = true;
    }
    std::atomic<bool> started{false}, release{false}, ran{false};
  };
  const auto ownSwitches = [] {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
  };
  const auto later = [](auto action) {
    return std::thread([action] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      action();
    });
  };
  os::SetProcessorCountForTesting(2);  // one worker
  m_pile.StartWorkers();
  {
    auto running = std::make_unique<GatedJob>();
    m_pile.Push(running.get());
    ASSERT_TRUE(Eventually([&] { return running->started.load(); }));
    std::thread releaser = later([job = running.get()] { job->release = true; });
    const long before = ownSwitches();
    running.reset();
    EXPECT_LT(ownSwitches() - before, 10) << "a polling wait switches once a millisecond";
    releaser.join();
  }
  // The second job waits queued behind the first; the pile pauses while its
  // destructor waits, so no worker will take it any more.
  auto first = std::make_unique<GatedJob>();
  auto second = std::make_unique<GatedJob>();
  m_pile.Push(first.get());
  m_pile.Push(second.get());
  ASSERT_TRUE(Eventually([&] { return first->started.load(); }));
  std::thread pauser = later([this] { m_pile.Pause(); });
  second.reset();
  pauser.join();
  EXPECT_EQ(m_pile.Count(), 0) << "the job left the paused pile";
  EXPECT_FALSE(first->ran) << "the first job still runs: only the pause ended the wait";
  first->release = true;
  first.reset();
}

TEST_F(JobPileTest, destroying_a_queued_job_that_no_worker_can_take_returns_and_leaves_the_pile) {
  // Pool stopped after the push (render buffers being rebuilt), never started,
  // or paused: in each case nothing would ever run the job.
  enum Case { kStopped, kNeverStarted, kPaused };
  for (Case c : {kStopped, kNeverStarted, kPaused}) {
    SCOPED_TRACE(c);
    CJobPile pile;
    if (c != kNeverStarted) {
      os::SetProcessorCountForTesting(3);
      pile.StartWorkers();
    }
    // Paused while pushing in every case: running workers wake for a push at
    // once and would take the jobs before the pool stops.
    pile.Pause();
    auto before = std::make_unique<CountingJob>();
    auto job = std::make_unique<CountingJob>();
    auto after = std::make_unique<CountingJob>();
    pile.Push(before.get());
    pile.Push(job.get());
    pile.Push(job.get());  // pushed twice: both entries must go
    pile.Push(after.get());
    if (c == kStopped) {
      pile.StopWorkers();
      pile.Resume();
    }
    ASSERT_TRUE(FinishesInTime([&] { job.reset(); })) << "destroying the job hangs";
    ASSERT_EQ(pile.Count(), 2);
    EXPECT_EQ(pile.JobAt(0), before.get());
    EXPECT_EQ(pile.JobAt(1), after.get());
    pile.StopWorkers();
    pile.Resume();
    while (pile.PopAndRun()) {
    }
    EXPECT_EQ(before->runs, 1);
    EXPECT_EQ(after->runs, 1);
  }
}

TEST(JobPileWorkers, pool_size_is_processors_less_one_within_one_to_thirty_two) {
  struct Row {
    unsigned processors;
    int workers;
  };
  for (Row row : {Row{1, 1}, Row{2, 1}, Row{8, 7}, Row{33, 32}, Row{64, 32}}) {
    SCOPED_TRACE(row.processors);
    EXPECT_EQ(WorkerThreadCountFor(row.processors), row.workers);
  }
  for (Row row : {Row{1, 1}, Row{64, 32}}) {
    os::SetProcessorCountForTesting(row.processors);
    CJobPile pile;
    pile.StartWorkers();
    EXPECT_EQ(pile.WorkerCount(), row.workers);
    EXPECT_FALSE(pile.IsStopped());
    pile.StopWorkers();
    EXPECT_EQ(pile.WorkerCount(), 0);
  }
  os::SetProcessorCountForTesting(0);
}

TEST_F(JobPileTest, stopping_twice_is_harmless_and_starting_replaces_the_old_pool) {
  os::SetProcessorCountForTesting(3);
  m_pile.StopWorkers();
  m_pile.StopWorkers();
  EXPECT_TRUE(m_pile.IsStopped());
  m_pile.StartWorkers();
  m_pile.StartWorkers();
  EXPECT_EQ(m_pile.WorkerCount(), 2);
  CountingJob job;
  m_pile.Push(&job);
  ASSERT_TRUE(Eventually([&] { return job.IsDone(); }));
  m_pile.StopWorkers();
  m_pile.StopWorkers();
  EXPECT_EQ(m_pile.WorkerCount(), 0);
  EXPECT_EQ(job.runs, 1);
}

TEST_F(JobPileTest, jobs_still_queued_when_the_pool_stops_run_once_it_starts_again) {
  os::SetProcessorCountForTesting(2);
  m_pile.StartWorkers();
  m_pile.Pause();
  CountingJob job;
  m_pile.Push(&job);
  m_pile.StopWorkers();
  m_pile.Resume();
  EXPECT_TRUE(job.IsBusy());
  m_pile.StartWorkers();
  ASSERT_TRUE(Eventually([&] { return job.IsDone(); }));
  EXPECT_EQ(job.runs, 1);
}

TEST_F(JobPileTest, idle_workers_sleep_until_a_job_comes) {
  os::SetProcessorCountForTesting(4);  // three workers
  m_pile.StartWorkers();
  CountingJob job;
  m_pile.Push(&job);
  ASSERT_TRUE(Eventually([&] { return job.IsDone(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // every worker idle
  const long before = OtherThreadsVoluntarySwitches();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long wakes = OtherThreadsVoluntarySwitches() - before;
  EXPECT_LT(wakes, 10) << "three idle workers woke " << wakes << " times in 200 ms";
  m_pile.Push(&job);
  ASSERT_TRUE(Eventually([&] { return job.IsDone(); }));
  EXPECT_EQ(job.runs, 2);
}

TEST_F(JobPileTest, a_job_pushed_as_the_worker_goes_idle_is_still_taken) {
  // Each push comes the moment the last run is seen done, while the one
  // worker is on its way to sleep: a wake-up lost there leaves the job queued.
  os::SetProcessorCountForTesting(2);
  m_pile.StartWorkers();
  CountingJob job;
  for (int i = 1; i <= 300; ++i) {
    m_pile.Push(&job);
    ASSERT_TRUE(Eventually([&] { return job.IsDone(); })) << "push " << i << " was never taken";
  }
  EXPECT_EQ(job.runs, 300);
}

TEST(JobPileEnds, a_wait_for_a_job_end_returns_once_a_job_runs_or_the_pile_pauses_stops_or_drops_a_job) {
  enum Event { kJobRuns, kPaused, kStopped, kQueuedJobDestroyed };
  for (Event event : {kJobRuns, kPaused, kStopped, kQueuedJobDestroyed}) {
    SCOPED_TRACE(event);
    os::SetProcessorCountForTesting(2);
    CJobPile pile;
    if (event != kQueuedJobDestroyed) pile.StartWorkers();
    CountingJob ran;
    auto queued = std::make_unique<CountingJob>();
    if (event == kQueuedJobDestroyed) pile.Push(queued.get());  // no worker takes it
    const uint64_t seen = pile.JobEndCount();
    std::thread cause([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      switch (event) {
        case kJobRuns: pile.Push(&ran); break;
        case kPaused: pile.Pause(); break;
        case kStopped: pile.StopWorkers(); break;
        case kQueuedJobDestroyed: queued.reset(); break;
      }
    });
    EXPECT_TRUE(FinishesInTime([&] { pile.WaitForJobEnd(seen); })) << "the wait went on";
    cause.join();
    EXPECT_NE(pile.JobEndCount(), seen);
    if (event == kJobRuns) {
      EXPECT_TRUE(Eventually([&] { return ran.IsDone(); }));
    }
    pile.StopWorkers();
  }
  os::SetProcessorCountForTesting(0);
}

TEST(EngineJobPile, physics_jobs_for_any_slot_run_without_harm) {
  for (int instance : {-1, 0, 255, 256}) {
    std::unique_ptr<CGameDataPysicalSymWorkPile> job(NewPhysicsJob(instance));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Instance(), instance);
    CJobPile pile;
    pile.Push(job.get());
    EXPECT_TRUE(pile.PopAndRun());
    EXPECT_TRUE(job->IsDone());
  }
}

TEST(EngineJobPile, pause_and_resume_toggle_the_engine_pile) {
  PauseJobPile();
  EXPECT_TRUE(GetJobPile().IsPaused());
  ResumeJobPile();
  EXPECT_FALSE(GetJobPile().IsPaused());
}
