#include "platform/gfx/draw_warm_up.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/draw_replay.h"
#include "platform/gfx/egl_context.h"
#include "platform/gfx/start_draws.h"
#include "platform/gfx/warm_up_order.h"
#include "platform/gfx/warm_up_stamp.h"
#include "platform/os/file_io.h"

namespace gfx {
namespace {

// One warm-up's list and progress, shared by its workers.
struct Run {
  std::filesystem::path file;
  std::once_flag prepared;
  StartDraws list;
  std::vector<uint32_t> order;  // the entries of list, in the order to replay them
  std::filesystem::path stampPath;
  std::string stamp;  // empty: nothing to note when done
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> working{0};
  std::atomic<uint32_t> entries{0}, replayed{0}, failed{0};
};

// Reads the list and decides whether this start needs it: not when the note
// of a finished warm-up of the same list for the same driver and shader cache
// is there. No worker context is made before that: making one takes the
// display's lock that the program's own thread waits for.
void Prepare(Run& run) {
  std::vector<uint8_t> bytes;
  if (!os::ReadWholeFile(run.file, bytes, kMaxStartDrawsFileBytes)) return;
  const std::string text(bytes.begin(), bytes.end());
  StartDraws list;
  if (!ParseStartDraws(text, &list, nullptr) || list.entries.empty()) return;
  const std::string driver = WaitForContextDescription();
  if (driver.empty()) return;
  run.stampPath = WarmUpStampPath(run.file);
  run.stamp = WarmUpStampText(text, driver);
  if (WarmUpStampHolds(run.stampPath, run.stamp)) return;
  run.list = std::move(list);
  run.order = WarmUpOrder(run.list);
  run.entries = static_cast<uint32_t>(run.list.entries.size());
}

void Work(Run& run) {
  std::call_once(run.prepared, [&run] { Prepare(run); });
  if (run.list.entries.empty() || run.stop) return;
  WorkerContext context = CreateWorkerContext();
  if (!MakeWorkerContextCurrent(context)) {
    DestroyWorkerContext(context);
    return;
  }
  ++run.working;
  {
    DrawReplayer replayer(run.list);
    while (!run.stop) {
      const size_t i = run.next.fetch_add(1);
      if (i >= run.order.size()) break;
      if (replayer.Replay(run.list.entries[run.order[i]]))
        ++run.replayed;
      else
        ++run.failed;
    }
  }
  DestroyWorkerContext(context);
  // The last worker of a warm-up that went through the whole list notes it.
  if (--run.working == 0 && !run.stop && run.replayed + run.failed == run.entries)
    WriteWarmUpStamp(run.stampPath, run.stamp);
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
