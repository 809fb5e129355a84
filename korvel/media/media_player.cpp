#include "korvel/media/media_player.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "korvel/media/media_graph_slots.h"
#include "korvel/media/media_limits.h"
#include "korvel/media/media_player_state.h"
#include "platform/media/audio_file_decoder.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "platform/sound/device.h"
#include "platform/sound/sound_limits.h"

namespace {

constexpr int kStateStopped = 0;
constexpr int kStatePaused = 1;
constexpr int kStateRunning = 2;
constexpr double kUnitsPerSecond = 10000000.0;  // positions count 100 ns

// The player's ring in the mixer is refilled behind the play cursor; the
// stop mark at the last decoded frame makes the mixer stop (not play stale
// sound) should the feeder ever fall behind.
struct MediaPlayerState {
  std::mutex mutex;
  bool open = false;
  std::filesystem::path fileName;
  int64_t duration = 0;
  void* ownerWindow = nullptr;
  std::unique_ptr<media::AudioFileDecoder> decoder;
  std::unique_ptr<snd::Device> ownDevice;
  std::unique_ptr<snd::Buffer> ring;
  uint32_t ringFrames = 0;
  uint32_t frameBytes = 0;
  uint32_t sampleRate = 0;
  // Ring frame that the next decoded frame goes to, and the file's frame it is.
  uint32_t writeFrame = 0;
  int64_t writtenSource = 0;
  bool sourceEnded = false;
  int state = kStateStopped;

  std::thread feeder;
  std::condition_variable wake;
  bool stopFeeder = false;
};

// The sample frames the file delivers from start to end, counted by decoding
// it once: the container's own length is an estimate that chained, damaged or
// cut files contradict. 0 when the file cannot be decoded again.
int64_t CountDecodedFrames(const std::filesystem::path& fileName, int channels) {
  std::unique_ptr<media::AudioFileDecoder> d = media::AudioFileDecoder::Open(fileName);
  if (!d || !d->SetOutput(media::PcmFormat::kS16, channels)) return 0;
  std::vector<uint8_t> scratch(d->OutputFrameBytes() * korvel::kMediaLengthScanFrames);
  int64_t frames = 0;
  while (size_t got = d->Read(scratch.data(), korvel::kMediaLengthScanFrames)) frames += int64_t(got);
  return frames;
}

MediaPlayerState g_player;
snd::Device* g_outputDevice = nullptr;
bool g_manualMode = false;
std::function<void(int)> g_stateObserver;

void SetState(MediaPlayerState& p, int state) {
  p.state = state;
  if (g_stateObserver) g_stateObserver(state);
}

uint32_t CursorFrame(const MediaPlayerState& p) {
  uint32_t play = 0;
  p.ring->GetCurrentPosition(&play, nullptr);
  return play / p.frameBytes;
}

// Decoded frames between the play cursor and the write position.
uint32_t QueuedFrames(const MediaPlayerState& p) {
  return (p.writeFrame + p.ringFrames - CursorFrame(p)) % p.ringFrames;
}

// Decodes into the ring behind the cursor, up to one frame short of it, and
// moves the stop mark to the new end. Starts the ring again when it ran dry
// while the player runs.
void FillRingLocked(MediaPlayerState& p, bool force) {
  if (!p.ring || !p.decoder) return;
  uint32_t queued = QueuedFrames(p);
  uint32_t room = p.ringFrames - 1 - queued;
  if (!p.sourceEnded && room > 0 && (force || room >= p.ringFrames / korvel::kMediaRefillFraction)) {
    void* r1 = nullptr;
    void* r2 = nullptr;
    uint32_t s1 = 0, s2 = 0;
    if (p.ring->Lock(p.writeFrame * p.frameBytes, room * p.frameBytes, false, &r1, &s1, &r2, &s2) ==
        snd::Status::kOk) {
      size_t got1 = p.decoder->Read(r1, s1 / p.frameBytes);
      size_t got2 = (got1 == s1 / p.frameBytes && r2) ? p.decoder->Read(r2, s2 / p.frameBytes) : 0;
      p.ring->Unlock(r1, uint32_t(got1) * p.frameBytes, r2, uint32_t(got2) * p.frameBytes);
      uint32_t got = uint32_t(got1 + got2);
      if (got < room) p.sourceEnded = true;
      p.writeFrame = (p.writeFrame + got) % p.ringFrames;
      p.writtenSource += got;
      p.ring->SetStopMark(p.writeFrame * p.frameBytes);
    }
  }
  if (p.state == kStateRunning && QueuedFrames(p) > 0) {
    uint32_t status = 0;
    p.ring->GetStatus(&status);
    if (!(status & snd::kStatusPlaying)) p.ring->Play(true);
  }
}

void FeederLoop() {
  MediaPlayerState& p = g_player;
  std::unique_lock<std::mutex> lock(p.mutex);
  while (!p.stopFeeder) {
    FillRingLocked(p, false);
    p.wake.wait_for(lock, std::chrono::milliseconds(korvel::kMediaFeedIntervalMs), [&] { return p.stopFeeder; });
  }
}

// Releases everything the player holds; the feeder must be stopped already.
void ReleaseLocked(MediaPlayerState& p) {
  if (p.ring) p.ring->Stop();
  p.ring.reset();
  p.decoder.reset();
  p.ownDevice.reset();
  p.open = false;
  p.fileName.clear();
  p.duration = 0;
  p.writeFrame = 0;
  p.writtenSource = 0;
  p.sourceEnded = false;
  p.state = kStateStopped;
}

void StopFeeder(MediaPlayerState& p) {
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.stopFeeder = true;
  }
  p.wake.notify_all();
  if (p.feeder.joinable()) p.feeder.join();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.stopFeeder = false;
}

