#pragma once
// One audio file played through our mixer: FFmpeg decodes it into a ring
// buffer of the mixer, which a feeder thread of the player's own keeps full
// behind the play cursor. Position, seeking, a playback rate (the mixer
// resamples, so the pitch follows the speed), and volume and balance in
// hundredths of a decibel. The shared media player is one of these; a dialog
// that must play a file beside the project's music makes its own.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/sound/sound_result.h"

namespace media {
class AudioFileDecoder;
}
namespace snd {
class Buffer;
class Device;
}  // namespace snd

namespace korvel {

inline constexpr int kAudioStopped = 0;
inline constexpr int kAudioPaused = 1;
inline constexpr int kAudioRunning = 2;

class AudioFilePlayer {
 public:
  struct Options {
    // The mixer to play through (not owned); null opens one of the player's
    // own on the audio device.
    snd::Device* device = nullptr;
    // Counts the file's sample frames by decoding it once, so that the length
    // is what plays (containers' own lengths are estimates); off, the
    // container's length stands.
    bool exactLength = true;
    // No feeder thread: the caller refills with RunStreamPass (tests).
    bool manualFeed = false;
  };

  AudioFilePlayer();
  ~AudioFilePlayer();
  AudioFilePlayer(const AudioFilePlayer&) = delete;
  AudioFilePlayer& operator=(const AudioFilePlayer&) = delete;

  // Closes what is open and opens the file, stopped at 0. False, with the
  // player closed and why in *refusal (UTF-8, when given), when it cannot be
  // decoded, carries a picture stream (a video), has a rate the mixer cannot
  // play or no mixer can be had.
  bool Open(const std::filesystem::path& file, const Options& options, std::string* refusal = nullptr);
  // Stops and releases everything; false when nothing was open.
  bool Close();
  bool IsOpen() const;
  std::filesystem::path FileName() const;

  // As the shared player's functions: E_FAIL when closed.
  HRESULT Seek(double seconds);
  HRESULT SetRate(double rate);
  HRESULT Run();
  // Pauses with the volume muted around the pause (a muted player stays muted).
  HRESULT Pause();
  // Volume 0..100 (0 = silence, else (v - 100) x 50 hundredths of a decibel)
  // and balance 0..100 ((b - 50) x 200); -1 leaves a value as it is.
  HRESULT SetVolume(int32_t volume, int32_t balance);
  HRESULT GetMixerVolume(int32_t* volume, int32_t* balance) const;
  // kAudioStopped, kAudioPaused or kAudioRunning; stopped when closed.
  int State() const;
  // The file plays no further than seconds into it (0 or less: to its end),
  // stopping there to the sample, across seeks; a new file plays to its end.
  // E_FAIL when closed.
  HRESULT SetEndTime(double seconds);
  // True while the player runs and has sound left before the end time set.
  bool IsPlayingToEndTime() const;
  // Seconds at the play cursor, and the length in seconds and in 100-ns units.
  double Position() const;
  double Duration() const;
  int64_t Duration100ns() const;

  // One refill of the ring (manual feed).
  void RunStreamPass();
  // Stops the feeder thread and leaves the file open (a program ending
  // through exit() stops its threads while the mixer still exists).
  void StopFeeder();
  // Called with every state change, with the player's lock held: the
  // observer must not call the player.
  void SetStateObserver(std::function<void(int)> observer);

 private:
  void SetState(int state);
  uint32_t CursorFrame() const;
  uint32_t QueuedFrames() const;
  double PositionLocked() const;
  void FillRingLocked(bool force);
  void FeederLoop();
  void ReleaseLocked();
  HRESULT SetPositionLocked(int64_t position);
  HRESULT ApplyVolumeLocked(int32_t volume, int32_t balance);

  mutable std::mutex m_mutex;
  bool m_open = false;
  std::filesystem::path m_fileName;
  int64_t m_duration = 0;
  std::unique_ptr<media::AudioFileDecoder> m_decoder;
  std::unique_ptr<snd::Device> m_ownDevice;
  std::unique_ptr<snd::Buffer> m_ring;
  uint32_t m_ringFrames = 0;
  uint32_t m_frameBytes = 0;
  uint32_t m_sampleRate = 0;
  // Ring frame that the next decoded frame goes to, and the file's frame it is.
  uint32_t m_writeFrame = 0;
  int64_t m_writtenSource = 0;
  bool m_sourceEnded = false;
  // The file's frame at which it stops playing; 0: its end.
  int64_t m_endFrame = 0;
  int m_state = kAudioStopped;
  std::function<void(int)> m_observer;

  std::thread m_feeder;
  std::condition_variable m_wake;
  bool m_stopFeeder = false;
};

}  // namespace korvel
