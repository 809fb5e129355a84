#include "korvel/media/lip_sync_host.h"

#include "korvel/media/media_limits.h"
#include "korvel/media/waveform_capture.h"

namespace korvel {
namespace {

// Answers for a process without the editor's windows (tests, tools): the new
// project's settings, no rows, and a capture that is simply run to its end.
class HeadlessLipSyncHost final : public LipSyncHost {
 public:
  int FramesPerSecond() const override { return 30; }
  int TicksPerFrame() const override { return 4; }
  double Tempo() const override { return 120.0; }
  int BgmStartTicks() const override { return 0; }
  std::string VoicePath() const override { return {}; }
  void ClearVoicePath() override {}
  void DisableDiscardVoiceButton() override {}
  void RebuildVoiceLists() override {}
  void ClearVoiceLists() override {}
  void InsertVoiceSegmentsAsLipItems(VoiceSegmentTable*, int) override {}
  void RecordRowsStep(std::string_view, const int*, int) override {}
  // Blocks until the capture is over, and ignores the text it is given.
  bool RunCaptureProgress(std::string_view, uint8_t** points, int32_t* length) override {
    return RunWaveformCaptureToEnd(points, length);
  }
  void SetMorphBlendGain(double) override {}
  bool IsBgmOpen() const override { return false; }
  void ReopenBgm() override {}
};

HeadlessLipSyncHost g_headless;
LipSyncHost* g_host = &g_headless;

}  // namespace

// Waiting first lets a single poll collect the finished result; the progress value is required by
// the call but dropped. Any status other than S_OK gives false.
bool RunWaveformCaptureToEnd(uint8_t** points, int32_t* length) {
  WaitForWaveformCapture();
  int32_t progress = 0;
  return PollWaveformCapture(points, length, kVoicePointsPerSecond, &progress) == S_OK;
}

// The host is not owned: it must outlive its use here, or be replaced by passing null before it is
// destroyed.
void SetLipSyncHost(LipSyncHost* host) { g_host = host ? host : &g_headless; }
LipSyncHost& GetLipSyncHost() { return *g_host; }

}  // namespace korvel
