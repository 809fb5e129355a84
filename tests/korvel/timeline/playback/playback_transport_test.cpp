// The playback thread and the transport with a hand-fed clock: frames per
// timer periods at each speed, the three transport states, play before the
// project start, the end of the project with and without loop (the end's
// calls carried out on the test's thread while the run waits, as the
// windows' thread does), and many quick play/pause cycles that never leave
// two runs stepping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvel/timeline/playback/playback_transport.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {
namespace {

TEST(FramesDue, AHundredPeriodsGiveTheFactorTimesAHundredFrames) {
  struct Case {
    double factor;
    int frames;
  };
  for (const Case& c : {Case{1.0, 100}, Case{2.0, 200}, Case{0.5, 50}, Case{0.25, 25}, Case{1.5, 150}}) {
    double carry = 0;
    int frames = 0;
    for (int k = 0; k < 100; ++k) frames += FramesDue(1, c.factor, carry);
    EXPECT_EQ(frames, c.frames) << c.factor;
  }
}

// Gives every loop turn one period while feeding is on.
class FedClock : public PlaybackClock {
 public:
  std::atomic<bool> feeding{true};
  void Restart(int) override {}
  int NewPeriods() override { return feeding ? 1 : 0; }
  void Pause() override { std::this_thread::sleep_for(std::chrono::microseconds(200)); }
};

// The windows as the program's are: each report noted at once, nothing waited for.
class NotingWindows : public PlaybackWindows {
 public:
  void ReportProgress(int ticks) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_reports.push_back(ticks);
  }
  void ProjectEndReached() override {}
  std::vector<int> Reports() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reports;
  }

 private:
  std::mutex m_lock;
  std::vector<int> m_reports;
};

// A run reports its position once every refresh period of loop turns, the
// period read while it runs; a turn that stepped no frame since the last
// report reports nothing, however short the period.
TEST(PlaybackThreadReports, TheRefreshPeriodThinsTheReportsAndAFrameIsReportedOnce) {
  PlaybackState state;
  state.stepMode = kStepPlaying;
  FedClock clock;
  std::atomic<int> frames{0};
  NotingWindows windows;
  PlaybackThread thread(
      state, [&](uint64_t) { state.currentFrame = ++frames; }, clock, windows);
  const auto runFor = [&](int period, int wantFrames) {
    state.refreshPeriod = period;
    frames = 0;
    state.currentFrame = 0;
    thread.Start(30, 4);
    while (frames < wantFrames) std::this_thread::sleep_for(std::chrono::microseconds(100));
    thread.StopAndWait([] {});
    return frames.load();
  };
  for (const int period : {1, 5, 120}) {
    SCOPED_TRACE(period);
    const size_t before = windows.Reports().size();
    const int stepped = runFor(period, 600);
    const std::vector<int> all = windows.Reports();
    const std::vector<int> reports(all.begin() + static_cast<long>(before), all.end());
    // One frame a turn: a report every period-th turn, the first at once.
    EXPECT_GE(static_cast<int>(reports.size()), stepped / period - 1);
    EXPECT_LE(static_cast<int>(reports.size()), stepped / period + 2);
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i], reports[i - 1]);
  }

  // No frame comes: a period of one turn reports the standing frame once.
  clock.feeding = false;
  const size_t before = windows.Reports().size();
  state.refreshPeriod = 1;
  thread.Start(30, 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  thread.StopAndWait([] {});
  EXPECT_EQ(windows.Reports().size(), before + 1);
}

class FakeTransportPort : public TransportPort {
 public:
  explicit FakeTransportPort(PlaybackState& state) : m_state(state) {}
  std::atomic<int> position{0};
  int start = 0, length = 40 * 4;  // 40 frames at 30 fps
  std::atomic<int> sceneBuilds{0}, sceneBuildsAtStart{0}, resets{0};
  bool previewOption = true;

