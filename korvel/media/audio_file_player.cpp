#include "korvel/media/audio_file_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "korvel/media/media_limits.h"
#include "korvel/media/sound_file_trouble.h"
#include "platform/media/audio_file_decoder.h"
#include "platform/media/media_limits.h"
#include "platform/sound/device.h"
#include "platform/sound/sound_limits.h"

namespace korvel {
namespace {

constexpr double kUnitsPerSecond = 10000000.0;  // positions count 100 ns

// Every rate the decoder takes, the mixer plays up to its highest.
static_assert(uint32_t(media::kMinAudioSampleRate) >= snd::kMinFrequency);

}  // namespace

AudioFilePlayer::AudioFilePlayer() = default;

AudioFilePlayer::~AudioFilePlayer() { Close(); }

void AudioFilePlayer::SetState(int state) {
  m_state = state;
  if (m_observer) m_observer(state);
}

uint32_t AudioFilePlayer::CursorFrame() const {
  uint32_t play = 0;
  m_ring->GetCurrentPosition(&play, nullptr);
  return play / m_frameBytes;
}

// Decoded frames between the play cursor and the write position.
uint32_t AudioFilePlayer::QueuedFrames() const { return (m_writeFrame + m_ringFrames - CursorFrame()) % m_ringFrames; }

// Decodes into the ring behind the cursor, up to one frame short of it, and
// moves the stop mark to the new end, so that the mixer stops (rather than
// play stale sound) should the feeder ever fall behind. Starts the ring again
// when it ran dry while the player runs.
void AudioFilePlayer::FillRingLocked(bool force) {
  if (!m_ring || !m_decoder) return;
  const uint32_t queued = QueuedFrames();
  uint32_t room = m_ringFrames - 1 - queued;
  // An end time lets no frame past it into the ring: the ring's stop mark then
  // stops the sound there. The last stretch before it is read however short.
  bool last = false;
  if (m_endFrame > 0) {
    const int64_t left = std::max<int64_t>(m_endFrame - m_writtenSource, 0);
    if (left == 0) m_sourceEnded = true;
    last = left <= int64_t(room);
    room = uint32_t(std::min<int64_t>(room, left));
  }
  if (!m_sourceEnded && room > 0 && (force || last || room >= m_ringFrames / kMediaRefillFraction)) {
    void* r1 = nullptr;
    void* r2 = nullptr;
    uint32_t s1 = 0, s2 = 0;
    if (m_ring->Lock(m_writeFrame * m_frameBytes, room * m_frameBytes, false, &r1, &s1, &r2, &s2) ==
        snd::Status::kOk) {
      const size_t got1 = m_decoder->Read(r1, s1 / m_frameBytes);
      const size_t got2 = (got1 == s1 / m_frameBytes && r2) ? m_decoder->Read(r2, s2 / m_frameBytes) : 0;
      m_ring->Unlock(r1, uint32_t(got1) * m_frameBytes, r2, uint32_t(got2) * m_frameBytes);
      const uint32_t got = uint32_t(got1 + got2);
      if (got < room) m_sourceEnded = true;
      m_writeFrame = (m_writeFrame + got) % m_ringFrames;
      m_writtenSource += got;
      if (m_endFrame > 0 && m_writtenSource >= m_endFrame) m_sourceEnded = true;
      m_ring->SetStopMark(m_writeFrame * m_frameBytes);
    }
  }
  if (m_state == kAudioRunning && QueuedFrames() > 0) {
    uint32_t status = 0;
    m_ring->GetStatus(&status);
    if (!(status & snd::kStatusPlaying)) m_ring->Play(true);
  }
}

void AudioFilePlayer::FeederLoop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopFeeder) {
    FillRingLocked(false);
    m_wake.wait_for(lock, std::chrono::milliseconds(kMediaFeedIntervalMs), [&] { return m_stopFeeder; });
  }
}

// Releases everything the player holds; the feeder must be stopped already.
void AudioFilePlayer::ReleaseLocked() {
  if (m_ring) m_ring->Stop();
  m_ring.reset();
  m_decoder.reset();
  m_ownDevice.reset();
  m_open = false;
  m_fileName.clear();
  m_duration = 0;
  m_writeFrame = 0;
  m_writtenSource = 0;
  m_sourceEnded = false;
  m_endFrame = 0;
  m_state = kAudioStopped;
}

