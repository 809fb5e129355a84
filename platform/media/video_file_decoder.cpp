#include "platform/media/video_file_decoder.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/media/local_media_file.h"
#include "platform/media/media_limits.h"
#include "platform/media/stream_time.h"

namespace media {
namespace {

void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

// Bytes behind the last row that the scaler may touch.
constexpr size_t kScalerSlack = 64;

bool SizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxVideoSide && height <= kMaxVideoSide;
}

}  // namespace

struct VideoFileDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  std::vector<uint8_t> scaled;  // the scaler's output, with kScalerSlack behind it
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // After a seek: the last frame passed over, shown when the stream ends
  // before the asked time (a seek past the last frame shows the last one).
  AVFrame* passed = nullptr;
  int stream = -1;
  AVRational timeBase{1, 1};
  int64_t startPts = 0;
  // How long one frame shows, for frames that do not say.
  double frameSeconds = 1.0 / 25.0;
  bool flushSent = false;
  bool ended = false;
  // After a seek: frames that end at or before this time are passed over.
  double skipBefore = -1.0;

  ~Impl() {
    sws_freeContext(sws);
    av_frame_free(&passed);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  double TimeOf(const AVFrame* f) const {
    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = f->pts;
    if (pts == AV_NOPTS_VALUE) return 0.0;
    return (double(pts) - double(startPts)) * av_q2d(timeBase);
  }

  // The next decoded frame of the stream in frame; false at its end or on
  // a failure the decoder cannot get past.
  bool Decode() {
    for (;;) {
      const int r = avcodec_receive_frame(codec, frame);
      if (r == 0) return true;
      if (r != AVERROR(EAGAIN)) return false;
      if (flushSent) return false;
      const int read = av_read_frame(format, packet);
      if (read < 0) {
        flushSent = true;
        if (avcodec_send_packet(codec, nullptr) < 0) return false;
        continue;
      }
      if (packet->stream_index == stream) {
        const int sent = avcodec_send_packet(codec, packet);
        // A damaged packet is dropped; the decoder goes on with the next.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
          av_packet_unref(packet);
          return false;
        }
      }
      av_packet_unref(packet);
    }
  }

  bool Convert(Rgb24Frame* out) {
    const int w = frame->width;
    const int h = frame->height;
    if (!SizeAllowed(w, h)) return false;
    sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_BGR24,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return false;
    const int pitch = (w * 3 + 3) & ~3;
    const size_t bytes = static_cast<size_t>(pitch) * h;
    // The scaler's vector code may write a few bytes past the last pixel of
    // the last row (at 426 pixels wide, for one); it writes into a block with
    // room behind it, and the frame gets exactly its rows.
    scaled.resize(bytes + kScalerSlack);
    uint8_t* planes[4] = {scaled.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {pitch, 0, 0, 0};
    if (sws_scale(sws, frame->data, frame->linesize, 0, h, planes, pitches) != h) return false;
    out->pixels.assign(scaled.begin(), scaled.begin() + static_cast<ptrdiff_t>(bytes));
    out->width = w;
    out->height = h;
    out->pitch = pitch;
    out->time = TimeOf(frame);
    return true;
  }
};

VideoFileDecoder::VideoFileDecoder() : m_impl(std::make_unique<Impl>()) {}
VideoFileDecoder::~VideoFileDecoder() = default;

std::unique_ptr<VideoFileDecoder> VideoFileDecoder::Open(const std::filesystem::path& path, std::string* error) {
  std::unique_ptr<VideoFileDecoder> d(new VideoFileDecoder());
  Impl& m = *d->m_impl;
  if (!OpenLocalMediaFile(path, &m.format)) {
    SetError(error, "the file cannot be opened as media");
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (m.stream < 0 || !codec || (m.format->streams[m.stream]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
    SetError(error, "the file holds no video that can be decoded");
    return nullptr;
  }
  AVStream* st = m.format->streams[m.stream];
  if (!SizeAllowed(st->codecpar->width, st->codecpar->height)) {
    SetError(error, "the video's picture size is not usable");
    return nullptr;
  }
  m.codec = avcodec_alloc_context3(codec);
  m.packet = av_packet_alloc();
  m.frame = av_frame_alloc();
  m.passed = av_frame_alloc();
  if (!m.codec || !m.packet || !m.frame || !m.passed || avcodec_parameters_to_context(m.codec, st->codecpar) < 0) {
    SetError(error, "the video decoder cannot be opened");
    return nullptr;
  }
  // One decoding thread: the player already runs its own thread per video.
  m.codec->thread_count = 1;
  if (avcodec_open2(m.codec, codec, nullptr) < 0) {
    SetError(error, "the video decoder cannot be opened");
    return nullptr;
  }
  m.timeBase = st->time_base;
  m.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  const AVRational rate = av_guess_frame_rate(m.format, st, nullptr);
  if (rate.num > 0 && rate.den > 0) m.frameSeconds = av_q2d(av_inv_q(rate));

  VideoFileInfo& info = d->m_info;
  info.width = st->codecpar->width;
  info.height = st->codecpar->height;
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    info.durationSeconds = double(st->duration) * av_q2d(st->time_base);
  else if (m.format->duration != AV_NOPTS_VALUE && m.format->duration > 0)
    info.durationSeconds = double(m.format->duration) / AV_TIME_BASE;
  for (unsigned i = 0; i < m.format->nb_streams; ++i)
    if (m.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) info.hasAudio = true;
  return d;
}

bool VideoFileDecoder::NextFrame(Rgb24Frame* out) {
  Impl& m = *m_impl;
  if (m.ended) return false;
  for (;;) {
    if (!m.Decode()) {
      m.ended = true;
      if (m.skipBefore < 0.0 || !m.passed->data[0]) return false;
      // The stream ended before the asked time: its last frame is the one showing.
      av_frame_move_ref(m.frame, m.passed);
    } else {
      const double time = m.TimeOf(m.frame);
      // Passed over after a seek: the frame ends before the asked time.
      if (m.skipBefore >= 0.0 && time + m.frameSeconds <= m.skipBefore + 1e-9) {
        av_frame_unref(m.passed);
        av_frame_move_ref(m.passed, m.frame);
        continue;
      }
    }
    m.skipBefore = -1.0;
    av_frame_unref(m.passed);
    const bool converted = m.Convert(out);
    av_frame_unref(m.frame);
    if (converted) return true;
    m.ended = true;
    return false;
  }
}

bool VideoFileDecoder::Seek(double seconds) {
  Impl& m = *m_impl;
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  const int64_t target = StreamTimestampAt(seconds, m.timeBase.num, m.timeBase.den, m.startPts);
  if (av_seek_frame(m.format, m.stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(m.format, m.stream, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
    return false;
  avcodec_flush_buffers(m.codec);
  av_frame_unref(m.passed);
  m.flushSent = false;
  m.ended = false;
  m.skipBefore = seconds;
  return true;
}

}  // namespace media
