// The preview's picture requests: the first frame finishes the device's start
// once, with one picture even while live preview is off; a stop request is
// carried out once, even by a stop that draws a frame; a new position pauses a running preview and rebuilds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korvel/timeline/playback/preview_frame_requests.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {
namespace {

// Actions append to one log in call order, while state is kept in plain fields. Setting the stop
// request or the preview option leaves no log entry, so the tests check those two through the
// fields.
class RecordingFramePort : public PreviewFramePort {
 public:
  std::vector<std::string> calls;
  bool device = false, startSucceeds = true, stop = false, playing = false, previewOption = true;

  CCritSec* PreviewDeviceLock() override { return &lock; }
  bool HasDevice() override { return device; }
  bool StartDevice() override {
    calls.push_back("start device");
    // A failed start leaves device false, so HasDevice still answers no when the next frame asks.
    device = startSucceeds;
    return startSucceeds;
  }
  // The option is read at the moment of the tick. The log therefore shows a switch that lasts for
  // one tick only, which the field no longer shows afterwards.
  void RunEngineTick() override { calls.push_back(previewOption ? "tick" : "tick with preview off"); }
  bool IsStopRequested() override { return stop; }
  void SetStopRequest(bool on) override { stop = on; }
  void ClickStopButton() override {
    calls.push_back("stop button");
    // The hook runs after its own entry is logged, so a frame drawn by the stop appears behind
    // "stop button". It is empty by default, and calling an empty std::function would throw.
    if (onStop) onStop();
  }
  bool IsPlaying() override { return playing; }
  // The button acts as a toggle: pressed while playing is true, it pauses.
  void ClickPlayButton() override { calls.push_back("play button"), playing = false; }
  void FocusRuler() override { calls.push_back("focus ruler"); }
  bool IsPreviewOptionOn() override { return previewOption; }
  void SetPreviewOption(bool on) override { previewOption = on; }
  // Only character 1 is reported as absent, which lets the position test show that an unused
  // character is skipped.
  bool IsCharacterInUse(int c) override { return c != 1; }
  void ApplyCharacterPosition(int c) override { calls.push_back("apply position " + std::to_string(c)); }
  void ReleaseAllTextEntries() override { calls.push_back("release texts"); }

  CCritSec lock{"PreviewDeviceLock", os::kLockRankPreviewDevice};
  std::function<void()> onStop;
};

using Calls = std::vector<std::string>;

TEST(PreviewFrameRequests, TheFirstFrameStartsTheDeviceOnceAndCarriesOutItsStopRequest) {
  RecordingFramePort port;
  PreviewFrameRequests requests(port, nullptr);
  requests.RenderPreviewFrame();
  requests.RenderPreviewFrame();
  EXPECT_TRUE(requests.IsDeviceCreated());
  // The test has not set stop yet, so this stop press comes from the first start itself. The
  // second frame adds only the last tick.
  EXPECT_EQ(port.calls, (Calls{"start device", "tick", "stop button", "tick"}));
  EXPECT_FALSE(port.stop);

  port.stop = true;
  port.calls.clear();
  requests.RenderPreviewFrame();
  requests.RenderPreviewFrame();
  EXPECT_EQ(port.calls, (Calls{"tick", "stop button", "tick"})) << "a request is carried out once";

  // The stop draws the picture at the start: that frame presses no stop.
  port.stop = true;
  port.calls.clear();
  // The nested frame runs inside the button press. If the request were still set at that point, it
  // would press stop again and recurse without end.
  port.onStop = [&] { requests.RenderPreviewFrame(); };
  requests.RenderPreviewFrame();
  EXPECT_EQ(port.calls, (Calls{"tick", "stop button", "tick"}));
}

TEST(PreviewFrameRequests, WithLivePreviewOffTheFirstFrameStillShowsOnePicture) {
  RecordingFramePort port;
  port.device = true;  // made at the first idle pass already
  port.previewOption = false;
  PreviewFrameRequests requests(port, nullptr);
  requests.RenderPreviewFrame();
  // One call produces both ticks. The first lacks the suffix, so the option was on during it, and
  // it was off again before the second.
  EXPECT_EQ(port.calls, (Calls{"tick", "stop button", "tick with preview off"}));
  EXPECT_FALSE(port.previewOption) << "the option is switched off again";
}

TEST(PreviewFrameRequests, ADeviceThatCannotStartIsTriedAgainByTheNextFrame) {
  RecordingFramePort port;
  port.startSucceeds = false;
  PreviewFrameRequests requests(port, nullptr);
  requests.RenderPreviewFrame();
  EXPECT_FALSE(requests.IsDeviceCreated());
  port.startSucceeds = true;
  requests.RenderPreviewFrame();
  EXPECT_TRUE(requests.IsDeviceCreated());
  // The failed frame still ticks but presses no stop; that press waits until a start has
  // succeeded.
  EXPECT_EQ(port.calls, (Calls{"start device", "tick", "start device", "tick", "stop button"}));
}

TEST(PreviewFrameRequests, ANewPositionPausesARunningPreviewAfterPlacingTheCharacters) {
  RecordingFramePort port;
  port.playing = true;
  PreviewFrameRequests requests(port, nullptr);
  requests.PoseSceneAtCurrentPosition(40);
  EXPECT_EQ(port.calls,
            (Calls{"apply position 0", "apply position 2", "release texts", "play button", "focus ruler"}));
}

}  // namespace
}  // namespace korvel::timeline
