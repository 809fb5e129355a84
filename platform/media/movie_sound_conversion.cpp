/*
 * Feeds PCM pieces through one libswresample context that lasts until the next Start or the
 * stream's destruction. Start checks the layout and picks the path: one already in the movie's
 * format gets no context, so Convert copies and Drain gives nothing. For other layouts the context
 * holds frames back between calls, so pieces must come in order, and Drain is called after the
 * last one until it gives no frames.
 */
#include "platform/media/movie_sound_conversion.h"

#include <algorithm>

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
  // A value outside the enum counts 0 bytes, which makes PcmFrameBytes 0 and so gets the layout
  // refused.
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
  // swr_free also sets the pointer to null, so a failed set-up returns null.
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
  // Rounded up so that a fraction of an input frame is not lost: 480 frames from 44100 Hz need
  // 441, and 64 more make 505.
  return size_t(av_rescale_rnd(int64_t(maxOutFrames), l.sampleRate, kMovieAudioRate, AV_ROUND_UP)) + kLookAheadFrames;
}

MovieSoundStream::~MovieSoundStream() { swr_free(&m_swr); }

bool MovieSoundStream::Start(const PcmLayout& l) {
  swr_free(&m_swr);
  // Cleared before the checks, so that after a refused layout Convert and Drain fail instead of
  // going on with the earlier sound.
  m_started = false;
  if (PcmFrameBytes(l) == 0) return false;
  m_layout = l;
  if (!IsMovieFormat(l) && !(m_swr = MakeConverter(l))) return false;
  m_started = true;
  return true;
}

bool MovieSoundStream::Convert(const uint8_t* data, size_t frames, std::vector<int16_t>* out) {
  out->clear();
  // The limit also keeps frames within the int that the resampler calls take.
  if (!m_started || frames > kMovieSoundPieceFrames) return false;
  if (!m_swr) {
    const auto* v = reinterpret_cast<const int16_t*>(data);
    out->assign(v, v + frames * kMovieAudioChannels);
    return true;
  }
  const uint8_t* src = data;
  if (m_layout.type == PcmSampleType::kS24) {
    m_widened.resize(frames * size_t(m_layout.channels));
    for (size_t i = 0; i < m_widened.size(); ++i) {
      const uint8_t* p = data + i * 3;
      // The three bytes, lowest first, go to the top of the 32-bit sample, which puts the sign in
      // bit 31 and keeps the scale: FF FF FF (-1) becomes FFFFFF00 (-256), the same level at 32
      // bits.
      m_widened[i] = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
    }
    src = reinterpret_cast<const uint8_t*>(m_widened.data());
  }
  // The output asked for is what the piece can give: the resampler allocates
  // its work buffers by the output asked for, so they stay a piece's size
  // whatever the sound's length.
  const int room = swr_get_out_samples(m_swr, int(frames));
  if (room < 0) return false;
  out->resize(size_t(room) * kMovieAudioChannels);
  uint8_t* dst = reinterpret_cast<uint8_t*>(out->data());
  const int got = room ? swr_convert(m_swr, &dst, room, &src, int(frames)) : 0;
  if (got < 0) return false;
  // room is an upper bound, so the vector is cut to the frames really made.
  out->resize(size_t(got) * kMovieAudioChannels);
  return true;
}

bool MovieSoundStream::Drain(std::vector<int16_t>* out) {
  out->clear();
  if (!m_started) return false;
  if (!m_swr) return true;
  out->resize(kMovieSoundPieceFrames * kMovieAudioChannels);
  uint8_t* dst = reinterpret_cast<uint8_t*>(out->data());
  // Null input tells the resampler to flush what it holds; a full result may leave more for the
  // next call.
  const int got = swr_convert(m_swr, &dst, int(kMovieSoundPieceFrames), nullptr, 0);
  // An error code is negative and would become a huge size, so it counts as no frames.
  out->resize(size_t(std::max(got, 0)) * kMovieAudioChannels);
  return got >= 0;
}

}  // namespace media