  int CurrentPosition() override { return position; }
  void SetCurrentPosition(int t) override { position = t; }
  void StoreCurrentPosition(int t) override { position = t; }
  int ProjectStartTicks() override { return start; }
  int ProjectLengthTicks() override { return length; }
  int ProjectFps() override { return 30; }
  bool IsRealTime() override { return true; }
  bool IsPreviewOptionOn() override { return previewOption; }
  void SetPreviewOption(bool on) override { previewOption = on; }
  bool HasPendingTrackChanges() override { return pendingTracks; }
  void BuildPlayTracks() override {
    ++trackBuilds;
    pendingTracks = false;
  }
  bool pendingTracks = false;
  int trackBuilds = 0;
  void ResetViewFrameTime() override {}
  void PrepareCharactersForPlay() override {}
  void BuildSceneAt(int t) override {
    ++sceneBuilds;
    if (t == start) ++sceneBuildsAtStart;
    m_state.currentFrame = t / 4;
  }
  void SeekBgm(double) override {}
  void ResetCharactersToInitialPose(bool) override {}
  void SetTimelineFps(int) override {}
  void StartRendering() override {}
  void SetPlaybackMode(int) override {}
  void SetWeatherEnabled(bool) override {}
  void ShowPauseButton(bool) override {}
  void RepaintButtons() override {}
  void PauseCharacters() override {}
  void PauseMedia() override {}
  void ResetSceneForStop() override {
    ++resets;
    musicLeftAtStop = musicLeft.load();
  }
  void SetViewActive(bool) override {}
  void ShowPositionInTitle(int) override {}
  void ReturnToStart(int) override {}
  void ShowPositionOnTimeline(int t) override { shownOnTimeline = t; }
  int shownOnTimeline = -1;
  void EndMusicAt(int ticks) override { musicEnd = ticks; }
  // Answers true as many times as musicLeft says (forever when negative).
  bool IsMusicPlayingOut() override { return musicLeft < 0 || musicLeft.fetch_sub(1) > 0; }
  std::atomic<int> musicEnd{-1}, musicLeft{0}, musicLeftAtStop{-99};

 private:
  PlaybackState& m_state;
};

// The windows' thread: a run's calls wait in a queue until the test's thread
// pumps them, as blocking queued calls do.
class QueuedWindows : public PlaybackWindows {
 public:
  explicit QueuedWindows(PlaybackWindows& target) : m_target(target) {}
  void ReportProgress(int ticks) override {
    Call([this, ticks] { m_target.ReportProgress(ticks); });
  }
  void ProjectEndReached() override {
    Call([this] { m_target.ProjectEndReached(); });
  }
  void Pump() {
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_calls.empty()) {
      auto call = std::move(m_calls.front());
      m_calls.pop_front();
      lock.unlock();
      call();
      lock.lock();
      ++m_done;
      m_doneSignal.notify_all();
    }
  }

 private:
  void Call(std::function<void()> f) {
    std::unique_lock<std::mutex> lock(m_lock);
    const long ticket = m_posted++;
    m_calls.push_back(std::move(f));
    m_doneSignal.wait(lock, [&] { return m_done > ticket; });
  }
  PlaybackWindows& m_target;
  std::mutex m_lock;
  std::condition_variable m_doneSignal;
  std::deque<std::function<void()>> m_calls;
  long m_posted = 0, m_done = 0;
};

class TransportTest : public ::testing::Test {
 protected:
  TransportTest() {
    m_windows = std::make_unique<QueuedWindows>(m_transport.Handler());
    m_transport.SetWindows(m_windows.get());
  }
  ~TransportTest() override { m_transport.StopPlaybackAndWait([this] { m_windows->Pump(); }); }

  // A step like the real one: under the frame lock, only for the live run.
  void Step(uint64_t run) {
    CCritSecLock lock(&m_frameLock);
    if (run != m_state.liveRun.load()) return;
    // A run that steps after a later one has stepped is a second live run.
    if (run < m_steppingRun) ++m_overlaps;
    m_steppingRun = run;
    if (m_state.stepMode == kStepRestart) {
      m_state.stepMode = kStepPlaying;
      return;
    }
    if (m_state.stepMode != kStepPlaying) return;
    m_state.currentFrame = m_state.currentFrame + 1;
    ++m_steps;
    if (m_state.currentFrame >= m_state.endFrame) m_state.threadCommand = kCommandEnd;
  }
  // Pumps the windows' calls until done() or two seconds passed.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      m_windows->Pump();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  PlaybackState m_state;
  CCritSec m_frameLock{"FrameLock", os::kLockRankFrame};
  FakeTransportPort m_port{m_state};
  FedClock m_clock;
  std::atomic<int> m_steps{0}, m_overlaps{0};
  uint64_t m_steppingRun = 0;
  PlaybackTransport m_transport{m_state, m_port, [this](uint64_t run) { Step(run); }, m_clock, &m_frameLock};
  std::unique_ptr<QueuedWindows> m_windows;
};

TEST_F(TransportTest, PlayPausePlayAndStopMoveThroughTheThreeStates) {
  m_port.length = 1000 * 4;
  m_port.position = 8;
  m_transport.OnPlayPause();
  EXPECT_TRUE(m_transport.IsPlaying());
  EXPECT_FALSE(m_transport.IsPaused());
  EXPECT_TRUE(m_transport.Thread().HasLiveRun());
  ASSERT_TRUE(PumpUntil([&] { return m_steps > 5; }));

  m_transport.OnPlayPause();
  EXPECT_FALSE(m_transport.IsPlaying());
  EXPECT_TRUE(m_transport.IsPaused());
  EXPECT_FALSE(m_transport.Thread().HasLiveRun());
  const int frozen = m_steps;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(m_steps, frozen) << "no step after the pause";

  m_port.position = 20 * 4;
  m_transport.OnPlayPause();
  EXPECT_TRUE(m_transport.IsPlaying());
  EXPECT_EQ(m_state.currentFrame.load() >= 20, true) << "play resumes from the position shown";

  m_transport.OnStop();
  EXPECT_FALSE(m_transport.IsPlaying());
  EXPECT_FALSE(m_transport.IsPaused());
  EXPECT_EQ(m_port.position.load(), 0);
  EXPECT_EQ(m_overlaps.load(), 0);
}

