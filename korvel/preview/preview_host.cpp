#include "korvel/preview/preview_host.h"

#include "platform/os/crit_sec.h"

namespace korvel {

namespace {

PreviewHost g_defaultHost;
PreviewHost* g_host = &g_defaultHost;

}  // namespace

CCritSec* PreviewHost::SceneLock() { return &::SceneLock; }
CCritSec* PreviewHost::FrameLock() { return &::FrameLock; }

void SetPreviewHost(PreviewHost* host) { g_host = host ? host : &g_defaultHost; }

PreviewHost& GetPreviewHost() { return *g_host; }

}  // namespace korvel
