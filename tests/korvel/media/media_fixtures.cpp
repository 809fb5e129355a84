/*
 * Encodes sound and pictures through FFmpeg and muxes them into files. A writer allocates the
 * muxer, opens its encoders, adds a stream for each, writes the header, sends frames and drains
 * packets, then flushes the encoders and writes the trailer. One Output owns the FFmpeg objects of
 * a file, so an early return of false releases them. Both FFV1 writers share one loop and differ
 * in the function that colours the rows.
 */
#include "tests/korvel/media/media_fixtures.h"

#include <algorithm>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace mediatest {
namespace {

struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* audio = nullptr;
  AVCodecContext* video = nullptr;
  AVStream* audioStream = nullptr;
  AVStream* videoStream = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();

  ~Output() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    if (format) {
      // The I/O context is closed while the format context that points to it still exists. The
      // streams belong to the format context and are freed with it.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Writes out the packets the encoder has ready, until it wants more input or, after a flush, has
  // none left. Only a failed write gives false.
  bool Drain(AVCodecContext* ctx, AVStream* stream) {
    while (avcodec_receive_packet(ctx, packet) == 0) {
      // The muxer may choose its own stream time base when the header is written, so packet times
      // in encoder ticks are converted here.
      av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    return true;
  }
};

AVCodecContext* OpenEncoder(const AVCodec* codec, AVFormatContext* format, auto setup) {
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx) return nullptr;
  setup(ctx);
  // Must be set before the codec is opened, because these containers keep the codec headers in the
  // stream parameters.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // A failed open frees the context and nulls ctx, so callers test for null alone.
  if (avcodec_open2(ctx, codec, nullptr) < 0) avcodec_free_context(&ctx);
  return ctx;
}

// Interleaved formats hold all channels in plane 0, at i * channels + c; planar ones have a plane
// per channel. Float samples are divided by 32768, so 16384 becomes 0.5. Formats not listed are
// written as planar float.
void PutSample(AVFrame* f, AVSampleFormat fmt, int channels, int i, int c, int16_t s) {
  switch (fmt) {
    case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(f->data[0])[i * channels + c] = s; break;
    case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(f->data[c])[i] = s; break;
    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(f->data[0])[i * channels + c] = s / 32768.0f; break;
    default: reinterpret_cast<float*>(f->data[c])[i] = s / 32768.0f; break;
  }
}

}  // namespace

bool WriteMuxedFile(const std::filesystem::path& path, const char* container, const char* audioEncoder,
                    const std::vector<int16_t>& pcm, int channels, int rate, bool withPictures) {
  Output out;
  const std::string name = path.string();
  if (avformat_alloc_output_context2(&out.format, nullptr, container, name.c_str()) < 0) return false;
  const AVCodec* acodec = avcodec_find_encoder_by_name(audioEncoder);
  if (!acodec) return false;
  out.audio = OpenEncoder(acodec, out.format, [&](AVCodecContext* c) {
    c->sample_rate = rate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->sample_fmt = acodec->sample_fmts ? acodec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->bit_rate = 128000;
    c->time_base = AVRational{1, rate};
  });
  if (!out.audio) return false;
  out.audioStream = avformat_new_stream(out.format, nullptr);
  avcodec_parameters_from_context(out.audioStream->codecpar, out.audio);
  out.audioStream->time_base = out.audio->time_base;
  if (withPictures) {
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!vcodec) return false;
    out.video = OpenEncoder(vcodec, out.format, [](AVCodecContext* c) {
      c->width = 64;
      c->height = 48;
      c->pix_fmt = AV_PIX_FMT_YUV420P;
      c->time_base = AVRational{1, 10};
      c->framerate = AVRational{10, 1};
      c->bit_rate = 100000;
    });
    if (!out.video) return false;
    out.videoStream = avformat_new_stream(out.format, nullptr);
    avcodec_parameters_from_context(out.videoStream->codecpar, out.video);
    out.videoStream->time_base = out.video->time_base;
  }
  if (avio_open(&out.format->pb, name.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(out.format, nullptr) < 0) return false;

  const int frames = int(pcm.size() / size_t(channels));
  // An encoder with a fixed frame size takes at most that many samples per frame; one that reports
  // 0, as PCM does, gets blocks of 1024.
  const int per = out.audio->frame_size > 0 ? out.audio->frame_size : 1024;
  int pictures = 0;
  for (int at = 0; at < frames; at += per) {
    const int n = std::min(per, frames - at);
    AVFrame* f = out.frame;
    f->nb_samples = n;
    f->format = out.audio->sample_fmt;
    av_channel_layout_copy(&f->ch_layout, &out.audio->ch_layout);
    f->sample_rate = rate;
    if (av_frame_get_buffer(f, 0) < 0) return false;
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        PutSample(f, out.audio->sample_fmt, channels, i, c, pcm[size_t(at + i) * channels + c]);
    // The time base is 1/rate, so the index of the block's first sample is its time.
    f->pts = at;
    avcodec_send_frame(out.audio, f);
    // Drops the buffer and resets the fields, so the same frame can carry a picture next.
    av_frame_unref(f);
    if (!out.Drain(out.audio, out.audioStream)) return false;
    // Pictures keep pace with the sound.
    while (out.video && pictures * rate / 10 <= at + n) {
      // Picture 0 follows the first block. At 44100 Hz picture 1 is due at sample 4410, so with
      // blocks of 1024 it follows the fifth, which ends at 5120.
      f->format = AV_PIX_FMT_YUV420P;
      f->width = 64;
      f->height = 48;
      if (av_frame_get_buffer(f, 0) < 0) return false;
      for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? 24 : 48); ++y) std::fill_n(f->data[p] + y * f->linesize[p], p ? 32 : 64, 128);
      f->pts = pictures++;
      avcodec_send_frame(out.video, f);
      av_frame_unref(f);
      if (!out.Drain(out.video, out.videoStream)) return false;
    }
  }
  // A null frame starts the flush; the packets still held back must be written before the trailer.
  avcodec_send_frame(out.audio, nullptr);
  if (!out.Drain(out.audio, out.audioStream)) return false;
  if (out.video) {
    avcodec_send_frame(out.video, nullptr);
    if (!out.Drain(out.video, out.videoStream)) return false;
  }
  return av_write_trailer(out.format) == 0;
}