// A program can end through exit() with a file open (its display connection
// lost); the feeder and the waveform capture are stopped first then, while the
// output device that holds the ring still exists.
void StopThreadsAtExit() {
  StopFeeder(g_player);
  korvel::TearDownWaveformCapture();
}

HRESULT OpenFailed(void* owner, HRESULT code) {
  os::ShowMessageBox(os::Utf8ToCp932("オーディオファイルの読み込みに失敗しました。"),
                     os::Utf8ToCp932("オーディオファイル"), os::MB_OK | os::MB_ICONERROR);
  (void)owner;
  {
    std::lock_guard<std::mutex> lock(g_player.mutex);
    ReleaseLocked(g_player);
  }
  ReleaseMediaGraphObjects();
  return code;
}

// Moves the decoder and the ring to a position in 100-ns units.
HRESULT SetPositionLocked(MediaPlayerState& p, int64_t position) {
  position = std::min(position, p.duration);
  int64_t frame = int64_t(double(position) * p.sampleRate / kUnitsPerSecond);
  p.ring->Stop();
  if (!p.decoder->SeekToFrame(frame)) {
    if (p.state == kStateRunning) FillRingLocked(p, true);
    return E_FAIL;
  }
  p.ring->SetCurrentPosition(0);
  p.writeFrame = 0;
  p.writtenSource = frame;
  p.sourceEnded = false;
  FillRingLocked(p, true);
  return S_OK;
}

HRESULT ApplyVolumeLocked(MediaPlayerState& p, int32_t volume, int32_t balance) {
  if (volume < -1 || volume > 100 || balance < -1 || balance > 100) return E_FAIL;
  if (volume != -1) p.ring->SetVolume(volume == 0 ? snd::kVolumeMin : (volume - 100) * 50);
  if (balance != -1) p.ring->SetPan((balance - 50) * 200);
  return S_OK;
}

}  // namespace

HRESULT LoadAudioFile(void* ownerWindow, const char* pathCp932) {
  CloseMedia();
  // The player takes the shared media slots (from the movie output, too).
  CreateMediaGraph(korvel::MediaGraphOwner::kMediaPlayer);
  MediaPlayerState& p = g_player;
  std::filesystem::path fileName = os::ToFileSystemPath(pathCp932 ? pathCp932 : "");
  std::unique_ptr<media::AudioFileDecoder> decoder =
      fileName.empty() ? nullptr : media::AudioFileDecoder::Open(fileName);
  // A file with a picture stream is a video; the player is for sound only.
  if (!decoder || decoder->Info().hasVideo) return OpenFailed(ownerWindow, E_FAIL);

  std::unique_ptr<snd::Device> ownDevice;
  snd::Device* device = g_outputDevice;
  if (!device) {
    ownDevice = snd::Device::Open(snd::Device::Output::kAudioDevice);
    device = ownDevice.get();
  }
  if (!device) return OpenFailed(ownerWindow, E_FAIL);
  const media::AudioFileInfo& info = decoder->Info();
  snd::BufferDesc desc;
  desc.flags = snd::kCapsCtrlVolume | snd::kCapsCtrlPan | snd::kCapsCtrlFrequency | snd::kCapsGetCurrentPosition2;
  desc.format = snd::MakePcmFormat(uint16_t(decoder->OutputChannels()), uint32_t(info.sampleRate), 16);
  desc.bytes = uint32_t(std::min<uint64_t>(uint64_t(info.sampleRate) * korvel::kMediaRingSeconds, snd::kMaxBufferBytes /
                                                                                         desc.format.blockAlign)) *
               desc.format.blockAlign;
  std::unique_ptr<snd::Buffer> ring;
  if (device->CreateBuffer(desc, &ring) != snd::Status::kOk) return OpenFailed(ownerWindow, E_FAIL);
  // The length the timeline takes is what plays.
  const int64_t frames = CountDecodedFrames(fileName, decoder->OutputChannels());

  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.fileName = fileName;
    p.ownerWindow = ownerWindow;
    p.duration = frames > 0 ? int64_t(double(frames) * kUnitsPerSecond / info.sampleRate)
                            : int64_t(info.durationSeconds * kUnitsPerSecond);
    p.sampleRate = uint32_t(info.sampleRate);
    p.frameBytes = desc.format.blockAlign;
    p.ringFrames = desc.bytes / desc.format.blockAlign;
    p.decoder = std::move(decoder);
    p.ownDevice = std::move(ownDevice);
    p.ring = std::move(ring);
    p.writeFrame = 0;
    p.writtenSource = 0;
    p.sourceEnded = false;
    p.state = kStateStopped;
    FillRingLocked(p, true);
    p.open = true;
    if (!g_manualMode) {
      static const bool stopsAtExit = std::atexit(StopThreadsAtExit) == 0;
      (void)stopsAtExit;
      p.feeder = std::thread(FeederLoop);
    }
  }
  return S_OK;
}

