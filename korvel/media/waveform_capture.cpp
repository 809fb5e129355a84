#include "korvel/media/waveform_capture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "korvel/media/media_limits.h"
#include "korvel/media/media_player_state.h"
#include "korvel/media/sound_file_trouble.h"
#include "korvel/media/waveform_points.h"
#include "platform/media/audio_file_decoder.h"

namespace {

constexpr double kUnitsPerSecond = 10000000.0;
// Sample frames decoded per step of the capture thread.
constexpr size_t kCaptureChunkFrames = 8192;

// The decoded sound and the thread that fills it. The poll reads the sound
// only after the thread has ended, so the two share nothing but the atomics.
struct CaptureBuffer {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  // PCM as decoded: unsigned 8-bit or signed 16-bit little-endian, interleaved.
  std::vector<uint8_t> data;
  // 1 when no capture is alive (one completed or was torn down).
  int closed = 0;
  double start = 0.0;
  double stop = 0.0;

  std::unique_ptr<media::AudioFileDecoder> decoder;
  std::thread worker;
  bool alive = false;
  std::atomic<int64_t> position{0};  // 100-ns units decoded so far
  std::atomic<bool> finished{false};
  std::atomic<bool> cancel{false};
};

CaptureBuffer g_capture;
// Why the last start was refused (UTF-8); empty after one that started.
std::string g_refusal;

constexpr char kMsgNothingOpen[] = "音声ファイルが開かれていません。";

// Why a sound of this format cannot be captured; empty when it can.
std::string FormatRefusal(const media::AudioFileInfo& info) {
  if (info.channels > korvel::kCaptureMaxChannels)
    return std::to_string(info.channels) + " チャンネルの音声の波形は取得できません（" +
           std::to_string(korvel::kCaptureMaxChannels) + " チャンネルまで）。";
  if (info.sampleRate < korvel::kCaptureMinRate || info.sampleRate > korvel::kCaptureMaxRate)
    return "サンプリング周波数 " + std::to_string(info.sampleRate) + " Hz の音声の波形は取得できません（" +
           std::to_string(korvel::kCaptureMinRate) + "～" + std::to_string(korvel::kCaptureMaxRate) + " Hz）。";
  if (info.bitsPerSample < korvel::kCaptureMinBits || info.bitsPerSample > korvel::kCaptureMaxBits)
    return std::to_string(info.bitsPerSample) + " ビットの音声の波形は取得できません（" +
           std::to_string(korvel::kCaptureMinBits) + "～" + std::to_string(korvel::kCaptureMaxBits) + " ビット）。";
  return {};
}

void CaptureLoop(CaptureBuffer* c) {
  media::AudioFileDecoder& d = *c->decoder;
  const size_t frameBytes = d.OutputFrameBytes();
  const int64_t stopFrames = int64_t(std::ceil(c->stop * c->sampleRate));
  // Grows geometrically; reserved up front for the expected length.
  c->data.reserve(size_t(std::min<uint64_t>(uint64_t(std::max<int64_t>(stopFrames, 0)) * frameBytes,
                                            korvel::kMaxCaptureBytes)));
  int64_t frames = 0;
  while (!c->cancel.load(std::memory_order_relaxed) && frames < stopFrames) {
    size_t want = size_t(std::min<int64_t>(int64_t(kCaptureChunkFrames), stopFrames - frames));
    if (c->data.size() + want * frameBytes > korvel::kMaxCaptureBytes) break;
    size_t base = c->data.size();
    c->data.resize(base + want * frameBytes);
    size_t got = d.Read(c->data.data() + base, want);
    c->data.resize(base + got * frameBytes);
    frames += int64_t(got);
    c->position.store(int64_t(double(frames) * kUnitsPerSecond / c->sampleRate), std::memory_order_relaxed);
    if (got < want) break;
  }
  c->finished.store(true, std::memory_order_release);
}

void JoinWorker(CaptureBuffer& c) {
  c.cancel = true;
  if (c.worker.joinable()) c.worker.join();
  c.cancel = false;
}

// Ends the capture and frees its sound; a capture that was alive leaves
// closed at 1.
void TearDown(CaptureBuffer& c) {
  JoinWorker(c);
  c.decoder.reset();
  if (c.alive) c.closed = 1;
  c.alive = false;
  c.data.clear();
  c.data.shrink_to_fit();
  c.position = 0;
  c.finished = false;
}

}  // namespace

