#include "engine/util/job_pile.h"

#include <algorithm>
#include <new>

#include "platform/os/threading.h"

// [SECTION] Jobs

CGameDataWorkPile::CGameDataWorkPile() = default;

CGameDataWorkPile::~CGameDataWorkPile() { FinishBeforeDestruction(); }

void CGameDataWorkPile::FinishBeforeDestruction() {
  for (;;) {
    CJobPile* pile = nullptr;
    {
      CCritSecLock jobLock(&m_lock);
      if (!m_queued) return;
      pile = m_pile;
    }
    // Read before looking at the job, so that a run ending in between still
    // wakes the wait below.
    const uint64_t seen = pile->JobEndCount();
    {
      // Under the pile's lock nothing can take the job meanwhile: when no
      // worker will ever take it, take it out here instead of waiting for ever.
      CCritSecLock pileLock(&pile->m_lock);
      if (pile->m_stopped || pile->m_paused || pile->m_workerCount == 0) pile->RemoveQueued(this);
    }
    if (!IsBusy()) return;
    // Asleep until a job of the pile ends or the pile pauses or stops.
    pile->WaitForJobEnd(seen);
  }
}

bool CGameDataWorkPile::IsDone() {
  CCritSecLock lock(&m_lock);
  return m_done != 0;
}

bool CGameDataWorkPile::IsBusy() {
  CCritSecLock lock(&m_lock);
  return m_queued != 0;
}

// [SECTION] The pile

CJobPile::CJobPile() = default;

CJobPile::~CJobPile() {
  StopWorkers();
  while (PopAndRun()) {
  }
}

void CJobPile::Push(CGameDataWorkPile* job) {
  if (!job) return;
  {
    CCritSecLock lock(&m_lock);
    if (m_stopped || m_count >= kJobPileCapacity) return;
    m_jobs[m_count++] = job;
    CCritSecLock jobLock(&job->m_lock);
    job->m_done = 0;
    job->m_queued = 1;
    job->m_pile = this;
  }
  // One worker per job: a worker that is awake goes on taking jobs until the
  // pile is empty, so waking every worker for each job would only have the
  // others find nothing.
  SignalWork(false);
}

bool CJobPile::PopAndRun() {
  CGameDataWorkPile* job = nullptr;
  {
    CCritSecLock lock(&m_lock);
    if (!m_paused && m_count > 0) {
      job = m_jobs[0];
      std::move(m_jobs.begin() + 1, m_jobs.begin() + m_count, m_jobs.begin());
      --m_count;
      m_jobs[m_count] = nullptr;
    }
  }
  if (!job || job->IsDone()) return false;
  job->Run();
  {
    CCritSecLock jobLock(&job->m_lock);
    job->m_done = 1;
    job->m_queued = 0;
  }
  // The job may be gone from here on: its owner may delete it once it is not busy.
  SignalJobEnd();
  return true;
}

bool CJobPile::RemoveQueued(CGameDataWorkPile* job) {
  CCritSecLock lock(&m_lock);
  // A job pushed twice sits in the pile twice: every entry goes.
  auto end = m_jobs.begin() + m_count;
  auto kept = std::remove(m_jobs.begin(), end, job);
  if (kept == end) return false;
  std::fill(kept, end, nullptr);
  m_count = static_cast<int32_t>(kept - m_jobs.begin());
  {
    CCritSecLock jobLock(&job->m_lock);
    job->m_queued = 0;
  }
  SignalJobEnd();
  return true;
}

void CJobPile::Pause() {
  {
    CCritSecLock lock(&m_lock);
    m_paused = 1;
  }
  SignalJobEnd();
}

void CJobPile::Resume() {
  {
    CCritSecLock lock(&m_lock);
    m_paused = 0;
  }
  SignalWork(true);
}

// [SECTION] Signals

