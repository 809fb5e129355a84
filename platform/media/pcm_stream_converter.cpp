#include "platform/media/pcm_stream_converter.h"

#include <climits>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/media/movie_sound_conversion.h"

namespace media {

PcmStreamConverter::~PcmStreamConverter() { Stop(); }

void PcmStreamConverter::Stop() { swr_free(&m_swr); }

bool PcmStreamConverter::Start(int inChannels, int inRate, int outChannels, int outRate) {
  Stop();
  if (PcmFrameBytes({inChannels, inRate, PcmSampleType::kS16}) == 0 ||
      PcmFrameBytes({outChannels, outRate, PcmSampleType::kS16}) == 0) {
    return false;
  }
  AVChannelLayout in{}, out{};
  av_channel_layout_default(&in, inChannels);
  av_channel_layout_default(&out, outChannels);
  const int r = swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_S16, outRate, &in, AV_SAMPLE_FMT_S16, inRate, 0,
                                    nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (r < 0 || swr_init(m_swr) < 0) {
    Stop();
    return false;
  }
  m_outChannels = outChannels;
  return true;
}

// Feeds frames (none: the flush) and appends every frame the resampler gives.
bool PcmStreamConverter::Drain(const uint8_t* in, size_t frames, std::vector<uint8_t>* out) {
  if (!m_swr || frames > size_t(INT_MAX)) {
    Stop();
    return false;
  }
  const size_t frameBytes = size_t(m_outChannels) * 2;
  int feed = int(frames);
  const uint8_t* src = in;
  for (;;) {
    const int room = swr_get_out_samples(m_swr, feed);
    if (room < 0) {
      Stop();
      return false;
    }
    if (room == 0) return true;
    const size_t base = out->size();
    out->resize(base + size_t(room) * frameBytes);
    uint8_t* dst = out->data() + base;
    const int got = swr_convert(m_swr, &dst, room, src ? &src : nullptr, feed);
    if (got < 0) {
      out->resize(base);
      Stop();
      return false;
    }
    out->resize(base + size_t(got) * frameBytes);
    // Input is taken whole by the first call; a flush goes on until empty.
    if (src || got == 0) return true;
  }
}

bool PcmStreamConverter::Convert(const uint8_t* in, size_t frames, std::vector<uint8_t>* out) {
  if (frames == 0) return m_swr != nullptr;
  return Drain(in, frames, out);
}

bool PcmStreamConverter::Finish(std::vector<uint8_t>* out) {
  if (!m_swr) return false;
  const bool ok = Drain(nullptr, 0, out);
  Stop();
  return ok;
}

}  // namespace media