void AudioFilePlayer::StopFeeder() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopFeeder = true;
  }
  m_wake.notify_all();
  if (m_feeder.joinable()) m_feeder.join();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stopFeeder = false;
}

bool AudioFilePlayer::Open(const std::filesystem::path& file, const Options& options, std::string* refusal) {
  Close();
  auto refuse = [refusal](std::string why) {
    if (refusal) *refusal = std::move(why);
    return false;
  };
  if (file.empty()) return refuse({});
  media::AudioOpenError error;
  std::unique_ptr<media::AudioFileDecoder> decoder = media::AudioFileDecoder::Open(file, &error);
  if (!decoder) return refuse(SoundFileTroubleText(file, error));
  const media::AudioFileInfo& info = decoder->Info();
  // A file with a picture stream is a video; the player is for sound only.
  if (info.hasVideo) return refuse(kMsgSoundHasPictures);
  if (uint32_t(info.sampleRate) > snd::kMaxFrequency)
    return refuse(SoundRateTooHighText(info.sampleRate, int(snd::kMaxFrequency)));

  std::unique_ptr<snd::Device> ownDevice;
  snd::Device* device = options.device;
  if (!device) {
    ownDevice = snd::Device::Open(snd::Device::Output::kAudioDevice);
    device = ownDevice.get();
  }
  if (!device) return refuse(kMsgNoSoundOutput);
  snd::BufferDesc desc;
  desc.flags = snd::kCapsCtrlVolume | snd::kCapsCtrlPan | snd::kCapsCtrlFrequency | snd::kCapsGetCurrentPosition2;
  desc.format = snd::MakePcmFormat(uint16_t(decoder->OutputChannels()), uint32_t(info.sampleRate), 16);
  desc.bytes = uint32_t(std::min<uint64_t>(uint64_t(info.sampleRate) * kMediaRingSeconds,
                                           snd::kMaxBufferBytes / desc.format.blockAlign)) *
               desc.format.blockAlign;
  std::unique_ptr<snd::Buffer> ring;
  if (device->CreateBuffer(desc, &ring) != snd::Status::kOk) return refuse(kMsgSoundNotPlayable);
  const int64_t frames = options.exactLength ? media::CountDecodedAudioFrames(file) : 0;

  std::lock_guard<std::mutex> lock(m_mutex);
  m_fileName = file;
  m_duration = frames > 0 ? int64_t(double(frames) * kUnitsPerSecond / info.sampleRate)
                          : int64_t(info.durationSeconds * kUnitsPerSecond);
  m_sampleRate = uint32_t(info.sampleRate);
  m_frameBytes = desc.format.blockAlign;
  m_ringFrames = desc.bytes / desc.format.blockAlign;
  m_decoder = std::move(decoder);
  m_ownDevice = std::move(ownDevice);
  m_ring = std::move(ring);
  m_writeFrame = 0;
  m_writtenSource = 0;
  m_sourceEnded = false;
  m_endFrame = 0;
  m_state = kAudioStopped;
  FillRingLocked(true);
  // A file that opens as sound but decodes to none (a frame header before
  // noise) is no sound file: refused, as a file that does not open.
  if (m_writtenSource == 0) {
    ReleaseLocked();
    return refuse(kMsgSoundDecodesToNothing);
  }
  m_open = true;
  if (!options.manualFeed) m_feeder = std::thread([this] { FeederLoop(); });
  return true;
}

bool AudioFilePlayer::Close() {
  StopFeeder();
  std::lock_guard<std::mutex> lock(m_mutex);
  const bool wasOpen = m_open;
  if (m_state != kAudioStopped) SetState(kAudioStopped);
  ReleaseLocked();
  return wasOpen;
}

bool AudioFilePlayer::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_open;
}

std::filesystem::path AudioFilePlayer::FileName() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fileName;
}

// Moves the decoder and the ring to a position in 100-ns units.
HRESULT AudioFilePlayer::SetPositionLocked(int64_t position) {
  position = std::min(position, m_duration);
  const int64_t frame = int64_t(double(position) * m_sampleRate / kUnitsPerSecond);
  m_ring->Stop();
  if (!m_decoder->SeekToFrame(frame)) {
    if (m_state == kAudioRunning) FillRingLocked(true);
    return E_FAIL;
  }
  m_ring->SetCurrentPosition(0);
  m_writeFrame = 0;
  m_writtenSource = frame;
  m_sourceEnded = false;
  FillRingLocked(true);
  return S_OK;
}

