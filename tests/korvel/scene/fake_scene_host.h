/*
 * Stands in for the scene host so that scene logic can run without a window, a project or a media
 * player. Constructing it registers it as the current host and destroying it withdraws it, so a
 * test keeps it alive while it calls scene code. Tests set the public fields to choose the
 * answers. Requests that change the music path, the waveform or the playback are appended to one
 * list in the order they arrive, while messages to the preview player go to a list of their own.
 */
#pragma once
// A scene host for the tests: it records what the scene logic asks of it and
// answers from fields the test sets.
#include <string>
#include <vector>

#include "korvel/scene/scene_host.h"

namespace korvel::testing {

class FakeSceneHost : public SceneHost {
 public:
  FakeSceneHost() { SetSceneHost(this); }
  // Clears the registration instead of restoring an earlier host, so the lifetimes of two fakes
  // must not overlap.
  ~FakeSceneHost() override { SetSceneHost(nullptr); }

  int32_t CurrentPosition() override { return position; }
  void SendToPreviewPlayer(uint32_t message) override { sentMessages.push_back(message); }
  bool IsPreviewFocused() override { return previewFocused; }
  bool IsCharacterInUse(int character) override {
    return character >= 0 && character < 3 && inUse[character];
  }
  // The pointer leads into the test's own vector, so resizing or reassigning userFaces afterwards
  // invalidates it.
  uint8_t* UserFaceEntry(int index) override {
    return index >= 0 && index < static_cast<int>(userFaces.size()) ? userFaces[index].data() : nullptr;
  }
  std::string BgmPath() override { return bgmPath; }
  void SetBgmPath(const std::string& path) override {
    calls.push_back("set path " + path);
    bgmPath = path;
  }
  void ClearBgmPath() override {
    calls.push_back("clear path");
    bgmPath.clear();
  }
  int32_t OpenBgm() override {
    calls.push_back("open " + bgmPath);
    // A failed open drops the path without a "clear path" entry. The call is logged before that,
    // so the entry still names the path that was tried.
    if (openResult != 0) bgmPath.clear();
    return openResult;
  }
  bool IsBgmFileOpen() override { return bgmFileOpen; }
  double Tempo() override { return tempo; }
  WaveformView VoiceWaveform() override { return {voice.data(), voice.size()}; }
  WaveformView BgmWaveform() override { return {bgmWave.data(), bgmWave.size()}; }
  void FreeBgmWaveform() override {
    calls.push_back("free waveform");
    bgmWave.clear();
  }
  void SetBgmWaveform(std::vector<uint8_t> points) override {
    calls.push_back("set waveform");
    bgmWave = std::move(points);
  }
  int32_t RunMedia() override { return Record("run"); }
  int32_t PauseMedia() override { return Record("pause"); }
  // std::to_string writes six decimals, so a seek to 1.5 is logged as "seek 1.500000".
  int32_t SeekMedia(double seconds) override { return Record("seek " + std::to_string(seconds)); }
  double MediaDuration() override { return duration; }
  int32_t StartWaveformCapture(double start, double stop) override {
    calls.push_back("capture");
    return captureResult;
  }
  std::string WaveformCaptureRefusal() override { return captureRefusal; }
  bool RunWaveformCaptureDialog(const char* caption, std::vector<uint8_t>* points) override {
    calls.push_back(std::string("dialog ") + caption);
    // A dialog that is not confirmed leaves the caller's points as they were.
    if (dialogOk) *points = capturedPoints;
    return dialogOk;
  }

  int32_t position = 0;
  bool previewFocused = false;
  bool inUse[3] = {};
  std::vector<std::vector<uint8_t>> userFaces;
  std::string bgmPath;
  int32_t openResult = 0;
  bool bgmFileOpen = false;
  double tempo = 120.0;
  std::vector<uint8_t> voice, bgmWave;
  double duration = 0.0;
  int32_t captureResult = 0;
  std::string captureRefusal;
  bool dialogOk = true;
  std::vector<uint8_t> capturedPoints;

  std::vector<uint32_t> sentMessages;
  std::vector<std::string> calls;

 private:
  int32_t Record(const std::string& call) {
    calls.push_back(call);
    return 0;
  }
};

}  // namespace korvel::testing
