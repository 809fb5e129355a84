#include "platform/gfx/draw_warm_up.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gfx/draw_replay.h"
#include "platform/gfx/egl_context.h"
#include "platform/gfx/start_draws.h"

namespace gfx {
namespace {

// One warm-up's list and progress, shared by its workers.
struct Run {
  std::filesystem::path file;
  std::once_flag loaded;
  StartDraws list;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> entries{0}, replayed{0}, failed{0};
};

void Work(Run& run) {
  std::call_once(run.loaded, [&run] {
    if (!ReadStartDrawsFile(run.file, &run.list, nullptr)) run.list = StartDraws{};
    run.entries = static_cast<uint32_t>(run.list.entries.size());
  });
  if (run.list.entries.empty() || run.stop) return;
  WorkerContext context = CreateWorkerContext();
  if (!MakeWorkerContextCurrent(context)) {
    DestroyWorkerContext(context);
    return;
  }
  {
    DrawReplayer replayer(run.list);
    while (!run.stop) {
      const size_t i = run.next.fetch_add(1);
      if (i >= run.list.entries.size()) break;
      if (replayer.Replay(run.list.entries[i]))
        ++run.replayed;
      else
        ++run.failed;
    }
  }
  DestroyWorkerContext(context);
}

class WarmUp {
 public:
  ~WarmUp() { Stop(); }

  void Start(const std::filesystem::path& file, uint32_t workers) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_threads.empty()) return;
    m_run = std::make_shared<Run>();
    m_run->file = file;
    workers = std::clamp<uint32_t>(workers, 1, kMaxWarmUpWorkers);
    for (uint32_t i = 0; i < workers; ++i) m_threads.emplace_back([run = m_run] { Work(*run); });
  }

  void Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_run) m_run->stop = true;
    JoinLocked();
  }

  void Wait() {
    std::lock_guard<std::mutex> guard(m_lock);
    JoinLocked();
  }

  WarmUpCounts Counts() {
    std::lock_guard<std::mutex> guard(m_lock);
    WarmUpCounts c;
    if (!m_run) return c;
    c.entries = m_run->entries;
    c.replayed = m_run->replayed;
    c.failed = m_run->failed;
    return c;
  }

 private:
  void JoinLocked() {
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
  }

  std::mutex m_lock;
  std::shared_ptr<Run> m_run;
  std::vector<std::thread> m_threads;
};

WarmUp& TheWarmUp() {
  static WarmUp warmUp;
  return warmUp;
}

}  // namespace

void StartDrawWarmUp(const std::filesystem::path& list, uint32_t workers) { TheWarmUp().Start(list, workers); }

uint32_t DefaultWarmUpWorkers() {
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp<uint32_t>(processors > 1 ? processors - 1 : 1, 1, kMaxWarmUpWorkers);
}

void StopDrawWarmUp() { TheWarmUp().Stop(); }

void WaitForDrawWarmUp() { TheWarmUp().Wait(); }

WarmUpCounts LastWarmUpCounts() { return TheWarmUp().Counts(); }

}  // namespace gfx
