#include "platform/media/vorbis_packet_decoder.h"

#include <cmath>
#include <cstring>

#include "platform/media/ffmpeg_audio_library.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace media {
namespace {

// Where FFmpeg puts each channel of the Vorbis order: it hands 3 to 8
// channels out in its own layouts' order (front centre after the two fronts,
// the low-frequency channel fourth), libvorbisfile in the stream's.
const int* PlaneOrder(int channels) {
  static const int kOrders[9][8] = {
      {}, {0}, {0, 1}, {0, 2, 1}, {0, 1, 2, 3}, {0, 2, 1, 3, 4}, {0, 2, 1, 4, 5, 3}, {0, 2, 1, 5, 6, 4, 3},
      {0, 2, 1, 6, 7, 4, 5, 3}};
  return channels >= 1 && channels <= 8 ? kOrders[channels] : nullptr;
}

int16_t ToS16(float x) {
  float v = x * 32768.0f;
  // A NaN fails both tests and becomes the lowest value, as the vector path's
  // maximum makes it.
  if (!(v >= -32768.0f)) v = -32768.0f;
  if (v > 32767.0f) v = 32767.0f;
  return int16_t(std::lrintf(v));
}

// Appends the lacing of a packet size in a Xiph-laced header block.
void PutLacing(std::vector<uint8_t>* out, size_t size) {
  for (; size >= 255; size -= 255) out->push_back(255);
  out->push_back(uint8_t(size));
}

}  // namespace

void InterleaveFloatToS16(const float* const* planes, const int* order, int channels, size_t frames, int16_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128 scale = _mm_set1_ps(32768.0f), low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
  auto convert = [&](const float* p) {
    __m128 v = _mm_max_ps(_mm_mul_ps(_mm_loadu_ps(p), scale), low);
    return _mm_cvtps_epi32(_mm_min_ps(v, high));
  };
  if (channels == 2) {
    const float* l = planes[order[0]];
    const float* r = planes[order[1]];
    for (; i + 4 <= frames; i += 4) {
      __m128i a = convert(l + i), b = convert(r + i);
      __m128i pair = _mm_packs_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), pair);
    }
  } else if (channels == 1) {
    const float* m = planes[order[0]];
    for (; i + 8 <= frames; i += 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(convert(m + i), convert(m + i + 4)));
    }
  }
#endif
  for (; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) out[i * size_t(channels) + size_t(c)] = ToS16(planes[order[c]][i]);
  }
}

struct VorbisPacketDecoder::Impl {
  const FfmpegAudioFunctions* ff = FfmpegAudio();
  AVCodecContext* context = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::vector<int> identity;  // the plane order beyond eight channels

  ~Impl() { Close(); }

  void Close() {
    if (!ff) return;
    ff->frameFree(&frame);
    ff->packetFree(&packet);
    ff->freeContext(&context);
  }

  const int* OrderFor(int channels) {
    if (const int* order = PlaneOrder(channels)) return order;
    identity.resize(size_t(channels));
    for (int c = 0; c < channels; ++c) identity[size_t(c)] = c;
    return identity.data();
  }
};

VorbisPacketDecoder::VorbisPacketDecoder() : m_impl(std::make_unique<Impl>()) {}
VorbisPacketDecoder::~VorbisPacketDecoder() = default;

bool VorbisPacketDecoder::IsOpen() const { return m_impl->context != nullptr; }

bool VorbisPacketDecoder::Open(const uint8_t* identification, size_t identificationSize, const uint8_t* setup,
                               size_t setupSize) {
  Impl& d = *m_impl;
  d.Close();
  if (!d.ff || !identification || !setup || identificationSize == 0 || setupSize == 0) return false;
  const AVCodec* codec = d.ff->findDecoder(AV_CODEC_ID_VORBIS);
  if (!codec) return false;
  // FFmpeg takes the three headers Xiph-laced as the codec's extra data; it
  // reads nothing of the comment header, so an empty one stands in for it
  // (a comment may carry pictures of megabytes).
  static const uint8_t kComment[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  std::vector<uint8_t> headers{2};
  PutLacing(&headers, identificationSize);
  PutLacing(&headers, sizeof kComment);
  headers.insert(headers.end(), identification, identification + identificationSize);
  headers.insert(headers.end(), kComment, kComment + sizeof kComment);
  headers.insert(headers.end(), setup, setup + setupSize);
  if (headers.size() > size_t(1) << 28) return false;
  d.context = d.ff->allocContext(codec);
  d.packet = d.ff->packetAlloc();
  d.frame = d.ff->frameAlloc();
  if (!d.context || !d.packet || !d.frame) {
    d.Close();
    return false;
  }
  d.context->extradata = static_cast<uint8_t*>(d.ff->mallocz(headers.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!d.context->extradata) {
    d.Close();
    return false;
  }
  std::memcpy(d.context->extradata, headers.data(), headers.size());
  d.context->extradata_size = int(headers.size());
  if (d.ff->open(d.context, codec, nullptr) < 0) {
    d.Close();
    return false;
  }
  return true;
}

long VorbisPacketDecoder::Decode(const uint8_t* data, size_t size, std::vector<int16_t>* out) {
  Impl& d = *m_impl;
  // Vorbis packets are a few kilobytes; anything near FFmpeg's int sizes is
  // no packet of a decodable stream.
  if (!d.context || !data || size == 0 || size > (size_t(1) << 24)) return -1;
  // A packet of its own padded buffer, so the decoder's bit reader may read
  // past the end.
  d.ff->packetUnref(d.packet);
  if (d.ff->newPacket(d.packet, int(size)) < 0) return -1;
  std::memcpy(d.packet->data, data, size);
  const int sent = d.ff->sendPacket(d.context, d.packet);
  d.ff->packetUnref(d.packet);
  if (sent < 0) return -1;
  long frames = 0;
  const size_t before = out->size();
  while (d.ff->receiveFrame(d.context, d.frame) == 0) {
    AVFrame* f = d.frame;
    const int channels = f->ch_layout.nb_channels;
    if (f->format != AV_SAMPLE_FMT_FLTP || channels <= 0 || f->nb_samples < 0 || channels > 255) {
      d.ff->frameUnref(f);
      out->resize(before);
      return -1;
    }
    const size_t at = out->size();
    out->resize(at + size_t(f->nb_samples) * size_t(channels));
    InterleaveFloatToS16(reinterpret_cast<const float* const*>(f->extended_data), d.OrderFor(channels), channels,
                         size_t(f->nb_samples), out->data() + at);
    frames += f->nb_samples;
    d.ff->frameUnref(f);
  }
  return frames;
}

void VorbisPacketDecoder::Reset() {
  if (m_impl->context) m_impl->ff->flushBuffers(m_impl->context);
}

}  // namespace media
