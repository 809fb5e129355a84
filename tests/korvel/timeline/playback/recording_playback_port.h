/*
 * Action calls are formatted into one text line each and appended to a vector owned by the caller,
 * while the questions about music and faces add no line. The vector is held by reference, so it
 * must outlive the port, and a test can clear it between steps. Fixed decimal counts keep the
 * expected strings exact.
 */
#pragma once
// A PlaybackPort that writes its calls into the shared log of the scene and
// motion ports, so one trace shows a step's calls in order, and answers from
// a few settable fields: the project's music, its start and the faces.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "korvel/timeline/playback/playback_port.h"

namespace korvel::timeline {

class RecordingPlaybackPort : public PlaybackPort {
 public:
  explicit RecordingPlaybackPort(std::vector<std::string>& log) : m_log(log) {}

  bool hasBgm = true;
  int bgmStartTicks = 0;
  std::map<int, FaceParts> faces;

  void PlayBgm() override { Log("play bgm"); }
  void PauseBgm() override { Log("pause bgm"); }
  void SetMediaRate(double r) override { Log("media rate %.2f", r); }
  // This and IsProjectBgmOpen answer from the same field, so here project music is either present
  // and open or neither.
  bool HasProjectBgm() override { return hasBgm; }
  bool IsProjectBgmOpen() override { return hasBgm; }
  int BgmStartTicks() override { return bgmStartTicks; }
  void PlayCameraMotion() override { Log("camera play"); }
  void StartEffect(int n) override { Log("start effect %d", n); }
  void PlaySound(int slot) override { Log("play sound %d", slot); }
  void CaptureFadeOutPicture() override { Log("capture fade-out picture"); }
  void SetTransitionFlag(int32_t f) override { Log("transition flag %d", f); }
  // An unknown id returns false and leaves *out as it was. Using find keeps a lookup from adding
  // an empty face to the map.
  bool FindFace(int id, FaceParts* out) override {
    auto it = faces.find(id);
    if (it == faces.end()) return false;
    *out = it->second;
    return true;
  }
  void SetExpressionPair(int c, int p, int32_t from, int32_t to) override { Log("pair %d %d %d>%d", c, p, from, to); }
  void StartExpressionBlend(int c, double s) override { Log("face blend %d %.4f", c, s); }
  void SetFaceLookAtCamera(int c, bool on) override { Log("look at camera %d %d", c, on ? 1 : 0); }
  // The suffix appears only for a reversed blend: (1, 3, 0.25, 0.5f, true) logs "mouth 1 shape 3
  // 0.2500 size 0.50 reversed".
  void StartMouthBlend(int c, int shape, double s, float size, bool rev) override {
    Log("mouth %d shape %d %.4f size %.2f%s", c, shape, s, size, rev ? " reversed" : "");
  }
  void HidePicture(int n) override { Log("hide picture %d", n); }
  void StartMoviePlayer(int n) override { Log("start movie %d", n); }
  void StopMoviePlayer(int n) override { Log("stop movie %d", n); }
  void ReleaseTextEntry(int n) override { Log("release text %d", n); }

 private:
  // The argument types must match the format exactly, since snprintf converts nothing: int for %d,
  // double for %f. Lines beyond 255 characters are cut.
  template <typename... Args>
  void Log(const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    m_log.push_back(line);
  }
  std::vector<std::string>& m_log;
};

}  // namespace korvel::timeline
