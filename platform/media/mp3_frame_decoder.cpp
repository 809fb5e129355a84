#include "platform/media/mp3_frame_decoder.h"

#include <cstring>

#include "platform/media/ffmpeg_audio_library.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace media {

struct Mp3FrameDecoder::Impl {
  const FfmpegAudioFunctions* ff = FfmpegAudio();
  AVCodecContext* context = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // Turns the decoder's frames into interleaved 16-bit samples; made for the
  // layout below and made again only when a frame comes in another one.
  SwrContext* convert = nullptr;
  int convertFormat = -1, convertChannels = 0, convertRate = 0;

  ~Impl() {
    if (!ff) return;
    ff->swrFree(&convert);
    ff->frameFree(&frame);
    ff->packetFree(&packet);
    ff->freeContext(&context);
  }

  bool Ready() {
    if (context) return true;
    if (!ff) return false;
    // The floating-point decoder is FFmpeg's default and its fast one (the
    // fixed-point decoder has no vector code); any MP3 decoder will do.
    const AVCodec* codec = ff->findDecoderByName("mp3float");
    if (!codec) codec = ff->findDecoder(AV_CODEC_ID_MP3);
    if (!codec) return false;
    context = ff->allocContext(codec);
    packet = ff->packetAlloc();
    frame = ff->frameAlloc();
    if (!context || !packet || !frame || ff->open(context, codec, nullptr) < 0) {
      ff->freeContext(&context);
      return false;
    }
    return true;
  }

  // The converter for the frame's layout: same rate and channels, 16-bit
  // interleaved output (rounded to nearest, clipped).
  bool ConverterFor(AVFrame* f) {
    int channels = f->ch_layout.nb_channels;
    if (convert && f->format == convertFormat && channels == convertChannels && f->sample_rate == convertRate) {
      return true;
    }
    ff->swrFree(&convert);
    if (channels <= 0 || f->sample_rate <= 0) return false;
    if (ff->swrAllocSetOpts(&convert, &f->ch_layout, AV_SAMPLE_FMT_S16, f->sample_rate, &f->ch_layout,
                            AVSampleFormat(f->format), f->sample_rate, 0, nullptr) < 0 ||
        ff->swrInit(convert) < 0) {
      ff->swrFree(&convert);
      return false;
    }
    convertFormat = f->format;
    convertChannels = channels;
    convertRate = f->sample_rate;
    return true;
  }

  // Appends one decoded frame, interleaved, as 16-bit samples.
  bool AppendFrame(AVFrame* f, std::vector<uint8_t>* out) {
    if (f->nb_samples < 0 || !ConverterFor(f)) return false;
    size_t base = out->size();
    out->resize(base + size_t(f->nb_samples) * convertChannels * 2);
    uint8_t* dst = out->data() + base;
    int got = ff->swrConvert(convert, &dst, f->nb_samples, const_cast<const uint8_t**>(f->extended_data),
                          f->nb_samples);
    if (got != f->nb_samples) {
      out->resize(base);
      return false;
    }
    return true;
  }
};

Mp3FrameDecoder::Mp3FrameDecoder() : m_impl(std::make_unique<Impl>()) {}
Mp3FrameDecoder::~Mp3FrameDecoder() = default;

bool Mp3FrameDecoder::DecodeFrame(const uint8_t* data, size_t size, std::vector<uint8_t>* out, int* channels,
                                  int* rate) {
  Impl& d = *m_impl;
  if (!data || size == 0 || size > (1u << 20) || !d.Ready()) return false;
  // A packet of its own buffer (padded as the decoder's bit reader needs), so
  // the decoder takes a reference instead of a copy.
  d.ff->packetUnref(d.packet);
  if (d.ff->newPacket(d.packet, int(size)) < 0) return false;
  std::memcpy(d.packet->data, data, size);
  int sent = d.ff->sendPacket(d.context, d.packet);
  d.ff->packetUnref(d.packet);
  if (sent < 0) return false;
  size_t before = out->size();
  bool any = false;
  while (d.ff->receiveFrame(d.context, d.frame) == 0) {
    if (!d.AppendFrame(d.frame, out)) {
      out->resize(before);
      d.ff->frameUnref(d.frame);
      return false;
    }
    if (channels) *channels = d.frame->ch_layout.nb_channels;
    if (rate) *rate = d.frame->sample_rate;
    d.ff->frameUnref(d.frame);
    any = true;
  }
  return any;
}

void Mp3FrameDecoder::Reset() {
  if (m_impl->context) m_impl->ff->flushBuffers(m_impl->context);
}

}  // namespace media
