#include "platform/media/mp3_frame_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace media {

struct Mp3FrameDecoder::Impl {
  AVCodecContext* context = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::vector<uint8_t> padded;

  ~Impl() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
  }

  bool Ready() {
    if (context) return true;
    // The fixed-point decoder gives 16-bit samples directly; the float one is
    // the fallback.
    const AVCodec* codec = avcodec_find_decoder_by_name("mp3");
    if (!codec) codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
    if (!codec) return false;
    context = avcodec_alloc_context3(codec);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!context || !packet || !frame || avcodec_open2(context, codec, nullptr) < 0) {
      avcodec_free_context(&context);
      return false;
    }
    return true;
  }
};

namespace {

int16_t FromFloat(float v) {
  float s = std::nearbyint(v * 32768.0f);
  return int16_t(std::clamp(s, -32768.0f, 32767.0f));
}

// Appends one decoded frame, interleaved, as 16-bit samples.
bool AppendFrame(const AVFrame* f, std::vector<int16_t>* out) {
  int ch = f->ch_layout.nb_channels;
  int n = f->nb_samples;
  if (ch <= 0 || n < 0) return false;
  size_t base = out->size();
  out->resize(base + size_t(n) * ch);
  int16_t* dst = out->data() + base;
  auto fmt = AVSampleFormat(f->format);
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < ch; ++c) {
      int16_t v;
      switch (fmt) {
        case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(f->data[0])[i * ch + c]; break;
        case AV_SAMPLE_FMT_S16P: v = reinterpret_cast<const int16_t*>(f->data[c])[i]; break;
        case AV_SAMPLE_FMT_FLT: v = FromFloat(reinterpret_cast<const float*>(f->data[0])[i * ch + c]); break;
        case AV_SAMPLE_FMT_FLTP: v = FromFloat(reinterpret_cast<const float*>(f->data[c])[i]); break;
        default: out->resize(base); return false;
      }
      dst[size_t(i) * ch + c] = v;
    }
  }
  return true;
}

}  // namespace

Mp3FrameDecoder::Mp3FrameDecoder() : m_impl(std::make_unique<Impl>()) {}
Mp3FrameDecoder::~Mp3FrameDecoder() = default;

bool Mp3FrameDecoder::DecodeFrame(const uint8_t* data, size_t size, std::vector<int16_t>* out, int* channels,
                                  int* rate) {
  Impl& d = *m_impl;
  if (!data || size == 0 || size > (1u << 20) || !d.Ready()) return false;
  d.padded.assign(data, data + size);
  d.padded.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  av_packet_unref(d.packet);
  d.packet->data = d.padded.data();
  d.packet->size = int(size);
  if (avcodec_send_packet(d.context, d.packet) < 0) return false;
  size_t before = out->size();
  bool any = false;
  while (avcodec_receive_frame(d.context, d.frame) == 0) {
    if (!AppendFrame(d.frame, out)) {
      out->resize(before);
      av_frame_unref(d.frame);
      return false;
    }
    if (channels) *channels = d.frame->ch_layout.nb_channels;
    if (rate) *rate = d.frame->sample_rate;
    av_frame_unref(d.frame);
    any = true;
  }
  return any;
}

void Mp3FrameDecoder::Reset() {
  if (m_impl->context) avcodec_flush_buffers(m_impl->context);
}

}  // namespace media