void CJobPile::SignalWork(bool everyWorker) {
  {
    std::lock_guard<std::mutex> hold(m_signalLock);
    ++m_workSignals;
  }
  if (everyWorker)
    m_workSignal.notify_all();
  else
    m_workSignal.notify_one();
}

void CJobPile::SignalJobEnd() {
  {
    std::lock_guard<std::mutex> hold(m_signalLock);
    ++m_jobEndSignals;
  }
  m_jobEndSignal.notify_all();
}

uint64_t CJobPile::JobEndCount() {
  std::lock_guard<std::mutex> hold(m_signalLock);
  return m_jobEndSignals;
}

void CJobPile::WaitForJobEnd(uint64_t seen) {
  std::unique_lock<std::mutex> hold(m_signalLock);
  m_jobEndSignal.wait(hold, [&] { return m_jobEndSignals != seen; });
}

int CJobPile::Count() {
  CCritSecLock lock(&m_lock);
  return m_count;
}

bool CJobPile::IsPaused() {
  CCritSecLock lock(&m_lock);
  return m_paused != 0;
}

bool CJobPile::IsStopped() {
  CCritSecLock lock(&m_lock);
  return m_stopped != 0;
}

int CJobPile::WorkerCount() {
  CCritSecLock lock(&m_lock);
  return m_workerCount;
}

CGameDataWorkPile* CJobPile::JobAt(int index) {
  CCritSecLock lock(&m_lock);
  return index >= 0 && index < m_count ? m_jobs[index] : nullptr;
}

// [SECTION] Worker threads

int WorkerThreadCountFor(unsigned processors) {
  const int n = static_cast<int>(std::min<unsigned>(processors, 1000)) - 1;
  return std::clamp(n, 1, kMaxWorkerThreads);
}

void CJobPile::IdleWorker(uint64_t seen) {
  {
    // PopAndRun also gives nothing for a job pushed twice that has run
    // already; the jobs behind it are still to be taken.
    CCritSecLock lock(&m_lock);
    if (m_stopped || (!m_paused && m_count > 0)) return;
  }
  std::unique_lock<std::mutex> hold(m_signalLock);
  m_workSignal.wait(hold, [&] { return m_workSignals != seen; });
}

void CJobPile::WorkerThreadProc(CJobPile* pile) {
  for (;;) {
    // Read before looking at the pile: a push, resume or stop from here on
    // changes the count, so the sleep below cannot miss it.
    uint64_t seen;
    {
      std::lock_guard<std::mutex> hold(pile->m_signalLock);
      seen = pile->m_workSignals;
    }
    {
      CCritSecLock lock(&pile->m_lock);
      if (pile->m_stopped) break;
    }
    if (!pile->PopAndRun()) pile->IdleWorker(seen);
  }
}

void CJobPile::StartWorkers() {
  StopWorkers();
  const int n = WorkerThreadCountFor(os::ProcessorCount());
  CCritSecLock lock(&m_lock);
  m_stopped = 0;
  for (int i = 0; i < n; ++i) m_workers[i] = std::thread(&CJobPile::WorkerThreadProc, this);
  m_workerCount = n;
}

void CJobPile::StopWorkers() {
  {
    CCritSecLock lock(&m_lock);
    m_stopped = 1;
  }
  SignalWork(true);
  SignalJobEnd();
  // Joined without the pile's lock: the workers need it to see the stop.
  for (std::thread& worker : m_workers) {
    if (worker.joinable()) worker.join();
  }
  CCritSecLock lock(&m_lock);
  m_workerCount = 0;
}

// [SECTION] The engine's pile

CJobPile& GetJobPile() {
  static CJobPile pile;
  return pile;
}

void PushJob(CGameDataWorkPile* job) { GetJobPile().Push(job); }
void PauseJobPile() { GetJobPile().Pause(); }
void ResumeJobPile() { GetJobPile().Resume(); }
void StartWorkers() { GetJobPile().StartWorkers(); }
void StopWorkers() { GetJobPile().StopWorkers(); }
