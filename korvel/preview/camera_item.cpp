/*
 * Makes one item of the camera row the active camera. The host is asked for the item first, so an
 * index it rejects returns before anything is changed; then the stage camera's tracks are set, and
 * TakeCameraItem receives the item with its frame and field of view.
 */
#include "korvel/preview/camera_item.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/model/instance/instance_slots.h"
#include "engine/scene/content_tables.h"
#include "engine/util/trace.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_host.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_limits.h"
#include "korvel/scene/scene_slot_map.h"

namespace korvel {

void PrepareCameraItem(int32_t index, double speed, double fov) {
  CameraTrackItem item;
  size_t count = 0;
  if (!GetPreviewHost().CameraTrackEntry(index, &item, &count)) return;

  // A custom item puts no motion on the track, and its name stays empty in the trace.
  const std::string motion = item.custom ? std::string() : PutCameraMotionOnTrack(item.cameraNumber);
  SetInstanceVisible(kStageCameraSlot, 1);
  SetInstanceTrackEnable(kStageCameraSlot, 1, 0);
  SetInstanceTrackWeight(kStageCameraSlot, 0, 1.0);
  SetInstanceTrackWeight(kStageCameraSlot, 1, 0.0);
  SetInstanceTrackSpeed(kStageCameraSlot, 0, speed);
  const CameraBlock* block = GetCameraTableEntry(item.cameraNumber);
  char eyeFrame[sizeof block->eyeFrame] = {};
  // The precision stops the read one short of the field's size, so a name without a terminator is
  // not overrun.
  if (block) std::snprintf(eyeFrame, sizeof eyeFrame, "%.*s", static_cast<int>(sizeof eyeFrame - 1), block->eyeFrame);
  EngineTrace("[CAMERA] %d %s %s \n", index, motion.c_str(), eyeFrame);

  // A custom camera's frame counter may have been set for this item just
  // before; the preview takes it over only with its next frame.
  const int32_t waiting = GetCameraItemFrame();
  const int32_t frame = waiting != kNoCameraItemFrame ? waiting : GetCameraItemCurrentFrame();
  TakeCameraItem(index, item, frame, fov);
}

}  // namespace korvel
