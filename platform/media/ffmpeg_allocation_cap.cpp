/*
 * Sets FFmpeg's process-wide allocation limit, switching to the encoder limit while at least one
 * EncoderAllocations object lives. A mutex guards the shared flag and the scope count.
 */
#include "platform/media/ffmpeg_allocation_cap.h"

#include <mutex>

#include "platform/media/media_limits.h"

namespace media {
namespace {

std::mutex g_mutex;
bool g_capped = false;    // under g_mutex
int g_encoderScopes = 0;  // under g_mutex

}  // namespace

void CapFfmpegAllocations(SetMaxAllocFunction setMaxAlloc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_capped) return;
  g_capped = true;
  // With a scope open the limit is left alone; the last destructor sets it.
  if (g_encoderScopes == 0) setMaxAlloc(kMaxFfmpegAllocationBytes);
}

EncoderAllocations::EncoderAllocations(SetMaxAllocFunction setMaxAlloc) : m_setMaxAlloc(setMaxAlloc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The destructor will leave the general cap in place, so a later CapFfmpegAllocations has
  // nothing to do.
  g_capped = true;
  if (g_encoderScopes++ == 0) m_setMaxAlloc(kMaxEncoderAllocationBytes);
}

EncoderAllocations::~EncoderAllocations() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (--g_encoderScopes == 0) m_setMaxAlloc(kMaxFfmpegAllocationBytes);
}

}  // namespace media
