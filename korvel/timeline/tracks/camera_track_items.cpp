/*
 * Turns the camera records of the track tables into the preview's camera items, as a whole list or
 * one by index. Both ways use the same conversion, so they agree on every entry.
 */
#include "korvel/timeline/tracks/camera_track_items.h"

namespace korvel::timeline {

namespace {

korvel::CameraTrackItem CameraTrackItemOf(const PlayTrackItem& r) {
  korvel::CameraTrackItem c;
  c.cameraNumber = r.contentId;
  c.trackingFlags = r.flags;
  c.boneKind = r.cameraValue;
  c.custom = r.customCamera;
  // Only a custom camera has keys, and either array may be missing.
  if (!r.customCamera) return c;
  if (r.framePath) c.eyeKeys = *r.framePath;
  if (r.frameAux) c.targetKeys = *r.frameAux;
  return c;
}

}  // namespace

std::vector<korvel::CameraTrackItem> CameraTrackItemsOf(const PlayTrackTables& tables) {
  const std::vector<PlayTrackItem>& cameras = tables.List(kCameraList);
  std::vector<korvel::CameraTrackItem> items;
  items.reserve(cameras.size());
  for (const PlayTrackItem& r : cameras) items.push_back(CameraTrackItemOf(r));
  return items;
}

bool CameraTrackEntryOf(const PlayTrackTables& tables, int32_t index, korvel::CameraTrackItem* item, size_t* count) {
  const std::vector<PlayTrackItem>& cameras = tables.List(kCameraList);
  *count = cameras.size();
  // The count is already written, so the caller learns it even on false; item then stays
  // untouched.
  if (index < 0 || static_cast<size_t>(index) >= cameras.size()) return false;
  *item = CameraTrackItemOf(cameras[static_cast<size_t>(index)]);
  return true;
}

}  // namespace korvel::timeline
