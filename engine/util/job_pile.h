// The engine's job pile: one first-in-first-out queue of jobs that a pool of
// worker threads drains while the user-interface thread draws.
//
// The user-interface thread pushes one bone-physics job per simulated instance
// while it renders a frame, pauses the pile around each Present and restarts the
// pool whenever the render buffers are re-created. Idle workers sleep until a
// job is pushed, the pile resumes or the pool stops; they take no processor
// time while nothing is queued. Lock order: the pile's lock, then a job's lock,
// then the pile's signal lock; PopAndRun leaves the pile's lock before it
// touches a job and no lock is held while a job runs.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/limits.h"
#include "platform/os/crit_sec.h"

class CJobPile;

// A job of the pile. The pile does not own its jobs: whoever made a job keeps it
// and deletes it.
class CGameDataWorkPile {
 public:
  CGameDataWorkPile();
  // Waits, asleep, until the job is neither queued nor running. A job still
  // queued in a pile that nothing drains (pool stopped or paused, or no worker
  // running, also when that comes about during the wait) is taken out of the
  // pile instead, so this never waits for ever.
  virtual ~CGameDataWorkPile();
  CGameDataWorkPile(const CGameDataWorkPile&) = delete;
  CGameDataWorkPile& operator=(const CGameDataWorkPile&) = delete;

  // The work itself; runs on a worker thread (or on the thread draining the pile).
  virtual void Run() = 0;

  // 1 once the job has run since it was last queued (read under the job's lock).
  bool IsDone();
  // 1 from being queued until a worker has finished running it (under the job's lock).
  bool IsBusy();

 protected:
  // Returns once the job is neither queued nor running (see the destructor).
  // Every concrete job calls it first thing in its own destructor: by the time
  // the base destructor runs, the derived part is gone and a worker that took
  // the job meanwhile would call Run on half an object.
  void FinishBeforeDestruction();

 private:
  friend class CJobPile;
  CCritSec m_lock{"job"};
  uint8_t m_done = 0;
  uint8_t m_queued = 0;
  CJobPile* m_pile = nullptr;  // the pile it was last queued on (guarded by that pile's lock)
};

class CJobPile {
 public:
  CJobPile();
  // Stops this pile's workers, then runs what is still queued on the calling
  // thread (nothing when paused).
  ~CJobPile();
  CJobPile(const CJobPile&) = delete;
  CJobPile& operator=(const CJobPile&) = delete;

  // Queues job at the end; a stopped or full pile (1024 jobs) drops it silently.
  void Push(CGameDataWorkPile* job);
  // Takes the oldest job and runs it; false when none was taken (paused or empty)
  // or the job had already run.
  bool PopAndRun();
  void Pause();
  void Resume();

  // Starts the worker pool (stopping any old one first): processors - 1 threads,
  // at least 1 and at most 32.
  void StartWorkers();
  // Tells the workers to end and waits for them; queued jobs stay queued. Harmless
  // when no pool runs.
  void StopWorkers();

  // A count that rises whenever a job of this pile has run, a queued job was
  // taken out, or the pile was paused or stopped: read it, look at the jobs,
  // then WaitForJobEnd(count) to sleep until any of those happened since.
  uint64_t JobEndCount();
  // Returns once JobEndCount() differs from seen (at once when it already does).
  void WaitForJobEnd(uint64_t seen);

  // Number of jobs queued now.
  int Count();
  bool IsPaused();
  bool IsStopped();
  // Number of worker threads running now.
  int WorkerCount();
  // The job at position index (0 = next to run), null outside 0..count-1.
  CGameDataWorkPile* JobAt(int index);

 private:
  friend class CGameDataWorkPile;
  static void WorkerThreadProc(CJobPile* pile);
  // Takes job out of the queue (under the pile's lock); true when it was queued.
  bool RemoveQueued(CGameDataWorkPile* job);
  // Wakes one idle worker (a job was pushed) or every one (the pile resumed
  // or stopped).
  void SignalWork(bool everyWorker);
  // Wakes whoever waits in WaitForJobEnd.
  void SignalJobEnd();
  // What a worker does when it took nothing: sleeps until work is signalled
  // after seen, unless jobs it could take are queued now.
  void IdleWorker(uint64_t seen);

  CCritSec m_lock{"job pile"};
  std::array<CGameDataWorkPile*, kJobPileCapacity> m_jobs{};
  int32_t m_count = 0;
  uint8_t m_paused = 0;
  uint8_t m_stopped = 0;
  std::array<std::thread, kMaxWorkerThreads> m_workers;
  int m_workerCount = 0;  // guarded by m_lock
  // Guards the two counts below; taken last, and never held while a job runs.
  std::mutex m_signalLock;
  std::condition_variable m_workSignal, m_jobEndSignal;
  uint64_t m_workSignals = 0;    // rises with each push, resume and stop
  uint64_t m_jobEndSignals = 0;  // see JobEndCount
};

// The number of worker threads a pool gets: processors - 1, clamped to 1..32.
int WorkerThreadCountFor(unsigned processors);

// The engine's one pile.
CJobPile& GetJobPile();

// Adds job to the engine's pile (dropped when the pile is stopped or full).
void PushJob(CGameDataWorkPile* job);
// Stops and lets the engine's workers take jobs again (around each Present).
void PauseJobPile();
void ResumeJobPile();
// Starts and stops the engine's worker pool (with the render buffers).
void StartWorkers();
void StopWorkers();
