#pragma once
// The camera list of the runtime track lists as the preview's tracking camera
// reads it (PreviewHost::CameraTrackList): one entry per record, by index.
#include <vector>

#include "korvel/preview/preview_host.h"
#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

// Each record's camera number, tracking flags, tracked bone (the item's
// camera setting), custom-camera flag and, for a custom camera, its per-frame
// eye and target keys.
std::vector<korvel::CameraTrackItem> CameraTrackItemsOf(const PlayTrackTables& tables);
// Only record index of that list into item, and the list's length into count;
// false when index is outside the list.
bool CameraTrackEntryOf(const PlayTrackTables& tables, int32_t index, korvel::CameraTrackItem* item, size_t* count);

}  // namespace korvel::timeline
