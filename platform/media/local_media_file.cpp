#include "platform/media/local_media_file.h"

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

bool OpenLocalMediaFile(const std::filesystem::path& path, AVFormatContext** format) {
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
