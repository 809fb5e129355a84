#include "platform/media/ffmpeg_allocation_cap.h"

#include <mutex>

extern "C" {
#include <libavutil/mem.h>
}

#include "platform/media/media_limits.h"

namespace media {
namespace {

std::mutex g_mutex;
int g_encoderScopes = 0;  // under g_mutex

}  // namespace

void CapFfmpegAllocations() {
  static const bool capped = [] {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_encoderScopes == 0) av_max_alloc(kMaxFfmpegAllocationBytes);
    return true;
  }();
  (void)capped;
}

EncoderAllocations::EncoderAllocations() {
  CapFfmpegAllocations();
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_encoderScopes++ == 0) av_max_alloc(kMaxEncoderAllocationBytes);
}

EncoderAllocations::~EncoderAllocations() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (--g_encoderScopes == 0) av_max_alloc(kMaxFfmpegAllocationBytes);
}

}  // namespace media
