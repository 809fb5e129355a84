/*
 * Keeps the one process-wide host pointer, which starts at a built-in default, and gives the base
 * class's answers for the locks and the camera list.
 */
#include "korvel/preview/preview_host.h"

#include "platform/os/crit_sec.h"

namespace korvel {

namespace {

PreviewHost g_defaultHost;
PreviewHost* g_host = &g_defaultHost;

}  // namespace

// The leading :: names the global lock object; without it the name would mean this method.
CCritSec* PreviewHost::SceneLock() { return &::SceneLock; }
CCritSec* PreviewHost::FrameLock() { return &::FrameLock; }

// Writes count even when index is refused; item is then left as it was.
bool PreviewHost::CameraTrackEntry(int32_t index, CameraTrackItem* item, size_t* count) {
  const std::vector<CameraTrackItem> list = CameraTrackList();
  *count = list.size();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return false;
  *item = list[static_cast<size_t>(index)];
  return true;
}

void SetPreviewHost(PreviewHost* host) { g_host = host ? host : &g_defaultHost; }

PreviewHost& GetPreviewHost() { return *g_host; }

}  // namespace korvel
