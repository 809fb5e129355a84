#pragma once
// A movie dialog host for tests: it answers from fields the test sets and
// records every call that changes something, in order.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "korvel/movie/movie_dialog_host.h"

namespace movietest {

class RecordingDialogHost : public korvel::movie::MovieDialogHost {
 public:
  int32_t ProjectFps() override { return fps; }
  void SetProjectFps(int32_t f) override {
    fps = f;
    Call("SetProjectFps " + std::to_string(f));
  }
  int32_t ProjectStartTicks() override { return startTicks; }
  int32_t ProjectLengthTicks() override { return lengthTicks; }
  int32_t BgmStartTicks() override { return bgmTicks; }
  std::string BgmPath() override { return bgm; }
  double PlaybackRate() override { return rate; }
  void SetPlaybackRate(double r) override {
    rate = r;
    Call("SetPlaybackRate " + Number(r));
  }
  void SetMovieOutputActive(int32_t a) override { Call("SetMovieOutputActive " + std::to_string(a)); }
  void ClickPreviewStop() override { Call("ClickPreviewStop"); }
  void BuildPlayTracks() override { Call("BuildPlayTracks"); }
  int64_t FreeBytes(const std::filesystem::path&) override { return freeBytes; }
  bool MultiSampleSupported(int s) override { return samples.count(s) != 0; }
  void CloseMedia() override { Call("CloseMedia"); }
  int32_t AntiAliasScale() override { return scale; }
  void ApplyAntiAliasKind(int32_t kind) override { Call("ApplyAntiAliasKind " + std::to_string(kind)); }
  void ReleaseAllTextEntries() override { Call("ReleaseAllTextEntries"); }
  void ClearCharacterBufferSkip() override { Call("ClearCharacterBufferSkip"); }
  void RestorePreviewDevice(int32_t s) override { Call("RestorePreviewDevice " + std::to_string(s)); }
  void RestoreDebugFont() override { Call("RestoreDebugFont"); }
  void RestorePhysicsSetting() override { Call("RestorePhysicsSetting"); }
  void SetWeatherFrameRate(double f) override { Call("SetWeatherFrameRate " + Number(f)); }
  void PrepareStageScreenTexture() override { Call("PrepareStageScreenTexture"); }
  void SetFixedTimeStep(double s) override { Call("SetFixedTimeStep " + Number(s)); }
  void LoadBgm(const std::string& p) override { Call("LoadBgm " + p); }

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

  int32_t fps = 30;
  int32_t startTicks = 0, lengthTicks = 240, bgmTicks = 0;
  std::string bgm;
  double rate = 1.0;
  int64_t freeBytes = 100LL * 1024 * 1024 * 1024;
  std::set<int> samples;
  int32_t scale = 1;
  std::vector<std::string> calls;

 private:
  static std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  void Call(const std::string& c) { calls.push_back(c); }
};

}  // namespace movietest
