/*
 * Answers the movie code with no project, device or real clock behind it. Queries read public
 * fields, which a test may change between calls. Recorded actions go through Call, which appends
 * one text, arguments included, to calls, and Count looks such texts up again. Rendered frames,
 * playback steps and run positions go to counters and a list of their own, so calls does not show
 * where they fell among the other actions.
 */
#pragma once
// A movie dialog and run host for tests: it answers from fields the test sets
// and records every call that changes something, in order. Its clock moves
// only when a test (or a sleep) moves it.
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "korvel/movie/movie_run_host.h"

namespace movietest {

class RecordingDialogHost : public korvel::movie::MovieRunHost {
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
  // With samples left empty this refuses any sample count, so a test has to list the ones it wants
  // offered.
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

  // [SECTION] The run
  int64_t NowSeconds() override { return nowMs / 1000; }
  int64_t NowMilliseconds() override { return nowMs; }
  // Returns at once: the wait exists only as an advance of nowMs, so a later time query sees it as
  // passed.
  void SleepMilliseconds(int64_t ms) override {
    nowMs += ms;
    Call("Sleep " + std::to_string(ms));
  }
  void ReleaseStageScreenTextures() override { Call("ReleaseStageScreenTextures"); }
  bool HasActiveMovie() override { return moviesActive; }
  void SeekMoviesToTime(double s) override { Call("SeekMoviesToTime " + Number(s)); }
  int32_t PrepareMovieDevice(const korvel::movie::MovieRenderSettings&, int32_t w, int32_t h) override {
    Call("PrepareMovieDevice " + std::to_string(w) + "x" + std::to_string(h));
    return deviceResult;
  }
  void ReleaseDebugFontIfShown() override {}
  void SetPlaybackFrameRate(double f) override { Call("SetPlaybackFrameRate " + Number(f)); }
  void ClickPreviewPlay() override { Call("ClickPreviewPlay"); }
  // The count goes up before the callback, so onRender sees the current frame included. The check
  // is needed because calling an empty std::function throws.
  void RenderPreviewFrame() override {
    ++rendered;
    if (onRender) onRender();
  }
  void RenderUnseenFrame() override { ++unseen; }
  void SetCurrentPosition(int32_t ticks) override { Call("SetCurrentPosition " + std::to_string(ticks)); }
  void PlaceCharactersAtStart() override { Call("PlaceCharactersAtStart"); }
  // With stepMs at 1000, twelve steps move the clock 12 seconds; at the default 0 playback takes
  // no time at all.
  void StepPlayback() override {
    ++steps;
    nowMs += stepMs;
  }
  void ShowRunPosition(int32_t ticks) override { positions.push_back(ticks); }
  std::vector<korvel::movie::SoundClip> CollectMusicClips(int32_t, int32_t) override { return music; }
  std::vector<korvel::movie::SoundClip> CollectSoundEffectClips() override { return effects; }

  // Matches the whole text, arguments included: "SetProjectFps 30" does not count a recorded
  // "SetProjectFps 3", and the bare method name finds neither.
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

  int32_t fps = 30;
  // The dialog tests set lengthTicks to 1200 for 10 s, so 120 ticks make a second and the default
  // 240 is 2 s.
  int32_t startTicks = 0, lengthTicks = 240, bgmTicks = 0;
  std::string bgm;
  double rate = 1.0;
  // The LL makes the product 64-bit; 100 GiB does not fit in a 32-bit int.
  int64_t freeBytes = 100LL * 1024 * 1024 * 1024;
  std::set<int> samples;
  int32_t scale = 1;
  std::vector<std::string> calls;
  // The run's part.
  int64_t nowMs = 0;
  int64_t stepMs = 0;  // wall time a playback step takes
  bool moviesActive = false;
  int32_t deviceResult = 0;
  int rendered = 0, steps = 0, unseen = 0;
  std::function<void()> onRender;
  std::vector<int32_t> positions;
  std::vector<korvel::movie::SoundClip> music, effects;

 private:
  // %g drops trailing zeros and keeps six significant digits, so 1.0 is recorded as "1" and tests
  // match "SetPlaybackRate 1"; std::to_string would give "1.000000".
  static std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  void Call(const std::string& c) { calls.push_back(c); }
};

}  // namespace movietest