// Red steps by 23 modulo 256, which repeats only after 256 frames. Frame 1 gives 0x174010.
uint32_t VideoTopColour(int frame) { return uint32_t((frame * 23) & 0xFF) << 16 | 0x4000 | 0x10; }
// Green falls by 17 a frame from 255, so frame 1 gives 0x20EEC0; it repeats after 256 frames.
uint32_t VideoBottomColour(int frame) { return 0x200000 | uint32_t((255 - frame * 17) & 0xFF) << 8 | 0xC0; }

namespace {

// An FFV1 AVI whose pixel (frame, row) has the colour colourAt gives.
bool WriteVideo(const std::filesystem::path& path, int frames, int fps, int width, int height,
                const std::function<uint32_t(int frame, int y)>& colourAt) {
  Output out;
  const std::string name = path.string();
  if (avformat_alloc_output_context2(&out.format, nullptr, "avi", name.c_str()) < 0) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
  if (!codec) return false;
  out.video = OpenEncoder(codec, out.format, [&](AVCodecContext* c) {
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_BGR0;
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
  });
  if (!out.video) return false;
  out.videoStream = avformat_new_stream(out.format, nullptr);
  avcodec_parameters_from_context(out.videoStream->codecpar, out.video);
  out.videoStream->time_base = out.video->time_base;
  if (avio_open(&out.format->pb, name.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(out.format, nullptr) < 0) return false;
  for (int i = 0; i < frames; ++i) {
    AVFrame* f = out.frame;
    f->format = AV_PIX_FMT_BGR0;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f, 0) < 0) return false;
    for (int y = 0; y < height; ++y) {
      const uint32_t c = colourAt(i, y);
      uint8_t* row = f->data[0] + y * f->linesize[0];
      for (int x = 0; x < width; ++x) {
        // BGR0 puts blue first in memory: 0x174010 is stored as 10 40 17 00.
        row[x * 4] = uint8_t(c);
        row[x * 4 + 1] = uint8_t(c >> 8);
        row[x * 4 + 2] = uint8_t(c >> 16);
        row[x * 4 + 3] = 0;
      }
    }
    f->pts = i;
    avcodec_send_frame(out.video, f);
    av_frame_unref(f);
    if (!out.Drain(out.video, out.videoStream)) return false;
  }
  avcodec_send_frame(out.video, nullptr);
  if (!out.Drain(out.video, out.videoStream)) return false;
  return av_write_trailer(out.format) == 0;
}

}  // namespace

bool WriteVideoFile(const std::filesystem::path& path, int frames, int fps, int width, int height) {
  // With an odd height the middle row belongs to the bottom half.
  return WriteVideo(path, frames, fps, width, height, [height](int frame, int y) {
    return y < height / 2 ? VideoTopColour(frame) : VideoBottomColour(frame);
  });
}

bool WriteSecondsVideoFile(const std::filesystem::path& path, const std::vector<uint32_t>& colours, int fps, int width,
                           int height, uint32_t bottom) {
  // At 10 fps frames 0 to 9 take colours[0] and frame 10 takes colours[1]. No colours means no
  // frames, so the index stays in range. kWholeFrame has its top byte set, so it cannot equal a
  // 0xRRGGBB bottom colour.
  return WriteVideo(path, static_cast<int>(colours.size()) * fps, fps, width, height,
                    [&colours, fps, height, bottom](int frame, int y) {
                      return bottom != kWholeFrame && y >= height / 2 ? bottom
                                                                      : colours[static_cast<size_t>(frame / fps)];
                    });
}

}  // namespace mediatest
