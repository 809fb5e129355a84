/*
 * Works out where the preview looks from and at, once per frame through UpdateSceneCamera.
 * UpdateTrackingCamera fetches the selected item from the host, ComputeItemView turns it and the
 * current frame into an eye and a target, the axis locks overwrite single coordinates, and the
 * result goes through g_camera to the engine camera. TakeCameraItem selects an item and also sets
 * the positions its locks will hold, so it belongs before the updates that use them. The state
 * lives in file-level variables that have no lock of their own.
 */
#include "korvel/preview/fixed_camera.h"

#include <vector>

#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/scene/content_tables.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/scene/scene_slot_map.h"

namespace korvel {

namespace {

FixedCamera g_camera;
// Whole points are stored; the axis flags of the item choose which coordinates of them are used.
d3dx::Vector3 g_lockEye, g_lockTarget;
int32_t g_itemFrame = 0;

bool CameraLocked() { return GetPreviewHost().PreviewCameraMode() != 0; }

d3dx::Vector3 Sum(const d3dx::Vector3& a, const d3dx::Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
d3dx::Vector3 Difference(const d3dx::Vector3& a, const d3dx::Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
d3dx::Vector3 FromArray(const float* v) { return {v[0], v[1], v[2]}; }

// Key f of a custom camera's key list; past the end the last key (a list
// shorter than the item, after an edit), none for an empty list.
d3dx::Vector3 KeyAt(const std::vector<d3dx::Vector3>& keys, int32_t f) {
  if (keys.empty()) return {};
  // With three keys, f = 5 gives the last one, keys[2]. A negative f would turn into a huge size_t
  // and give the last key as well, so ComputeItemView raises it to 0 beforehand.
  return keys[static_cast<size_t>(f) < keys.size() ? static_cast<size_t>(f) : keys.size() - 1];
}

const SkinFrame* FindFrame(int slot, const char* name) {
  const SkinFrame* root = GetInstanceFrameRoot(slot);
  return root ? static_cast<const SkinFrame*>(d3dx::FrameFind(root, name)) : nullptr;
}

d3dx::Vector3 LocalTranslation(const SkinFrame* f) {
  // The fourth row of the matrix is the translation, here relative to the parent frame.
  return {f->TransformationMatrix._41, f->TransformationMatrix._42, f->TransformationMatrix._43};
}
d3dx::Vector3 WorldTranslation(const SkinFrame* f) {
  // The combined matrix includes the parent frames, so this gives a bone's place in the scene and
  // not its offset from the parent bone.
  return {f->CombinedTransformationMatrix._41, f->CombinedTransformationMatrix._42,
          f->CombinedTransformationMatrix._43};
}

// The character a camera item tracks (the first flag wins), or -1.
int TrackedCharacter(uint32_t flags) {
  if (flags & kTrackCharacter0) return 0;
  if (flags & kTrackCharacter1) return 1;
  if (flags & kTrackCharacter2) return 2;
  return -1;
}

// A frame name from the camera table, which the catalogue file filled: never
// read past its field.
template <size_t N>
const char* FrameName(const char (&field)[N], char (&copy)[N]) {
  for (size_t i = 0; i < N; ++i) copy[i] = field[i];
  // The last character is overwritten even when the field is full, so a name that fills the whole
  // field loses its final character but still ends.
  copy[N - 1] = 0;
  return copy;
}

// The eye and the target of a camera item at frame f inside it, before the
// axis locks; false when the engine's camera table has no such camera.
bool ComputeItemView(const CameraTrackItem& item, int32_t frame, d3dx::Vector3* eyeOut, d3dx::Vector3* targetOut) {
  const CameraBlock* block = GetCameraTableEntry(item.cameraNumber);
  if (!block) return false;
  const int32_t f = frame < 0 ? 0 : frame;
  const bool custom = item.custom != 0;
  const uint32_t flags = item.trackingFlags;
  const d3dx::Vector3 fixedTarget = FromArray(block->fixedTarget);
  const d3dx::Vector3 fixedEye = FromArray(block->fixedEye);
  char eyeName[sizeof block->eyeFrame], targetName[sizeof block->targetFrame];
  const SkinFrame* targetFrame = FindFrame(kStageCameraSlot, FrameName(block->targetFrame, targetName));
  const SkinFrame* eyeFrame = FindFrame(kStageCameraSlot, FrameName(block->eyeFrame, eyeName));

  // The camera's own target point.
  d3dx::Vector3 t, o, p;
  // The target mode of the table entry comes before the item's custom keys: a fixed target ignores
  // the keys. In the remaining case a missing frame falls back to the table's fixed target.
  if (block->targetMode == kCameraFixed) t = fixedTarget;
  else if (custom) t = KeyAt(item.targetKeys, f);
  else if (GetInstanceFrameRoot(kStageCameraSlot)) t = targetFrame ? LocalTranslation(targetFrame) : fixedTarget;

  // The tracked point and the eye's offset.
  if (const int tracked = TrackedCharacter(flags); tracked >= 0) {
    const int body = CharacterBodySlot(tracked);
    const bool knownBone = item.boneKind >= 0 && item.boneKind < 6;
    const SkinFrame* bone = knownBone ? FindFrame(body, kTrackedBones[item.boneKind]) : nullptr;
    if (!GetInstanceFrameRoot(body)) {
      p = fixedTarget;
      o = t;
    } else if (!bone) {
      o = t;
    } else {
      p = WorldTranslation(bone);
      // The floor bone puts the target at height 0. This has to happen before the offset is taken,
      // because the height of that offset comes from p.y and t.y.
      if (item.boneKind == kFloorTrackedBone) {
        p.y = 0;
        if (tracked == 1) t.y = 0;
      }
      // With the camera's own target at (0, 10, 0) and the bone at (3, 12, 0) the offset is (3, 2,
      // 0). A keyed or animated eye then moves as far as the target did, keeping direction and
      // distance; without the flag it stays put and only turns toward the bone.
      o = (flags & kTrackEyeFollows) ? Difference(p, t) : d3dx::Vector3{};
    }
  } else if (block->targetMode == kCameraFixed) {
    p = fixedTarget;
    if (flags & kTrackEyeFollows) o = Difference(p, t);
  } else if (custom) {
    p = KeyAt(item.targetKeys, f);
  } else if (targetFrame) {
    p = LocalTranslation(targetFrame);
  } else {
    p = fixedTarget;
    o = t;
  }

  // The eye.
  d3dx::Vector3 e;
  // A fixed eye follows the offset sideways and in depth but keeps its own height, unlike the
  // keyed and animated eyes, which take all three coordinates.
  if (block->eyeMode == kCameraFixed) e = {fixedEye.x + o.x, fixedEye.y, fixedEye.z + o.z};
  else if (custom) e = Sum(KeyAt(item.eyeKeys, f), o);
  else if (eyeFrame) e = Sum(LocalTranslation(eyeFrame), o);
  *eyeOut = e;
  *targetOut = p;
  return true;
}

}  // namespace

const FixedCamera& GetFixedCamera() { return g_camera; }

void ResetFixedCamera() {
  if (!CameraLocked()) g_camera = FixedCamera{};
}

void SetFixedCamera(double ex, double ey, double ez, double tx, double ty, double tz) {
  if (!CameraLocked()) g_camera.SetEyeAndTarget(ex, ey, ez, tx, ty, tz);
}

void SetFixedCameraFov(double degrees) {
  if (!CameraLocked()) g_camera.fov = degrees;
}

void SelectCameraItem(int32_t item) { g_camera.item = item; }

void SetTrackingLockEye(float x, float y, float z) { g_lockEye = {x, y, z}; }
void SetTrackingLockTarget(float x, float y, float z) { g_lockTarget = {x, y, z}; }

void SetCameraItemCurrentFrame(int32_t frame) { g_itemFrame = frame; }
int32_t GetCameraItemCurrentFrame() { return g_itemFrame; }

void UpdateTrackingCamera() {
  const int32_t c = g_camera.item;
  if (c < 0) return;
  CameraTrackItem item;
  size_t count = 0;
  const bool found = GetPreviewHost().CameraTrackEntry(c, &item, &count);
  // An empty list drops the selection for good. An index missing from a list that still has
  // entries keeps it, so the item takes effect again if the list grows back.
  if (count == 0) {
    g_camera.item = -1;
    return;
  }
  // An index the list no longer has (the row changed under it) moves nothing.
  if (!found) return;
  d3dx::Vector3 e, p;
  if (!ComputeItemView(item, g_itemFrame, &e, &p)) return;
  const uint32_t flags = item.trackingFlags;
  // A lock holds its axis for the eye and the target together; the axes without a flag keep
  // following the item.
  if (flags & kLockAxisX) {
    p.x = g_lockTarget.x;
    e.x = g_lockEye.x;
  }
  if (flags & kLockAxisY) {
    p.y = g_lockTarget.y;
    e.y = g_lockEye.y;
  }
  if (flags & kLockAxisZ) {
    p.z = g_lockTarget.z;
    e.z = g_lockEye.z;
  }
  SetFixedCamera(e.x, e.y, e.z, p.x, p.y, p.z);
}

void TakeCameraItem(int32_t index, const CameraTrackItem& item, int32_t frame, double fov) {
  SelectCameraItem(index);
  d3dx::Vector3 e, p;
  // The locks start from the view at this frame, so a locked axis does not jump here and keeps
  // this coordinate in later frames. When the table has no such camera, the earlier lock positions
  // and view stay, though the index is already selected and the field of view is still set.
  if (ComputeItemView(item, frame, &e, &p)) {
    g_lockEye = e;
    g_lockTarget = p;
    SetFixedCamera(e.x, e.y, e.z, p.x, p.y, p.z);
  }
  SetFixedCameraFov(fov);
}

void UpdateSceneCamera() {
  // This runs with the preview camera on as well: the new view is then discarded by
  // SetFixedCamera, but an empty list still clears the selection.
  UpdateTrackingCamera();
  if (!CameraLocked()) AimEngineCamera(g_camera);
}

void ResetFixedCameraState() {
  // Assigned directly, without the CameraLocked test, so this reset also works while the preview
  // camera is on.
  g_camera = FixedCamera{};
  g_lockEye = g_lockTarget = {};
  g_itemFrame = 0;
}

}  // namespace korvel