HRESULT CloseMedia() {
  MediaPlayerState& p = g_player;
  StopFeeder(p);
  korvel::TearDownWaveformCapture();
  bool wasOpen = false;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    wasOpen = p.open;
    if (p.state != kStateStopped) SetState(p, kStateStopped);
    ReleaseLocked(p);
  }
  // The slots are released only by their holder: a movie output that holds
  // them keeps its job.
  if (korvel::SharedMediaGraphSlots().owner == korvel::MediaGraphOwner::kMediaPlayer) ReleaseMediaGraphObjects();
  return wasOpen ? S_OK : E_FAIL;
}

HRESULT SeekMedia(double seconds) {
  MediaPlayerState& p = g_player;
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!p.open) return E_FAIL;
  if (!(seconds >= 0.0)) return E_INVALIDARG;
  int64_t position = int64_t(std::min(seconds * kUnitsPerSecond, 9.0e18));
  if (p.state != kStateRunning) return SetPositionLocked(p, position);
  p.ring->Stop();
  SetState(p, kStatePaused);
  HRESULT hr = SetPositionLocked(p, position);
  SetState(p, kStateRunning);
  FillRingLocked(p, false);
  return hr;
}

HRESULT SetMediaRate(double rate) {
  MediaPlayerState& p = g_player;
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!p.open) return E_FAIL;
  double hz = rate * p.sampleRate;
  if (!(rate > 0.0) || hz < snd::kMinFrequency || hz > snd::kMaxFrequency) return E_INVALIDARG;
  return p.ring->SetFrequency(uint32_t(std::lround(hz))) == snd::Status::kOk ? S_OK : E_FAIL;
}

HRESULT RunMedia() {
  MediaPlayerState& p = g_player;
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!p.open) return E_FAIL;
  SetState(p, kStateRunning);
  FillRingLocked(p, false);
  return S_OK;
}

HRESULT PauseMedia() {
  MediaPlayerState& p = g_player;
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!p.open) return E_FAIL;
  int32_t volume = 0;
  p.ring->GetVolume(&volume);
  // Back to a level as SetMediaVolume takes it; a muted player gives -100,
  // which is refused, so it stays muted.
  int32_t level = 100 - (volume / -50);
  ApplyVolumeLocked(p, 0, -1);
  p.ring->Stop();
  SetState(p, kStatePaused);
  ApplyVolumeLocked(p, level, -1);
  return S_OK;
}

double GetMediaDuration() {
  std::lock_guard<std::mutex> lock(g_player.mutex);
  return g_player.open ? double(g_player.duration) / kUnitsPerSecond : 0.0;
}

HRESULT SetMediaVolume(int32_t volume, int32_t balance) {
  std::lock_guard<std::mutex> lock(g_player.mutex);
  if (!g_player.open) return E_FAIL;
  return ApplyVolumeLocked(g_player, volume, balance);
}

int GetMediaState() {
  std::lock_guard<std::mutex> lock(g_player.mutex);
  return g_player.open ? g_player.state : kStateStopped;
}

double GetMediaPosition() {
  MediaPlayerState& p = g_player;
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!p.open) return 0.0;
  return double(p.writtenSource - QueuedFrames(p)) / p.sampleRate;
}

namespace korvel {

void SetMediaOutputDevice(snd::Device* device) { g_outputDevice = device; }

void SetMediaManualModeForTesting(bool on) { g_manualMode = on; }

void RunMediaStreamPass() {
  std::lock_guard<std::mutex> lock(g_player.mutex);
  if (g_player.open) FillRingLocked(g_player, false);
}

HRESULT GetMediaVolumeForTesting(int32_t* volume, int32_t* balance) {
  std::lock_guard<std::mutex> lock(g_player.mutex);
  if (!g_player.open) return E_FAIL;
  g_player.ring->GetVolume(volume);
  g_player.ring->GetPan(balance);
  return S_OK;
}

void SetMediaStateObserverForTesting(std::function<void(int)> observer) { g_stateObserver = std::move(observer); }

bool IsMediaOpen() {
  std::lock_guard<std::mutex> lock(g_player.mutex);
  return g_player.open;
}

std::filesystem::path MediaFileName() {
  std::lock_guard<std::mutex> lock(g_player.mutex);
  return g_player.fileName;
}

int64_t MediaDuration100ns() {
  std::lock_guard<std::mutex> lock(g_player.mutex);
  return g_player.duration;
}

}  // namespace korvel
