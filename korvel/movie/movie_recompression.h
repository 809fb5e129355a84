#pragma once
// The in-place recompression of a finished segment while the frames go on:
// the segment is encoded with the chosen video encoder into its name followed
// by "comp.avi" on a worker thread, and renamed over the segment when done.
// User-interface thread only.
#include <cstdint>
#include <filesystem>

#include "engine/package/hresult.h"

namespace korvel::movie {

// Starts compressing segment. wait 0 returns at once (the frame loop polls);
// wait 1 blocks until it is done and puts the result in place (without
// holding the segment). Set-up failures show their "sys:" message and return
// the error, with the segment left as it was and held.
HRESULT RecompressSegment(const std::filesystem::path& segment, int32_t wait);

// E_FAIL while a compression runs (each call waits at most 100 ms); 0 when
// none runs or the running one has just ended. A compression that ended well
// replaces the segment; one that failed or was cancelled leaves the segment as
// it was and its temporary file is deleted. Either way the segment is held.
HRESULT PollSegmentRecompression();

}  // namespace korvel::movie
