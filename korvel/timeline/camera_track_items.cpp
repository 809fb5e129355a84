/*
 * Builds one track item per entry of the camera list, at the same index.
 */
#include "korvel/timeline/camera_track_items.h"

namespace korvel::timeline {

std::vector<korvel::CameraTrackItem> CameraTrackItemsOf(const PlayTrackTables& tables) {
  const std::vector<PlayTrackItem>& cameras = tables.List(kCameraList);
  std::vector<korvel::CameraTrackItem> items(cameras.size());
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const PlayTrackItem& r = cameras[i];
    korvel::CameraTrackItem& c = items[i];
    c.cameraNumber = r.contentId;
    c.trackingFlags = r.flags;
    c.boneKind = r.cameraValue;
    c.custom = r.customCamera;
    // The key lists are filled for custom cameras only, and a null path leaves its list as
    // constructed, so a custom item may lack keys.
    if (!r.customCamera) continue;
    if (r.framePath) c.eyeKeys = *r.framePath;
    if (r.frameAux) c.targetKeys = *r.frameAux;
  }
  return items;
}

}  // namespace korvel::timeline
