#include "platform/media/movie_sound_conversion.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include "platform/media/movie_audio_track.h"

namespace media {
namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxRate = 768000;
// The resampler is fed this many input frames at a time and drained as many
// output frames at a time at the end (24-bit input is widened one piece at a
// time).
constexpr size_t kPieceFrames = 65536;
// Input beyond the last frame needed, for the resampler's filter.
constexpr size_t kLookAheadFrames = 64;

size_t SampleBytes(PcmSampleType t) {
  switch (t) {
    case PcmSampleType::kU8: return 1;
    case PcmSampleType::kS16: return 2;
    case PcmSampleType::kS24: return 3;
    case PcmSampleType::kS32:
    case PcmSampleType::kF32: return 4;
    case PcmSampleType::kF64: return 8;
  }
  return 0;
}

AVSampleFormat SampleFormat(PcmSampleType t) {
  switch (t) {
    case PcmSampleType::kU8: return AV_SAMPLE_FMT_U8;
    case PcmSampleType::kS16: return AV_SAMPLE_FMT_S16;
    case PcmSampleType::kS24:  // widened to 32 bits first
    case PcmSampleType::kS32: return AV_SAMPLE_FMT_S32;
    case PcmSampleType::kF32: return AV_SAMPLE_FMT_FLT;
    case PcmSampleType::kF64: return AV_SAMPLE_FMT_DBL;
  }
  return AV_SAMPLE_FMT_NONE;
}

bool IsMovieFormat(const PcmLayout& l) {
  return l.type == PcmSampleType::kS16 && l.channels == kMovieAudioChannels && l.sampleRate == kMovieAudioRate;
}

SwrContext* MakeConverter(const PcmLayout& l) {
  AVChannelLayout in{}, out{};
  av_channel_layout_default(&in, l.channels);
  av_channel_layout_default(&out, kMovieAudioChannels);
  SwrContext* swr = nullptr;
  const int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, kMovieAudioRate, &in, SampleFormat(l.type),
                                    l.sampleRate, 0, nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (r < 0 || swr_init(swr) < 0) swr_free(&swr);
  return swr;
}

}  // namespace

size_t PcmFrameBytes(const PcmLayout& l) {
  if (l.channels < 1 || l.channels > kMaxChannels || l.sampleRate < 1 || l.sampleRate > kMaxRate) return 0;
  return SampleBytes(l.type) * size_t(l.channels);
}

size_t MovieSoundInputFrames(const PcmLayout& l, size_t maxOutFrames) {
  if (PcmFrameBytes(l) == 0) return 0;
  if (IsMovieFormat(l)) return maxOutFrames;
  return size_t(av_rescale_rnd(int64_t(maxOutFrames), l.sampleRate, kMovieAudioRate, AV_ROUND_UP)) + kLookAheadFrames;
}

int64_t ConvertToMovieSound(const uint8_t* data, size_t frames, const PcmLayout& l, int16_t* out,
                            size_t maxOutFrames) {
  const size_t frameBytes = PcmFrameBytes(l);
  if (frameBytes == 0) return -1;
  if (IsMovieFormat(l)) {
    const size_t n = std::min(frames, maxOutFrames);
    if (n) std::memcpy(out, data, n * frameBytes);
    return int64_t(n);
  }
  SwrContext* swr = MakeConverter(l);
  if (!swr) return -1;
  std::vector<int32_t> widened;
  size_t made = 0;
  // Converts one piece (src null: drains what the filter still holds) into
  // out, asking for no more output than the piece can give: the resampler
  // allocates its work buffers by the output asked for, so the call's memory
  // stays the piece's whatever the track's length.
  auto convert = [&](const uint8_t* src, size_t n) {
    const int room = src ? swr_get_out_samples(swr, int(n)) : int(kPieceFrames);
    if (room < 0) return -1;
    const int ask = int(std::min(maxOutFrames - made, size_t(room)));
    if (ask == 0) return 0;
    uint8_t* dst = reinterpret_cast<uint8_t*>(out + made * kMovieAudioChannels);
    const int got = swr_convert(swr, &dst, ask, src ? &src : nullptr, src ? int(n) : 0);
    if (got > 0) made += size_t(got);
    return got;
  };
  for (size_t at = 0; at < frames && made < maxOutFrames; at += kPieceFrames) {
    const size_t n = std::min(kPieceFrames, frames - at);
    const uint8_t* src = data + at * frameBytes;
    if (l.type == PcmSampleType::kS24) {
      widened.resize(n * size_t(l.channels));
      for (size_t i = 0; i < widened.size(); ++i) {
        const uint8_t* p = src + i * 3;
        widened[i] = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
      }
      src = reinterpret_cast<const uint8_t*>(widened.data());
    }
    if (convert(src, n) < 0) {
      swr_free(&swr);
      return -1;
    }
  }
  // What the filter still holds belongs to the end of the sound.
  while (made < maxOutFrames && convert(nullptr, 0) > 0) {
  }
  swr_free(&swr);
  return int64_t(made);
}

}  // namespace media
