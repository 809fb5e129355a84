#include "platform/media/local_media_file.h"

#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "platform/media/ffmpeg_allocation_cap.h"

namespace media {

bool OpenLocalMediaFile(const std::filesystem::path& path, AVFormatContext** format) {
  // FFmpeg's notes on how it decodes a stream (skipped priming samples and
  // the like) say nothing a user or a developer of this program acts on:
  // its log keeps to errors.
  static const bool quiet = (av_log_set_level(AV_LOG_ERROR), true);
  (void)quiet;
  CapFfmpegAllocations(av_max_alloc);
  *format = nullptr;
  // "file:" and the protocol list keep a name like "http://..." or "pipe:"
  // from being anything but a local file.
  const std::string url = "file:" + path.string();
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int r = avformat_open_input(format, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (r < 0) return false;
  if (avformat_find_stream_info(*format, nullptr) < 0) {
    avformat_close_input(format);
    return false;
  }
  return true;
}

}  // namespace media
