// The progress dialog's polling without its window: a scripted capture moves
// the bar, completes, fails at once without a capture, and a capture that
// stops making progress fails after the stall limit.
#include "korvel/tabs/project/vocal_load_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel::tabs {
namespace {

// One scripted answer of the capture: its result and the progress it reports.
struct Answer {
  HRESULT result;
  int32_t progress;
};

struct ScriptedCapture {
  std::vector<Answer> answers;
  size_t next = 0;
  uint32_t now = 0;
  uint8_t handedOver[3] = {1, 2, 3};

  CapturePoll Poll() {
    return [this](uint8_t** points, int32_t* length, uint32_t perSecond, int32_t* progress) {
      EXPECT_EQ(perSecond, 100u);
      const Answer a = answers[std::min(next++, answers.size() - 1)];
      *progress = a.progress;
      if (a.result >= 0) {
        *points = handedOver;
        *length = 3;
      }
      return a.result;
    };
  }
  ProgressClock Clock() {
    return [this] { return now; };
  }
};

TEST(VocalLoadProgress, TheBarFollowsTheCaptureUntilItHandsOverThePoints) {
  ScriptedCapture capture{{{E_FAIL, 0}, {E_FAIL, 40}, {E_FAIL, 99}, {S_OK, 100}}};
  VocalLoadProgress progress(capture.Poll(), capture.Clock());
  uint8_t* points = nullptr;
  int32_t length = 0;
  progress.SetWork(&points, &length);
  std::vector<int> bars;
  while (progress.Result() == kVocalLoadRunning) {
    progress.Poll();
    bars.push_back(progress.Progress());
  }
  EXPECT_EQ(bars, (std::vector<int>{0, 40, 99, 100}));
  EXPECT_EQ(progress.Result(), kVocalLoadDone);
  EXPECT_EQ(points, capture.handedOver);
  EXPECT_EQ(length, 3);
  // Once ended, polling no longer reaches the capture.
  progress.Poll();
  EXPECT_EQ(capture.next, 4u);
}

TEST(VocalLoadProgress, ACaptureThatCannotRunOrHasNowhereToGoFailsAtOnce) {
  ScriptedCapture noGraph{{{E_FAIL, -1}}};
  VocalLoadProgress failed(noGraph.Poll(), noGraph.Clock());
  uint8_t* points = nullptr;
  int32_t length = 0;
  failed.SetWork(&points, &length);
  failed.Poll();
  EXPECT_EQ(failed.Result(), kVocalLoadFailed);

  ScriptedCapture running{{{E_FAIL, 10}}};
  VocalLoadProgress nowhere(running.Poll(), running.Clock());
  nowhere.Poll();
  EXPECT_EQ(nowhere.Result(), kVocalLoadFailed);
  EXPECT_EQ(running.next, 0u);
}

TEST(VocalLoadProgress, OnlyACaptureStuckForTheWholeStallLimitFails) {
  ScriptedCapture capture{{{E_FAIL, 5}, {E_FAIL, 5}, {E_FAIL, 6}, {E_FAIL, 6}, {E_FAIL, 6}}};
  VocalLoadProgress progress(capture.Poll(), capture.Clock());
  uint8_t* points = nullptr;
  int32_t length = 0;
  progress.SetWork(&points, &length);
  capture.now = 1000;
  progress.Poll();  // 5 at 1 s
  capture.now = 1000 + kVocalLoadStallMs - 1;
  progress.Poll();  // still 5, just short of the limit
  EXPECT_EQ(progress.Result(), kVocalLoadRunning);
  progress.Poll();  // 6: progress again, the stall starts over
  capture.now += kVocalLoadStallMs - 1;
  progress.Poll();
  EXPECT_EQ(progress.Result(), kVocalLoadRunning);
  capture.now += 1;
  progress.Poll();
  EXPECT_EQ(progress.Result(), kVocalLoadFailed);
}

}  // namespace
}  // namespace korvel::tabs
