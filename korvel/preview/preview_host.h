// What the scene operations and the preview frame need from the layers above
// them: the application object (its scene and frame locks, the preview camera
// switch, the catalogue), the timeline view (its update flag, the character
// tabs, the camera row's runtime track list), the project (characters in use,
// the stage number, the preview and screen-projection settings, the frame
// rate), the stage and camera tabs, and the picture overlays.
//
// The dance editor installs its implementation once at start-up; until then a
// host answers that keeps to the process-wide locks of platform/os, has no
// catalogue and no project, and leaves the preview on. Tests install their own.
#pragma once

#include <cstdint>
#include <vector>

#include "korvel/preview/picture_overlay.h"
#include "platform/math/math.h"

class CCritSec;
struct CameraState;
struct ContentCatalog;
struct StageRecord;

namespace korvel {

// One item of the camera row's runtime track list, as the tracking camera
// reads it.
struct CameraTrackItem {
  int32_t cameraNumber = 0;     // entry of the engine's camera table
  uint32_t trackingFlags = 0;   // kTrack* bits of preview_limits.h
  int32_t boneKind = 0;         // 0..5, the tracked bone
  int32_t custom = 0;           // non-zero: a custom camera with generated keys
  std::vector<d3dx::Vector3> eyeKeys;     // one per frame of a custom camera
  std::vector<d3dx::Vector3> targetKeys;
};

class PreviewHost {
 public:
  virtual ~PreviewHost() = default;

  // [SECTION] Application object
  // The scene lock (every change of the 3D scene) and the frame lock (one
  // preview frame, one playback step).
  virtual CCritSec* SceneLock();
  virtual CCritSec* FrameLock();
  // 1 while the interactive preview camera (or the custom camera editor's
  // preview) drives the engine camera.
  virtual int32_t PreviewCameraMode() { return 0; }
  // The content catalogue, null before it is loaded.
  virtual const ContentCatalog* Catalog() { return nullptr; }
  // 1 while the custom camera editor previews a camera over the characters.
  virtual int32_t CameraScenePreviewFlag() { return 0; }
  // A camera waits to be put back by the idle pump (PendingCameraChange).
  virtual bool IsCameraChangePending() { return false; }
  // Keeps the camera as PendingCamera and raises PendingCameraChange.
  virtual void SetPendingCamera(const CameraState& camera) {}
  // Frees the application's in-memory motion buffers.
  virtual void FreeMotionBuffers() {}

  // [SECTION] Timeline view
  virtual int32_t IsUpdateEnabled() { return 1; }
  virtual void SetUpdateEnabled(int32_t flag) {}
  // Shows the character's timeline tab enabled (1) or disabled (0).
  virtual void SetTabImage(int character, int32_t flag) {}
  // A copy of the camera row's runtime track list.
  virtual std::vector<CameraTrackItem> CameraTrackList() { return {}; }
  // Entry index of that list into item and the list's length into count;
  // false when index is outside the list. The preview asks this every frame,
  // so a host whose list is costly to copy answers it without the copy; the
  // base answers from CameraTrackList.
  virtual bool CameraTrackEntry(int32_t index, CameraTrackItem* item, size_t* count);

  // [SECTION] Project
  // Marks the project's character slot used (1) or unused (0).
  virtual void SetCharacterSlotUsed(int character, int32_t value) {}
  virtual int32_t StageNumber() { return 0; }
  // The project's 3D preview setting.
  virtual bool IsPreviewEnabled() { return true; }
  // The project's screen-projection switch (1: the stage screen shows a picture).
  virtual int32_t ScreenProjection() { return 0; }
  virtual double FramesPerSecond() { return 30.0; }

  // [SECTION] Tabs and overlays
  // The side panel's current page (TabPreviewPage of tab_preview.h).
  virtual int32_t SidePanelPage() { return 0; }
  // The stage tab shows the stage's thumbnail and display name.
  virtual void ShowStageInTab(const StageRecord& stage) {}
  // The camera tab rebuilds its tables for camera set n while the set's
  // model is in the camera slot.
  virtual void RebuildCameraTable(int32_t cameraSet) {}
  // Draws the picture overlays of layer 0 (under the sprites) or 1 (over them).
  virtual void DrawPictureLayer(int layer) { ::korvel::DrawPictureLayer(layer); }
};

// Installs the host (not owned); null puts the default host back.
void SetPreviewHost(PreviewHost* host);
PreviewHost& GetPreviewHost();

}  // namespace korvel