TEST_F(TransportTest, StopWhileStoppedStillResetsTheSceneAndPlayBeforeTheStartStopsFirst) {
  m_transport.OnStop();
  EXPECT_EQ(m_port.resets.load(), 1);
  EXPECT_EQ(m_port.position.load(), 0);

  m_port.start = 10 * 4;
  m_port.position = 2 * 4;
  m_transport.OnPlayPause();
  EXPECT_EQ(m_port.resets.load(), 2) << "stopped first";
  EXPECT_EQ(m_port.sceneBuildsAtStart.load(), 1) << "then played from the start";
  EXPECT_TRUE(m_transport.IsPlaying());
}

TEST_F(TransportTest, AtTheEndLoopGoesOnFromTheStartAndNoLoopStopsThere) {
  m_transport.SetLoop(true);
  m_transport.OnPlayPause();
  ASSERT_TRUE(PumpUntil([&] { return m_port.sceneBuildsAtStart >= 3; })) << "looped twice without help";
  EXPECT_TRUE(m_transport.IsPlaying());
  EXPECT_EQ(m_overlaps.load(), 0);

  m_transport.SetLoop(false);
  m_transport.OnStop();
  m_transport.OnPlayPause();
  ASSERT_TRUE(PumpUntil([&] { return !m_transport.IsPlaying(); }));
  EXPECT_FALSE(m_transport.IsPaused());
  EXPECT_EQ(m_port.position.load(), 0);
}

TEST_F(TransportTest, TheEndWaitsUntilTheMusicHasPlayedOutToTheProjectsEnd) {
  m_port.start = 2 * 4;
  m_port.musicLeft = 30;
  m_transport.OnPlayPause();
  EXPECT_EQ(m_port.musicEnd.load(), 2 * 4 + 40 * 4) << "the music ends with the project";
  ASSERT_TRUE(PumpUntil([&] { return !m_transport.IsPlaying(); }));
  EXPECT_LE(m_port.musicLeftAtStop.load(), 0) << "stopped only once the music had played out";
  EXPECT_EQ(m_steps.load(), 40);

  // A music that never says it has played out holds the end a second at most.
  m_port.musicLeft = -1;
  m_transport.OnPlayPause();
  EXPECT_TRUE(PumpUntil([&] { return !m_transport.IsPlaying(); }));
}

TEST_F(TransportTest, AReportArrivingAfterAPauseOrStopLeavesThePositionAlone) {
  m_port.length = 1000 * 4;
  m_transport.OnPlayPause();
  ASSERT_TRUE(PumpUntil([&] { return m_steps > 2; }));
  m_transport.OnPlayPause();
  const int paused = m_port.position;
  m_transport.Handler().ReportProgress(paused + 40);
  EXPECT_EQ(m_port.position.load(), paused) << "a paused run's late report";

  m_transport.OnPlayPause();
  m_transport.OnStop();
  m_transport.Handler().ReportProgress(400);
  EXPECT_EQ(m_port.position.load(), 0) << "a stopped run's late report";
}

// The reports go to the windows' thread, as the program routes them; while
// the scene build replays faces and lips they wait all the same, and come
// again once it is done.
TEST_F(TransportTest, APlayingRunReportsNoPositionWhileTheSceneReplaysFacesAndLips) {
  std::atomic<bool> replaying{true};
  m_transport.SetSceneReplayQuery([&] { return replaying.load(); });
  m_port.length = 100000 * 4;
  m_transport.OnPlayPause();
  ASSERT_TRUE(PumpUntil([&] { return m_steps > 2; }));
  const int before = m_port.position;
  ASSERT_TRUE(PumpUntil([&] { return m_steps > 60; }));
  EXPECT_EQ(m_port.position.load(), before) << "a report came during the replay";
  replaying = false;
  EXPECT_TRUE(PumpUntil([&] { return m_port.position.load() > before; })) << "no report after the replay";
}

