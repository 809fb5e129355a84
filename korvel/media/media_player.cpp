#include "korvel/media/media_player.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "korvel/media/audio_file_player.h"
#include "korvel/media/media_graph_slots.h"
#include "korvel/media/media_player_state.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"

namespace {

korvel::AudioFilePlayer g_player;
snd::Device* g_outputDevice = nullptr;
// The open file's ring lives in g_outputDevice (not in a mixer of its own).
bool g_openedOnOutput = false;
bool g_manualMode = false;
uint64_t g_openCount = 0;
// The file the last open failed on and why; empty once a file opened.
std::filesystem::path g_failedFile;
std::string g_failedReason;

// A program can end through exit() with a file open (its display connection
// lost); the feeder and the waveform capture are stopped first then, while the
// output device that holds the ring still exists.
void StopThreadsAtExit() {
  g_player.StopFeeder();
  korvel::TearDownWaveformCapture();
}

// The message names the file (when there is one) and why it cannot be played.
HRESULT OpenFailed(HRESULT code, const std::filesystem::path& file, const std::string& reason) {
  constexpr const char* kText = "オーディオファイルの読み込みに失敗しました。";
  os::ShowMessageBoxUtf8(file.empty() ? std::string(kText) : os::FailureMessageText(kText, reason, file.string()),
                         "オーディオファイル", os::MB_OK | os::MB_ICONERROR);
  g_player.Close();
  ReleaseMediaGraphObjects();
  return code;
}

}  // namespace

HRESULT LoadAudioFile(void* ownerWindow, const char* pathCp932) {
  (void)ownerWindow;
  CloseMedia();
  // The player takes the shared media slots (from the movie output, too).
  CreateMediaGraph(korvel::MediaGraphOwner::kMediaPlayer);
  korvel::AudioFilePlayer::Options options;
  options.device = g_outputDevice;
  options.manualFeed = g_manualMode;
  const std::filesystem::path file = os::ToFileSystemPath(pathCp932 ? pathCp932 : "");
  std::string reason;
  if (!g_player.Open(file, options, &reason)) {
    g_failedFile = file;
    g_failedReason = reason;
    return OpenFailed(E_FAIL, file, reason);
  }
  g_failedFile.clear();
  g_failedReason.clear();
  ++g_openCount;
  g_openedOnOutput = g_outputDevice != nullptr;
  if (!g_manualMode) {
    static const bool stopsAtExit = std::atexit(StopThreadsAtExit) == 0;
    (void)stopsAtExit;
  }
  return S_OK;
}

bool IsMediaOpenOn(const char* pathCp932) {
  return pathCp932 && *pathCp932 && g_player.IsOpen() && g_player.FileName() == os::ToFileSystemPath(pathCp932);
}

bool DidMediaFailOn(const char* pathCp932) {
  return pathCp932 && *pathCp932 && !g_failedFile.empty() && g_failedFile == os::ToFileSystemPath(pathCp932);
}

std::string MediaFailureReason() { return g_failedReason; }

HRESULT CloseMedia() {
  g_player.StopFeeder();
  korvel::TearDownWaveformCapture();
  const bool wasOpen = g_player.Close();
  // The slots are released only by their holder: a movie output that holds
  // them keeps its job.
  if (korvel::SharedMediaGraphSlots().owner == korvel::MediaGraphOwner::kMediaPlayer) ReleaseMediaGraphObjects();
  return wasOpen ? S_OK : E_FAIL;
}

HRESULT SeekMedia(double seconds) { return g_player.Seek(seconds); }

HRESULT SetMediaRate(double rate) { return g_player.SetRate(rate); }

HRESULT RunMedia() { return g_player.Run(); }

HRESULT PauseMedia() { return g_player.Pause(); }

double GetMediaDuration() { return g_player.Duration(); }

HRESULT SetMediaEndTime(double seconds) { return g_player.SetEndTime(seconds); }

bool IsMediaPlayingToEndTime() { return g_player.IsPlayingToEndTime(); }

HRESULT SetMediaVolume(int32_t volume, int32_t balance) { return g_player.SetVolume(volume, balance); }

int GetMediaState() { return g_player.State(); }

double GetMediaPosition() { return g_player.Position(); }

namespace korvel {

uint64_t GetMediaOpenCountForTesting() { return g_openCount; }

void SetMediaOutputDevice(snd::Device* device) {
  if (device == g_outputDevice) return;
  // A file whose ring lives in the mixer being withdrawn is closed before
  // that mixer can go; a file on a mixer of its own plays on.
  if (g_openedOnOutput && g_player.IsOpen()) CloseMedia();
  g_openedOnOutput = false;
  g_outputDevice = device;
}

snd::Device* MediaOutputDevice() { return g_outputDevice; }

void SetMediaManualModeForTesting(bool on) { g_manualMode = on; }

void RunMediaStreamPass() { g_player.RunStreamPass(); }

HRESULT GetMediaVolumeForTesting(int32_t* volume, int32_t* balance) { return g_player.GetMixerVolume(volume, balance); }

void SetMediaStateObserverForTesting(std::function<void(int)> observer) {
  g_player.SetStateObserver(std::move(observer));
}

bool IsMediaOpen() { return g_player.IsOpen(); }

std::filesystem::path MediaFileName() { return g_player.FileName(); }

int64_t MediaDuration100ns() { return g_player.Duration100ns(); }

}  // namespace korvel
