/*
 * Opens a media file and takes the first length it offers, from a video stream, then a sound
 * stream, then the container, before closing it again.
 */
#include "platform/media/media_duration.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/media/local_media_file.h"

namespace media {
namespace {

constexpr AVRational kUnits{1, 10000000};

int64_t Duration(const AVFormatContext* f) {
  for (unsigned i = 0; i < f->nb_streams; ++i) {
    const AVStream* st = f->streams[i];
    // Cover art in a sound file is a video stream too; skipping it leaves the length to the sound.
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    // 90 frames at 30/1 are 90 ticks of 1/30 s, so 3 s or 30000000 units.
    if (st->nb_frames > 0 && rate.num > 0 && rate.den > 0) return av_rescale_q(st->nb_frames, av_inv_q(rate), kUnits);
  }
  for (unsigned i = 0; i < f->nb_streams; ++i) {
    const AVStream* st = f->streams[i];
    if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && st->duration != AV_NOPTS_VALUE && st->duration > 0)
      return av_rescale_q(st->duration, st->time_base, kUnits);
  }
  if (f->duration != AV_NOPTS_VALUE && f->duration > 0) return av_rescale_q(f->duration, AV_TIME_BASE_Q, kUnits);
  return 0;
}

}  // namespace

int64_t MediaFileDuration100ns(const std::filesystem::path& path) {
  AVFormatContext* format = nullptr;
  if (!OpenLocalMediaFile(path, &format)) return 0;
  const int64_t d = Duration(format);
  avformat_close_input(&format);
  return d;
}

}  // namespace media
