/*
 * Opens a media file just long enough to read its frame size or its duration, and reports failure
 * as 0.
 */
#include "korvel/tabs/event/event_media_probe.h"

#include <filesystem>

#include "platform/media/media_duration.h"
#include "platform/media/video_file_decoder.h"

namespace korvel::tabs {

int GetAviFrameSize(const std::string& pathUtf8, int* width, int* height) {
  if (pathUtf8.empty()) return 0;
  std::string error;
  const auto decoder = media::VideoFileDecoder::Open(std::filesystem::path(pathUtf8), &error);
  if (!decoder || decoder->Info().width <= 0 || decoder->Info().height <= 0) return 0;
  if (width) *width = decoder->Info().width;
  if (height) *height = decoder->Info().height;
  return 1;
}

int SoundFileSeconds(const std::string& pathUtf8) {
  if (pathUtf8.empty()) return 0;
  const int64_t duration = media::MediaFileDuration100ns(std::filesystem::path(pathUtf8));
  if (duration <= 0) return 0;
  const int64_t seconds = duration / 10000000;
  // Capped before narrowing to int; at 120 ticks per second the cap gives 120000000, which still
  // fits.
  return seconds > 1000000 ? 1000000 : static_cast<int>(seconds);
}

}  // namespace korvel::tabs
