#include "korvel/scene/bgm_control.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/engine_message.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_state.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"

namespace korvel {

namespace {

constexpr const char* kWaveformFailedText = "波形の取得に失敗しました。";
constexpr const char* kBgmSelectTitle = "BGM選択";
constexpr const char* kBgmLoadingCaption = "BGM読み込み中";
constexpr const char* kShorterThanABeatText = "音声の長さが1拍に足りません。";
constexpr double kSecondsPerMinute = 60.0;

// The message names the music and why its waveform could not be had.
int32_t WaveformFailed(SceneHost& host, const std::string& reasonUtf8) {
  const std::string text =
      os::FailureMessageText(kWaveformFailedText, reasonUtf8, os::ToFileSystemPath(host.BgmPath()).string());
  ShowEngineMessage(text.c_str(), kBgmSelectTitle, os::MB_OK | os::MB_ICONERROR);
  return 1;
}

}  // namespace

int32_t OpenProjectBgm(int32_t skipWaveform) {
  SceneHost& host = GetSceneHost();
  // The scene at a position, each play and each stop put the project's music
  // back in case a music event changed it: when the player holds it still,
  // it stays open where it stands, so a project opens its music once and not
  // once for every play.
  if (skipWaveform && IsBgmOpen() && host.IsBgmFileOpen()) return 1;
  // Nor do they try again a music file that the player could not read the
  // last time: the user was told then, and is not told at every scene build.
  // Choosing music (with its waveform) always opens it anew.
  if (skipWaveform && host.DidBgmFileFail()) {
    SetBgmOpen(0);
    return 0;
  }
  if (IsBgmOpen()) {
    // Clearing the path closes the player; the same path is then opened anew.
    const std::string path = host.BgmPath();
    host.ClearBgmPath();
    host.SetBgmPath(path);
  }
  if (host.OpenBgm() != 0) {
    SetBgmOpen(0);
    return 0;
  }
  if (!skipWaveform) ReadBgmWaveform();
  SetBgmOpen(1);
  return 1;
}

int32_t ReadBgmWaveform() {
  SceneHost& host = GetSceneHost();
  host.FreeBgmWaveform();
  if (host.StartWaveformCapture(0.0, 0.0) != 0) return WaveformFailed(host, host.WaveformCaptureRefusal());
  // The music must last at least one beat at the project's tempo.
  const double beats = host.Tempo() / kSecondsPerMinute * host.MediaDuration();
  if (!(std::trunc(beats) > 0.0)) return WaveformFailed(host, kShorterThanABeatText);
  std::vector<uint8_t> points;
  if (!host.RunWaveformCaptureDialog(kBgmLoadingCaption, &points)) return 1;
  host.SetBgmWaveform(std::move(points));
  return 0;
}

void CloseProjectBgm() {
  if (!IsBgmOpen()) return;
  GetSceneHost().ClearBgmPath();
  SetBgmOpen(0);
}

void PlayBgm() { GetSceneHost().RunMedia(); }

void PauseBgm() { GetSceneHost().PauseMedia(); }

void CueBgmAtStart() {
  SceneHost& host = GetSceneHost();
  host.PauseMedia();
  host.SeekMedia(0.0);
  host.RunMedia();
  host.PauseMedia();
}

void SeekBgm(double seconds) { GetSceneHost().SeekMedia(seconds); }

}  // namespace korvel