HRESULT AudioFilePlayer::ApplyVolumeLocked(int32_t volume, int32_t balance) {
  if (volume < -1 || volume > 100 || balance < -1 || balance > 100) return E_FAIL;
  if (volume != -1) m_ring->SetVolume(volume == 0 ? snd::kVolumeMin : (volume - 100) * 50);
  if (balance != -1) m_ring->SetPan((balance - 50) * 200);
  return S_OK;
}

HRESULT AudioFilePlayer::Seek(double seconds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return E_FAIL;
  if (!(seconds >= 0.0)) return E_INVALIDARG;
  const int64_t position = int64_t(std::min(seconds * kUnitsPerSecond, 9.0e18));
  if (m_state != kAudioRunning) return SetPositionLocked(position);
  m_ring->Stop();
  SetState(kAudioPaused);
  const HRESULT hr = SetPositionLocked(position);
  SetState(kAudioRunning);
  FillRingLocked(false);
  return hr;
}

HRESULT AudioFilePlayer::SetRate(double rate) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return E_FAIL;
  const double hz = rate * m_sampleRate;
  if (!(rate > 0.0) || hz < snd::kMinFrequency || hz > snd::kMaxFrequency) return E_INVALIDARG;
  return m_ring->SetFrequency(uint32_t(std::lround(hz))) == snd::Status::kOk ? S_OK : E_FAIL;
}

HRESULT AudioFilePlayer::Run() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return E_FAIL;
  SetState(kAudioRunning);
  FillRingLocked(false);
  return S_OK;
}

HRESULT AudioFilePlayer::Pause() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return E_FAIL;
  int32_t volume = 0;
  m_ring->GetVolume(&volume);
  // Back to a level as SetVolume takes it; a muted player gives -100, which
  // is refused, so it stays muted.
  const int32_t level = 100 - (volume / -50);
  ApplyVolumeLocked(0, -1);
  m_ring->Stop();
  SetState(kAudioPaused);
  ApplyVolumeLocked(level, -1);
  return S_OK;
}

HRESULT AudioFilePlayer::SetVolume(int32_t volume, int32_t balance) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return E_FAIL;
  return ApplyVolumeLocked(volume, balance);
}

HRESULT AudioFilePlayer::GetMixerVolume(int32_t* volume, int32_t* balance) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return E_FAIL;
  m_ring->GetVolume(volume);
  m_ring->GetPan(balance);
  return S_OK;
}

int AudioFilePlayer::State() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_open ? m_state : kAudioStopped;
}

HRESULT AudioFilePlayer::SetEndTime(double seconds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return E_FAIL;
  const int64_t frame = seconds > 0.0 ? int64_t(std::llround(std::min(seconds, 1.0e9) * m_sampleRate)) : 0;
  if (frame == m_endFrame) return S_OK;
  const bool sooner = frame > 0 && (m_endFrame == 0 || frame < m_endFrame);
  m_endFrame = frame;
  // The ring may hold sound past a sooner end already: it is read again from
  // where the cursor stands. A later end (or none) reads on from what is there.
  if (sooner && m_writtenSource > frame) return SetPositionLocked(int64_t(PositionLocked() * kUnitsPerSecond));
  if (!sooner) m_sourceEnded = false;
  FillRingLocked(true);
  return S_OK;
}

bool AudioFilePlayer::IsPlayingToEndTime() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open || m_endFrame <= 0 || m_state != kAudioRunning) return false;
  const uint32_t queued = QueuedFrames();
  // A file that ends before the end time has nothing left once the ring is dry.
  return m_writtenSource - queued < m_endFrame && !(m_sourceEnded && queued == 0);
}

double AudioFilePlayer::PositionLocked() const { return double(m_writtenSource - QueuedFrames()) / m_sampleRate; }

double AudioFilePlayer::Position() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return 0.0;
  return PositionLocked();
}

double AudioFilePlayer::Duration() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_open ? double(m_duration) / kUnitsPerSecond : 0.0;
}

int64_t AudioFilePlayer::Duration100ns() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_duration;
}

void AudioFilePlayer::RunStreamPass() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_open) FillRingLocked(false);
}

void AudioFilePlayer::SetStateObserver(std::function<void(int)> observer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_observer = std::move(observer);
}

}  // namespace korvel