TEST_F(TransportTest, QuickPlayPauseCyclesNeverLeaveTwoRunsStepping) {
  m_port.length = 100000 * 4;
  for (int k = 0; k < 1000; ++k) {
    m_transport.OnPlayPause();
    m_transport.OnPlayPause();
    m_windows->Pump();
  }
  m_transport.OnPlayPause();
  EXPECT_TRUE(m_transport.IsPlaying());
  m_transport.StopPlaybackAndWait([this] { m_windows->Pump(); });
  EXPECT_EQ(m_overlaps.load(), 0);
  EXPECT_EQ(m_transport.Thread().ThreadCount(), 0) << "every run joined";
}

}  // namespace
}  // namespace korvel::timeline

namespace korvel::timeline {
namespace {

// To start, to end and a seek: a playing preview pauses, moves and plays on
// (to end with loop off stops instead); a still one only moves; to end while
// still and already there changes nothing but shows the end on the timeline.
TEST_F(TransportTest, ToStartToEndAndSeekMoveAndPlayOnOnlyWhenPlaying) {
  m_port.start = 5 * 4;
  m_port.length = 1000 * 4;
  const int end = m_port.start + m_port.length;

  m_port.position = 100 * 4;
  m_transport.OnPlayPause();
  m_transport.OnSeek(300 * 4);
  EXPECT_TRUE(m_transport.IsPlaying()) << "a seek while playing plays on";
  EXPECT_GE(m_state.currentFrame.load(), 300);
  m_transport.OnToStart();
  EXPECT_TRUE(m_transport.IsPlaying());
  EXPECT_LT(m_state.currentFrame.load(), 300) << "from the start";

  m_transport.OnToEnd();
  EXPECT_FALSE(m_transport.IsPlaying()) << "loop off: stopped";
  EXPECT_FALSE(m_transport.IsPaused());
  EXPECT_EQ(m_port.position.load(), end);

  const int resets = m_port.resets, builds = m_port.sceneBuilds;
  m_port.shownOnTimeline = -1;
  m_transport.OnToEnd();
  EXPECT_EQ(m_port.resets.load(), resets) << "already at the end: no stop";
  EXPECT_EQ(m_port.sceneBuilds.load(), builds) << "already at the end: no scene build";
  EXPECT_EQ(m_port.shownOnTimeline, end) << "the line is brought into the timeline's view";
  m_transport.OnSeek(40 * 4);
  EXPECT_FALSE(m_transport.IsPlaying()) << "a seek while still only moves";
  EXPECT_EQ(m_port.position.load(), 40 * 4);
  m_transport.OnToStart();
  EXPECT_FALSE(m_transport.IsPlaying());
  EXPECT_EQ(m_port.position.load(), m_port.start);

  m_transport.SetLoop(true);
  m_transport.OnPlayPause();
  const int startsBefore = m_port.sceneBuildsAtStart;
  m_transport.OnToEnd();
  EXPECT_TRUE(m_transport.IsPlaying()) << "loop on: plays on from the end";
  ASSERT_TRUE(PumpUntil([&] { return m_port.sceneBuildsAtStart > startsBefore; })) << "and loops to the start";
  EXPECT_TRUE(m_transport.IsPlaying());
  EXPECT_EQ(m_overlaps.load(), 0);
}

TEST_F(TransportTest, TheLoopButtonReachesARunningRun) {
  m_port.length = 1000 * 4;
  m_transport.OnPlayPause();
  m_transport.SetLoop(true);
  EXPECT_EQ(m_state.loop.load(), 1);
  m_transport.SetLoop(false);
  EXPECT_EQ(m_state.loop.load(), 0);
}

// The movie output button stops a running playback and holds live preview
// on, with the pending track changes built, while the movie dialog is open;
// the option the user chose comes back afterwards.
TEST_F(TransportTest, MovieOutputStopsPlaybackAndHoldsLivePreviewOnWhileItsDialogIsOpen) {
  m_port.length = 1000 * 4;
  for (const bool optionOn : {false, true}) {
    SCOPED_TRACE(optionOn ? "live preview on" : "live preview off");
    m_port.previewOption = optionOn;
    m_port.trackBuilds = 0;
    m_transport.OnPlayPause();
    ASSERT_TRUE(m_transport.IsPlaying());
    m_port.pendingTracks = true;
    const bool wasOff = m_transport.BeginMovieOutput();
    EXPECT_FALSE(m_transport.IsPlaying());
    EXPECT_FALSE(m_transport.Thread().HasLiveRun());
    EXPECT_EQ(wasOff, !optionOn);
    EXPECT_TRUE(m_port.previewOption) << "on for the dialog";
    EXPECT_EQ(m_port.trackBuilds, optionOn ? 0 : 1) << "an option that was on kept the tracks built";
    m_transport.EndMovieOutput(wasOff);
    EXPECT_EQ(m_port.previewOption, optionOn);
    m_port.pendingTracks = false;
  }
}

}  // namespace
}  // namespace korvel::timeline
