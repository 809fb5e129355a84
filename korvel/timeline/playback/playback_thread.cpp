#include "korvel/timeline/playback/playback_thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace korvel::timeline {
namespace {

// The longest the end of a run waits for the music to play out.
constexpr auto kMaxEndHold = std::chrono::seconds(1);

class SteadyPlaybackClock final : public PlaybackClock {
 public:
  void Restart(int fps) override {
    m_period = std::chrono::nanoseconds(1000000000LL / (fps > 0 ? fps : 30));
    m_last = std::chrono::steady_clock::now();
  }
  int NewPeriods() override {
    const auto now = std::chrono::steady_clock::now();
    const auto periods = (now - m_last) / m_period;
    m_last += periods * m_period;
    return static_cast<int>(periods);
  }
  void Pause() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

 private:
  std::chrono::nanoseconds m_period{33333333};
  std::chrono::steady_clock::time_point m_last{};
};

}  // namespace

std::unique_ptr<PlaybackClock> MakeSteadyPlaybackClock() { return std::make_unique<SteadyPlaybackClock>(); }

// The whole fraction is carried, so a factor of 0.25 gives exactly one frame
// in four periods and picture and music keep the same speed.
int FramesDue(int periods, double factor, double& carry) {
  if (factor == 1.0) return periods;
  const double due = periods * factor + carry;
  const double frames = std::floor(due);
  carry = due - frames;
  return static_cast<int>(frames);
}

struct PlaybackThread::Run {
  uint64_t id = 0;
  std::atomic<bool> done{false};
  std::thread thread;
};

PlaybackThread::PlaybackThread(PlaybackState& state, StepFunction step, PlaybackClock& clock,
                               PlaybackWindows& windows)
    : m_state(state), m_step(std::move(step)), m_clock(clock), m_windows(windows) {}

PlaybackThread::~PlaybackThread() {
  StopAndWait([] {});
}

void PlaybackThread::Start(int fps, int ticksPerFrame) {
  Reap(false);
  m_ticksPerFrame = ticksPerFrame;
  m_state.threadCommand = kCommandRun;
  m_state.refreshCounter = 0;
  auto run = std::make_unique<Run>();
  run->id = m_nextRun++;
  m_state.liveRun = run->id;
  m_clock.Restart(fps);
  Run* raw = run.get();
  {
    std::lock_guard<std::mutex> lock(m_runsLock);
    m_runs.push_back(std::move(run));
  }
  raw->thread = std::thread([this, raw] {
    Loop(*raw);
    raw->done = true;
  });
}

void PlaybackThread::Stop() {
  m_state.threadCommand = kCommandStop;
  m_state.liveRun = 0;
}

void PlaybackThread::StopAndWait(const std::function<void()>& pump) {
  Stop();
  for (;;) {
    bool running = false;
    {
      std::lock_guard<std::mutex> lock(m_runsLock);
      for (const auto& run : m_runs) running = running || !run->done;
    }
    if (!running) break;
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Reap(true);
}

int PlaybackThread::ThreadCount() {
  std::lock_guard<std::mutex> lock(m_runsLock);
  return static_cast<int>(m_runs.size());
}

void PlaybackThread::Reap(bool all) {
  std::vector<std::unique_ptr<Run>> finished;
  {
    std::lock_guard<std::mutex> lock(m_runsLock);
    for (auto it = m_runs.begin(); it != m_runs.end();) {
      Run& run = **it;
      const bool self = run.thread.get_id() == std::this_thread::get_id();
      if (!self && (run.done || all)) {
        finished.push_back(std::move(*it));
        it = m_runs.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Joined outside the list's lock; a finished run has nothing left to do.
  for (auto& run : finished) {
    if (run->thread.joinable()) run->thread.join();
  }
}

void PlaybackThread::Loop(Run& run) {
  double carry = 0;
  // The reports are queued to the windows without waiting for them, so a
  // turn whose frame was reported already reports nothing: a short period
  // would otherwise pile up copies of one position, many a frame.
  int32_t reported = -1;
  const auto live = [this, &run] { return m_state.liveRun.load() == run.id; };
  while (live()) {
    const int frames = FramesDue(m_clock.NewPeriods(), m_state.speedFactor, carry);
    for (int k = 0; k < frames && live(); ++k) m_step(run.id);
    if (!live()) return;
    if (m_state.stepMode == kStepPlaying && !(m_sceneReplay && m_sceneReplay())) {
      const int period = std::max<int32_t>(m_state.refreshPeriod.load(), 1);
      const int32_t frame = m_state.currentFrame;
      if (m_state.refreshCounter % period == 0 && frame != reported) {
        m_windows.ReportProgress(frame * m_ticksPerFrame);
        reported = frame;
      }
      ++m_state.refreshCounter;
    }
    const int32_t command = m_state.threadCommand;
    if (command == kCommandStop) return;
    if (command == kCommandEnd) break;
    m_clock.Pause();
  }
  // The music started a period or two after the clock and the device plays
  // what it mixed a little later: the last frame stays until the music has
  // played to the project's end (or its own), so that stopping cuts none of it.
  const auto holdUntil = std::chrono::steady_clock::now() + kMaxEndHold;
  while (live() && m_endHold && m_endHold() && std::chrono::steady_clock::now() < holdUntil) m_clock.Pause();
  if (!live()) return;
  m_windows.ProjectEndReached();
}

}  // namespace korvel::timeline
