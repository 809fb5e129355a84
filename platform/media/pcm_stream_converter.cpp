/*
 * Converts PCM to interleaved 16-bit samples of a chosen rate and channel count through
 * libswresample, or copies it when it already has that form. Start decides which: a started
 * converter without a resampler copies. Convert cuts its input into bounded pieces for Feed, which
 * appends whatever comes out, and Finish drains what the resampler still holds and stops. A
 * failure in Feed stops the converter too, so that Convert and Finish refuse until Start succeeds
 * again.
 */
#include "platform/media/pcm_stream_converter.h"

#include <algorithm>
#include <bit>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include "platform/media/media_limits.h"

namespace media {
namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxRate = 768000;
// Input beyond the last frame needed, for the resampler's filter.
constexpr size_t kLookAheadFrames = 64;
// The most input frames of one piece, however little output they give.
constexpr size_t kMaxPieceInputFrames = 65536;

size_t SampleBytes(PcmSampleType t) {
  switch (t) {
    case PcmSampleType::kU8: return 1;
    case PcmSampleType::kS16: return 2;
    case PcmSampleType::kS24: return 3;
    case PcmSampleType::kS32:
    case PcmSampleType::kF32: return 4;
    case PcmSampleType::kF64: return 8;
  }
  // A value outside the enum gives 0, which PcmFrameBytes passes on as its mark for an unusable
  // layout.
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

// The input's channel layout: its speakers, or the default order for its count.
AVChannelLayout InputLayout(const PcmLayout& l) {
  // The mask counts only when it names as many speakers as there are channels: a mask of 6
  // speakers on 2 channels falls back to the default stereo order.
  AVChannelLayout in{};
  if (l.channelMask == 0 || std::popcount(l.channelMask) != l.channels ||
      av_channel_layout_from_mask(&in, l.channelMask) < 0)
    av_channel_layout_default(&in, l.channels);
  return in;
}

SwrContext* MakeResampler(const PcmLayout& l, int outChannels, int outRate) {
  AVChannelLayout in = InputLayout(l), out{};
  av_channel_layout_default(&out, outChannels);
  SwrContext* swr = nullptr;
  const int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, outRate, &in, SampleFormat(l.type), l.sampleRate,
                                    0, nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  // swr_free also clears the pointer, so a failure in either step returns null.
  if (r < 0 || swr_init(swr) < 0) swr_free(&swr);
  return swr;
}

}  // namespace

size_t PcmFrameBytes(const PcmLayout& l) {
  if (l.channels < 1 || l.channels > kMaxChannels || l.sampleRate < kMinAudioSampleRate || l.sampleRate > kMaxRate)
    return 0;
  return SampleBytes(l.type) * size_t(l.channels);
}

size_t PcmPieceInputFrames(const PcmLayout& in, int outRate) {
  if (PcmFrameBytes(in) == 0 || outRate < 1) return 0;
  const int64_t frames = av_rescale_rnd(int64_t(kPcmPieceOutFrames), in.sampleRate, outRate, AV_ROUND_DOWN);
  // At least 1, or Convert's loop, which steps by this count, would never advance.
  return size_t(std::clamp<int64_t>(frames, 1, int64_t(kMaxPieceInputFrames)));
}

size_t PcmInputFramesFor(const PcmLayout& in, int outRate, size_t outFrames) {
  if (PcmFrameBytes(in) == 0 || outRate < 1) return 0;
  // Without resampling there is no look-ahead.
  if (in.sampleRate == outRate) return outFrames;
  // Rounded up, as part of a frame still needs the whole one: 480 frames at 48000 from 44100 take
  // 441, and 505 with the look-ahead.
  return size_t(av_rescale_rnd(int64_t(outFrames), in.sampleRate, outRate, AV_ROUND_UP)) + kLookAheadFrames;
}

PcmStreamConverter::~PcmStreamConverter() { Stop(); }

void PcmStreamConverter::Stop() {
  swr_free(&m_swr);
  m_started = false;
}

bool PcmStreamConverter::Start(const PcmLayout& in, int outChannels, int outRate) {
  Stop();
  // The output is held to the same limits, by asking for its frame size as a 16-bit layout.
  if (PcmFrameBytes(in) == 0 || PcmFrameBytes({outChannels, outRate, PcmSampleType::kS16}) == 0) return false;
  m_in = in;
  m_outChannels = outChannels;
  m_outRate = outRate;
  AVChannelLayout inLayout = InputLayout(in), outLayout{};
  av_channel_layout_default(&outLayout, outChannels);
  // The comparison gives 0 only for equal layouts; a difference or an error goes to the resampler.
  const bool same = in.type == PcmSampleType::kS16 && av_channel_layout_compare(&inLayout, &outLayout) == 0 &&
                    in.sampleRate == outRate;
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (!same && !(m_swr = MakeResampler(in, outChannels, outRate))) return false;
  m_started = true;
  return true;
}

bool PcmStreamConverter::Start(int inChannels, int inRate, int outChannels, int outRate) {
  return Start(PcmLayout{inChannels, inRate, PcmSampleType::kS16}, outChannels, outRate);
}

bool PcmStreamConverter::Feed(const uint8_t* in, size_t frames, std::vector<uint8_t>* out) {
  const size_t frameBytes = size_t(m_outChannels) * 2;
  // An upper bound that includes samples already held back, hence the trim to the real count
  // below: stereo with room for 1100 and 1024 given keeps 4096 bytes.
  const int room = swr_get_out_samples(m_swr, int(frames));
  const size_t base = out->size();
  if (room >= 0) {
    // Room for one frame at least, so that a piece that gives nothing yet is
    // still handed over (the resampler keeps it for the next).
    out->resize(base + size_t(std::max(room, 1)) * frameBytes);
    uint8_t* dst = out->data() + base;
    const int got = swr_convert(m_swr, &dst, room, in ? &in : nullptr, int(frames));
    if (got >= 0) {
      out->resize(base + size_t(got) * frameBytes);
      return true;
    }
  }
  // Takes back this piece's growth only; pieces Convert appended before it stay in out.
  out->resize(base);
  Stop();
  return false;
}

bool PcmStreamConverter::Convert(const uint8_t* in, size_t frames, std::vector<uint8_t>* out) {
  if (!m_started) return false;
  const size_t inFrameBytes = PcmFrameBytes(m_in);
  if (!m_swr) {
    out->insert(out->end(), in, in + frames * inFrameBytes);
    return true;
  }
  const size_t piece = PcmPieceInputFrames(m_in, m_outRate);
  for (size_t at = 0; at < frames; at += piece) {
    const size_t n = std::min(piece, frames - at);
    const uint8_t* src = in + at * inFrameBytes;
    if (m_in.type == PcmSampleType::kS24) {
      m_widened.resize(n * size_t(m_in.channels));
      for (size_t i = 0; i < m_widened.size(); ++i) {
        const uint8_t* p = src + i * 3;
        // The three little-endian bytes fill the top of the word, which puts their sign bit at bit
        // 31: FF FF FF, or -1, becomes -256.
        m_widened[i] = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
      }
      src = reinterpret_cast<const uint8_t*>(m_widened.data());
    }
    if (!Feed(src, n, out)) return false;
  }
  return true;
}

bool PcmStreamConverter::Finish(std::vector<uint8_t>* out) {
  if (!m_started) return false;
  bool ok = true;
  // The flush gives out what the resampler holds, a piece at a time, until
  // it is empty.
  for (size_t before = SIZE_MAX; ok && m_swr && out->size() != before;) {
    // A pass that adds nothing ends the loop; SIZE_MAX as the starting value lets the first pass
    // run, and in copy mode there is no resampler to drain.
    before = out->size();
    ok = Feed(nullptr, 0, out);
  }
  Stop();
  return ok;
}

}  // namespace media
