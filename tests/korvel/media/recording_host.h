/*
 * Answers the lip-sync code's questions from fields the test sets, and keeps what that code asks
 * for in other fields the test can check. Constructing the host installs it as the global lip-sync
 * host and destroying it uninstalls it, so the code under test finds it without being handed it.
 * Segments are copied at the time of the call, and captions are turned from CP932 into UTF-8 so
 * tests can compare them with plain literals.
 */
#pragma once
// A lip-sync host for tests: settings the test chooses, and a record of what
// the lip-sync logic asked of the lip rows, the history and the scene.
#include <functional>
#include <string>
#include <vector>

#include "korvel/media/lip_sync_host.h"
#include "korvel/media/voice_segments.h"
#include "platform/os/cp932.h"

namespace lipsynctest {

struct Insert {
  int character;
  std::vector<VoiceSegment> segments;
};

class RecordingHost : public korvel::LipSyncHost {
 public:
  RecordingHost() { korvel::SetLipSyncHost(this); }
  // This clears the global host whichever one is installed, so a test that nests hosts must
  // install the outer one again.
  ~RecordingHost() override { korvel::SetLipSyncHost(nullptr); }

  int FramesPerSecond() const override { return fps; }
  // The division is in whole numbers: 30 frames per second give 4 ticks. fps must not be 0.
  int TicksPerFrame() const override { return 120 / fps; }
  double Tempo() const override { return tempo; }
  int BgmStartTicks() const override { return bgmStartTicks; }
  std::string VoicePath() const override { return voicePath; }
  void ClearVoicePath() override { voicePath.clear(); }
  void DisableDiscardVoiceButton() override { discardDisabled = true; }
  void RebuildVoiceLists() override {
    ++rebuilds;
    // The table is read through the global getter, so it must already hold the new segments when
    // the rebuild is requested.
    const VoiceSegmentTable* t = GetVoiceSegmentTable();
    rebuiltFrom.assign(t->segments, t->segments + t->count);
  }
  void ClearVoiceLists() override { ++clears; }
  void InsertVoiceSegmentsAsLipItems(VoiceSegmentTable* table, int character) override {
    inserts.push_back({character, std::vector<VoiceSegment>(table->segments, table->segments + table->count)});
  }
  void RecordRowsStep(std::string_view caption, const int* keys, int count) override {
    steps.push_back(os::Cp932ToUtf8(caption));
    // Captions pile up over the steps, but only the keys of the latest step are kept.
    stepKeys.assign(keys, keys + count);
  }
  bool RunCaptureProgress(std::string_view caption, uint8_t** points, int32_t* length) override {
    progressCaptions.push_back(os::Cp932ToUtf8(caption));
    // With no callback set, the capture counts as cancelled.
    return progressResult ? progressResult(points, length) : false;
  }
  void SetMorphBlendGain(double g) override { gain = g; }
  bool IsBgmOpen() const override { return bgmOpen; }
  void ReopenBgm() override { ++bgmReopens; }

  int fps = 30;
  double tempo = 120.0;
  int bgmStartTicks = 0;
  std::string voicePath;
  bool bgmOpen = false;
  std::function<bool(uint8_t**, int32_t*)> progressResult;

  bool discardDisabled = false;
  int rebuilds = 0;
  int clears = 0;
  int bgmReopens = 0;
  // Differs from the gains the tests expect, so a gain that was never set cannot pass for one.
  double gain = -1.0;
  std::vector<VoiceSegment> rebuiltFrom;
  std::vector<Insert> inserts;
  std::vector<std::string> steps;
  std::vector<int> stepKeys;
  std::vector<std::string> progressCaptions;
};

}  // namespace lipsynctest
