// What the scene logic needs from its neighbours above it: the timeline
// (current position, the preview player window, focus), the project data
// (characters in use, user faces, tempo, the music path), the waveforms of
// the voice and the music, the shared media player, the progress dialog of
// the waveform capture.
//
// The dance editor installs its implementation once at start-up; until then a
// host that does nothing answers (no position, no characters in use, nothing
// open). Tests install their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

// An 8-bit amplitude envelope, 100 points per second, 128 = silence. Borrowed:
// the owner keeps the points alive until it replaces them.
struct WaveformView {
  const uint8_t* points = nullptr;
  size_t count = 0;
};

// Message to the preview player window: the playback mode changed.
inline constexpr uint32_t kPreviewPlayerModeMessage = 0x800F;

class SceneHost {
 public:
  virtual ~SceneHost() = default;

  // [SECTION] Timeline
  // The timeline's current position in ticks of 1/120 s.
  virtual int32_t CurrentPosition() { return 0; }
  // Sends a message to the preview player window.
  virtual void SendToPreviewPlayer(uint32_t message) {}
  // True when the keyboard focus is on the preview's view control.
  virtual bool IsPreviewFocused() { return false; }

  // [SECTION] Project data
  // Character slot 0..2 holds a character of the project.
  virtual bool IsCharacterInUse(int character) { return false; }
  // The 48 bytes of user-face entry 0..127 (the layout of ExpressionSlot), or
  // null when the project has no such entry.
  virtual uint8_t* UserFaceEntry(int index) { return nullptr; }
  // The project's music path (CP932) and its setter; clearing it closes the
  // media player.
  virtual std::string BgmPath() { return {}; }
  virtual void SetBgmPath(const std::string& pathCp932) {}
  virtual void ClearBgmPath() {}
  // Opens the project's music in the media player: 0 also for an empty path;
  // a failure code (the path then cleared) when the file cannot be opened.
  virtual int32_t OpenBgm() { return 0; }
  // Whether the media player holds the project's music file now.
  virtual bool IsBgmFileOpen() { return false; }
  // True when the player's last open failed on the music file.
  virtual bool DidBgmFileFail() { return false; }
  // The project's tempo in beats per minute.
  virtual double Tempo() { return 120.0; }

  // [SECTION] Waveforms
  // The voice waveform of lip-sync, empty when none is loaded.
  virtual WaveformView VoiceWaveform() { return {}; }
  // The music's waveform in the timeline's waveform strip, empty when none.
  virtual WaveformView BgmWaveform() { return {}; }
  // Frees the strip's waveform, and gives it a new one.
  virtual void FreeBgmWaveform() {}
  virtual void SetBgmWaveform(std::vector<uint8_t> points) {}

  // [SECTION] Shared media player (results: 0 success, a failure code else)
  virtual int32_t RunMedia() { return -1; }
  virtual int32_t PauseMedia() { return -1; }
  virtual int32_t SeekMedia(double seconds) { return -1; }
  // Length of the open file in seconds (0 when nothing is open).
  virtual double MediaDuration() { return 0.0; }
  // Starts decoding the open file into waveform points (stop 0 = whole file).
  virtual int32_t StartWaveformCapture(double startSeconds, double stopSeconds) { return -1; }
  // Why the last start was refused (UTF-8), for its message.
  virtual std::string WaveformCaptureRefusal() { return {}; }
  // Shows the capture's progress dialog with a caption (UTF-8) until the
  // capture ends; true when it ended with OK, with the points (100 per second).
  virtual bool RunWaveformCaptureDialog(const char* captionUtf8, std::vector<uint8_t>* points) {
    return false;
  }
};

// Installs the host (not owned); null puts the do-nothing host back.
void SetSceneHost(SceneHost* host);
SceneHost& GetSceneHost();

}  // namespace korvel
