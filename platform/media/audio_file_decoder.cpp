#include "platform/media/audio_file_decoder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/media/local_media_file.h"
#include "platform/media/media_limits.h"
#include "platform/media/ogg_vorbis_links.h"

namespace media {
namespace {

// Sample frames decoded per read while a file's length is counted.
constexpr size_t kLengthScanFrames = 16384;

// Chunks of a WAV file looked through for its "data" chunk.
constexpr int kMaxWaveChunks = 64;

// When a seek lands behind its target, at most this much silence stands in
// for the samples in between.
constexpr int64_t kMaxSeekGapSeconds = 5;

bool IsPcmCodec(AVCodecID id) { return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT; }

void SetError(AudioOpenError* error, AudioOpenRefusal refusal, std::string text) {
  if (!error) return;
  error->refusal = refusal;
  error->text = std::move(text);
}

// Whether a read or decode error is the sound's end: the file's end, or data
// damaged from there on (a file cut within a packet). Anything else (the
// file cannot be read, no memory) is a failure.
bool EndsTheSound(int error) { return error == AVERROR_EOF || error == AVERROR_INVALIDDATA; }

// Whether a decoded frame's channels are those the converter was set up for
// (its input layout): the same layout, or, for a frame whose order is left
// unspecified (FFmpeg's PCM decoders give WAV frames no order), the same
// count, which the converter takes in the default order for that count.
bool SameChannels(const AVChannelLayout& frame, const AVChannelLayout& converter) {
  if (frame.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame) == 0)
    return frame.nb_channels == converter.nb_channels;
  return av_channel_layout_compare(&frame, &converter) == 0;
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The size a WAV file's "data" chunk declares, found by walking the chunks
// from the start; 0 when there is none, or its size is left open (0 or all
// ones, as a writer that cannot seek back leaves it).
uint64_t WaveDataChunkBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  uint8_t head[12];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return 0;
  for (int i = 0; i < kMaxWaveChunks; ++i) {
    uint8_t chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return 0;
    const uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) return size == 0xFFFFFFFFu ? 0 : size;
    if (!in.seekg(std::streamoff(size) + (size & 1), std::ios::cur)) return 0;
  }
  return 0;
}

}  // namespace