HRESULT StartWaveformCapture(double start, double stop) {
  (void)start;  // the capture always begins at the start of the file
  g_refusal = kMsgNothingOpen;
  if (!korvel::IsMediaOpen()) return E_FAIL;
  CaptureBuffer& c = g_capture;
  TearDown(c);

  const double duration = double(korvel::MediaDuration100ns()) / kUnitsPerSecond;
  c.stop = (stop == 0.0 || stop > duration || !(stop > 0.0)) ? duration : stop;
  c.start = 0.0;

  media::AudioOpenError error;
  std::unique_ptr<media::AudioFileDecoder> decoder = media::AudioFileDecoder::Open(korvel::MediaFileName(), &error);
  if (!decoder) {
    g_refusal = korvel::SoundFileTroubleText(korvel::MediaFileName(), error);
    return E_FAIL;
  }
  const media::AudioFileInfo& info = decoder->Info();
  g_refusal = FormatRefusal(info);
  if (!g_refusal.empty()) {
    c.closed = 1;
    return E_FAIL;
  }
  const bool eightBit = info.bitsPerSample == 8;
  if (!decoder->SetOutput(eightBit ? media::PcmFormat::kU8 : media::PcmFormat::kS16, info.channels)) return E_FAIL;
  c.channels = info.channels;
  c.sampleRate = info.sampleRate;
  c.bitsPerSample = eightBit ? 8 : 16;
  c.decoder = std::move(decoder);
  c.closed = 0;
  c.alive = true;
  c.worker = std::thread(CaptureLoop, &c);
  return S_OK;
}

HRESULT PollWaveformCapture(uint8_t** points, int32_t* length, uint32_t pointsPerSecond, int32_t* progress) {
  CaptureBuffer& c = g_capture;
  if (!korvel::IsMediaOpen()) {
    if (progress) *progress = -1;
    return E_FAIL;
  }
  if (c.closed == 1) {
    if (progress) *progress = 100;
    return S_OK;
  }
  if (!c.alive) return E_FAIL;

  int64_t p = c.position.load(std::memory_order_relaxed);
  const int64_t stopUnits = int64_t(c.stop * kUnitsPerSecond);
  // The end of the file counts as reaching the stop time.
  if (c.finished.load(std::memory_order_acquire)) p = std::max(p, stopUnits);
  const int64_t tenths = p / 1000000;
  const int64_t stopTenths = int64_t(c.stop * 10.0);
  if (tenths < stopTenths) {
    if (progress) *progress = int32_t(tenths * 100 / stopTenths);
    return E_FAIL;
  }

  // The thread ends before its sound is read.
  JoinWorker(c);
  uint32_t n = std::clamp<uint32_t>(pointsPerSecond, 1, uint32_t(c.sampleRate));
  const size_t step = korvel::WaveformStep(c.sampleRate, c.channels, n);
  const int64_t count = std::min<int64_t>(int64_t((c.stop - c.start) * n), korvel::kMaxWaveformPoints);

  if (points) {
    std::free(*points);
    *points = static_cast<uint8_t*>(std::calloc(size_t(std::max<int64_t>(count, 1)), 1));
    if (!*points) {
      if (length) *length = 0;
      if (progress) *progress = -1;
      TearDown(c);
      return E_FAIL;
    }
    // Points behind the end of the sound stay 0; the last point that the
    // sound ends inside averages only the samples present.
    korvel::ConvertToWaveformPoints(c.data.data(), c.data.size(), c.bitsPerSample, step, *points, count);
  }
  if (length) *length = int32_t(count);
  if (progress) *progress = 100;
  TearDown(c);
  c.closed = 1;
  return S_OK;
}

namespace korvel {

std::string WaveformCaptureRefusal() { return g_refusal; }

void WaitForWaveformCapture() {
  CaptureBuffer& c = g_capture;
  if (c.worker.joinable()) c.worker.join();
}

void TearDownWaveformCapture() { TearDown(g_capture); }

}  // namespace korvel