struct AudioFileDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  AVRational timeBase{1, 1};
  int64_t startPts = 0;

  // What swr converts from; rebuilt when the decoded frames change layout.
  AVChannelLayout swrInLayout{};
  int swrInFormat = -1;
  int swrInRate = 0;
  bool swrReady = false;
  int swrSetUps = 0;

  // Converted bytes not yet handed out.
  std::vector<uint8_t> pending;
  size_t pendingAt = 0;
  bool flushSent = false;
  bool ended = false;
  bool failed = false;  // ended on an error

  // After a seek: the frame the caller asked for, until the first decoded
  // frame shows where the stream stands.
  bool seekPending = false;
  int64_t seekTarget = 0;
  // Decoded frames still to be dropped before the target.
  int64_t dropFrames = 0;

  ~Impl() {
    swr_free(&swr);
    av_channel_layout_uninit(&swrInLayout);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

AudioFileDecoder::AudioFileDecoder() : m_impl(std::make_unique<Impl>()) {}
AudioFileDecoder::~AudioFileDecoder() = default;

std::unique_ptr<AudioFileDecoder> AudioFileDecoder::Open(const std::filesystem::path& path, std::string* error) {
  AudioOpenError why;
  std::unique_ptr<AudioFileDecoder> d = Open(path, &why);
  if (!d && error) *error = why.text;
  return d;
}

std::unique_ptr<AudioFileDecoder> AudioFileDecoder::Open(const std::filesystem::path& path, AudioOpenError* error) {
  std::unique_ptr<AudioFileDecoder> d(new AudioFileDecoder());
  Impl& m = *d->m_impl;
  if (!OpenLocalMediaFile(path, &m.format)) {
    SetError(error, AudioOpenRefusal::kNotMedia, "the file cannot be opened as media");
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (m.stream < 0 || !codec) {
    SetError(error, AudioOpenRefusal::kNoAudio, "the file holds no audio that can be decoded");
    return nullptr;
  }
  AVStream* st = m.format->streams[m.stream];
  m.codec = avcodec_alloc_context3(codec);
  m.packet = av_packet_alloc();
  m.frame = av_frame_alloc();
  if (!m.codec || !m.packet || !m.frame || avcodec_parameters_to_context(m.codec, st->codecpar) < 0 ||
      avcodec_open2(m.codec, codec, nullptr) < 0) {
    SetError(error, AudioOpenRefusal::kDecoder, "the audio decoder cannot be opened");
    return nullptr;
  }
  AudioFileInfo& info = d->m_info;
  info.channels = st->codecpar->ch_layout.nb_channels;
  info.sampleRate = st->codecpar->sample_rate;
  if (info.channels <= 0 || info.sampleRate <= 0) {
    SetError(error, AudioOpenRefusal::kNoFormat, "the audio stream has no channels or no rate");
    return nullptr;
  }
  if (info.sampleRate < kMinAudioSampleRate) {
    SetError(error, AudioOpenRefusal::kRateTooLow,
             "the audio stream's rate of " + std::to_string(info.sampleRate) + " Hz is below " +
                 std::to_string(kMinAudioSampleRate) + " Hz");
    if (error) error->sampleRate = info.sampleRate;
    return nullptr;
  }
  if (IsPcmCodec(st->codecpar->codec_id)) {
    info.bitsPerSample = av_get_bits_per_sample(st->codecpar->codec_id);
    if (info.bitsPerSample <= 0) info.bitsPerSample = st->codecpar->bits_per_coded_sample;
  } else {
    info.bitsPerSample = 16;
  }
  for (unsigned i = 0; i < m.format->nb_streams; ++i) {
    const AVStream* s = m.format->streams[i];
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
      info.hasVideo = true;
  }
  m.timeBase = st->time_base;
  m.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    info.durationSeconds = double(st->duration) * av_q2d(st->time_base);
  else if (m.format->duration != AV_NOPTS_VALUE && m.format->duration > 0)
    info.durationSeconds = double(m.format->duration) / AV_TIME_BASE;
  if (std::strcmp(m.format->iformat->name, "wav") == 0) {
    // FFmpeg cuts a "data" chunk to the bytes the file holds: its own size
    // is read from the file.
    const uint64_t bytes = WaveDataChunkBytes(path);
    if (st->codecpar->block_align > 0) info.declaredFrames = int64_t(bytes / uint64_t(st->codecpar->block_align));
  } else if (m.format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE && st->duration != AV_NOPTS_VALUE &&
             st->duration > 0) {
    info.declaredFrames = av_rescale_q(st->duration, st->time_base, AVRational{1, info.sampleRate});
  }
  if (std::strcmp(m.format->iformat->name, "ogg") == 0) {
    // A cut Ogg file declares the length of its last whole page, which is
    // where it ends; but that page does not end its stream.
    const std::unique_ptr<OggByteSource> bytes = OggByteSource::FromFile(path.string());
    info.endsInsideStream = bytes && !OggFileEndsItsStream(*bytes);
  }
  d->SetOutput(PcmFormat::kS16, std::min(info.channels, 2));
  return d;
}

bool AudioFileDecoder::SetOutput(PcmFormat format, int channels) {
  if (channels != 1 && channels != 2) return false;
  m_format = format;
  m_channels = channels;
  m_impl->swrReady = false;
  m_impl->pending.clear();
  m_impl->pendingAt = 0;
  return true;
}

size_t AudioFileDecoder::OutputFrameBytes() const {
  return size_t(m_channels) * (m_format == PcmFormat::kU8 ? 1 : 2);
}

bool AudioFileDecoder::AtEnd() const { return m_impl->ended && m_impl->pendingAt >= m_impl->pending.size(); }

bool AudioFileDecoder::Failed() const { return m_impl->failed; }

int AudioFileDecoder::ConverterSetUps() const { return m_impl->swrSetUps; }

// Decodes until at least one more converted frame is pending; false at the end.
bool AudioFileDecoder::Refill() {
  Impl& m = *m_impl;
  const size_t frameBytes = OutputFrameBytes();
  while (!m.ended) {
    int r = avcodec_receive_frame(m.codec, m.frame);
    if (r == AVERROR(EAGAIN)) {
      if (m.flushSent) {
        m.ended = true;
        break;
      }
      r = av_read_frame(m.format, m.packet);
      if (r < 0 && !EndsTheSound(r)) {
        // The file could not be read on: the sound is not whole.
        m.failed = m.ended = true;
        break;
      }
      if (r < 0) {
        avcodec_send_packet(m.codec, nullptr);
        m.flushSent = true;
        continue;
      }
      if (m.packet->stream_index == m.stream) avcodec_send_packet(m.codec, m.packet);  // a damaged packet is skipped
      av_packet_unref(m.packet);
      continue;
    }
    if (r < 0) {
      m.failed = !EndsTheSound(r);
      m.ended = true;
      break;
    }
    AVFrame* f = m.frame;
    if (!m.swrReady || f->format != m.swrInFormat || f->sample_rate != m.swrInRate ||
        !SameChannels(f->ch_layout, m.swrInLayout)) {
      AVChannelLayout in{};
      if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&f->ch_layout) == 0)
        av_channel_layout_default(&in, f->ch_layout.nb_channels);
      else
        av_channel_layout_copy(&in, &f->ch_layout);
      AVChannelLayout out{};
      av_channel_layout_default(&out, m_channels);
      swr_free(&m.swr);
      int ok = swr_alloc_set_opts2(&m.swr, &out, m_format == PcmFormat::kU8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16,
                                   m_info.sampleRate, &in, AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
      av_channel_layout_uninit(&out);
      ++m.swrSetUps;
      if (ok < 0 || swr_init(m.swr) < 0 || f->sample_rate <= 0) {
        av_channel_layout_uninit(&in);
        av_frame_unref(f);
        m.failed = m.ended = true;
        break;
      }
      av_channel_layout_uninit(&m.swrInLayout);
      m.swrInLayout = in;
      m.swrInFormat = f->format;
      m.swrInRate = f->sample_rate;
      m.swrReady = true;
    }
    int capacity = swr_get_out_samples(m.swr, f->nb_samples);
    if (capacity <= 0) {
      av_frame_unref(f);
      continue;
    }
    if (m.pendingAt >= m.pending.size()) {
      m.pending.clear();
      m.pendingAt = 0;
    }
    const size_t base = m.pending.size();
    m.pending.resize(base + size_t(capacity) * frameBytes);
    uint8_t* dst = m.pending.data() + base;
    int got = swr_convert(m.swr, &dst, capacity, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    m.pending.resize(base + size_t(std::max(got, 0)) * frameBytes);
    if (got < 0) {
      av_frame_unref(f);
      m.failed = m.ended = true;
      break;
    }

    if (m.seekPending) {
      // Where the first decoded frame stands decides what is dropped (the
      // seek landed before the target) or filled with silence (after it).
      m.seekPending = false;
      int64_t pts = f->best_effort_timestamp;
      int64_t first = pts == AV_NOPTS_VALUE ? m.seekTarget
                                            : av_rescale_q(pts - m.startPts, m.timeBase, AVRational{1, m_info.sampleRate});
      if (first < m.seekTarget) {
        m.dropFrames = m.seekTarget - first;
      } else if (first > m.seekTarget) {
        int64_t gap = std::min<int64_t>(first - m.seekTarget, kMaxSeekGapSeconds * m_info.sampleRate);
        uint8_t silence = m_format == PcmFormat::kU8 ? 0x80 : 0;
        m.pending.insert(m.pending.begin() + long(base), size_t(gap) * frameBytes, silence);
      }
    }
    if (m.dropFrames > 0) {
      size_t drop = size_t(std::min<int64_t>(m.dropFrames, int64_t((m.pending.size() - base) / frameBytes)));
      m.pending.erase(m.pending.begin() + long(base), m.pending.begin() + long(base + drop * frameBytes));
      m.dropFrames -= int64_t(drop);
    }
    av_frame_unref(f);
    if (m.pending.size() > m.pendingAt) return true;
  }
  return m.pending.size() > m.pendingAt;
}

size_t AudioFileDecoder::Read(void* out, size_t frames) {
  Impl& m = *m_impl;
  const size_t frameBytes = OutputFrameBytes();
  auto* dst = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < frames) {
    if (m.pendingAt >= m.pending.size() && !Refill()) break;
    size_t have = (m.pending.size() - m.pendingAt) / frameBytes;
    size_t take = std::min(have, frames - done);
    std::memcpy(dst + done * frameBytes, m.pending.data() + m.pendingAt, take * frameBytes);
    m.pendingAt += take * frameBytes;
    done += take;
  }
  m_position += int64_t(done);
  return done;
}

bool AudioFileDecoder::SeekToFrame(int64_t frame) {
  Impl& m = *m_impl;
  frame = std::max<int64_t>(frame, 0);
  int64_t ts = m.startPts + av_rescale_q(frame, AVRational{1, m_info.sampleRate}, m.timeBase);
  if (av_seek_frame(m.format, m.stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(m.format, m.stream, m.startPts, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(m.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0) {
    return false;
  }
  avcodec_flush_buffers(m.codec);
  m.swrReady = false;
  m.pending.clear();
  m.pendingAt = 0;
  m.flushSent = false;
  m.ended = false;
  m.failed = false;
  m.seekPending = true;
  m.seekTarget = frame;
  m.dropFrames = 0;
  m_position = frame;
  return true;
}

int64_t CountDecodedAudioFrames(const std::filesystem::path& path, int* sampleRate) {
  std::unique_ptr<AudioFileDecoder> d = AudioFileDecoder::Open(path);
  if (!d) return 0;
  if (sampleRate) *sampleRate = d->Info().sampleRate;
  std::vector<uint8_t> scratch(d->OutputFrameBytes() * kLengthScanFrames);
  int64_t frames = 0;
  while (size_t got = d->Read(scratch.data(), kLengthScanFrames)) frames += int64_t(got);
  return frames;
}

}  // namespace media
