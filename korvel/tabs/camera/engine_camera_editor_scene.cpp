/*
 * Carries out the camera editor's requests on the engine: the camera record, the view slots, the
 * application's preview switches and the character instances. Characters are numbered 0 to 2 and
 * translated to their body slots here; other numbers are ignored or answered with zeros or false.
 * Poses and directions are taken at the timeline position, asked for anew at each call.
 * BeginPreview keeps the window that EndPreview later releases, and RenderPreview draws into the
 * view slot switched on in between.
 */
#include "korvel/tabs/camera/engine_camera_editor_scene.h"

// The catalogue before the engine camera: the camera's record accessor shares
// its name with the catalogue's camera record.
#include "korvel/catalog/content_catalog.h"

#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/runtime/engine_tick.h"
#include "engine/view/camera.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/scene/scene_slot_map.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/scene/character_motion.h"

namespace korvel::tabs {
namespace {

constexpr int kPreviewSlot = 1;
constexpr int kMainSlot = 0;
// The tab preview's stand-in dancer.
constexpr int kPlaceholderSlot = kTabPreviewFirstSlot + 1;

bool IsCharacter(int c) { return c >= 0 && c < 3; }
int Body(int c) { return CharacterBodySlot(c); }
// The exclusive end of a character's slots: the next character's body slot or, for character 2,
// the first slot of the tab preview. This relies on the blocks following one another in ascending
// order.
int EndOf(int c) { return c + 1 < 3 ? CharacterBodySlot(c + 1) : kTabPreviewFirstSlot; }

}  // namespace

void EngineCameraEditorScene::GetCamera(double eye[3], double target[3], double* fov) {
  CameraState k;
  GetCameraState(&k);
  for (int a = 0; a < 3; ++a) {
    eye[a] = k.position[a];
    target[a] = k.lookAt[a];
  }
  if (fov) *fov = k.fov;
}

// Moves the camera and leaves the field of view as it is. The position goes into both position and
// eye, the up vector is reset to +Y, and the view is rebuilt last so that it takes in all of these
// values.
void EngineCameraEditorScene::SetCamera(const double eye[3], const double target[3]) {
  CameraState& k = CameraRecord();
  for (int a = 0; a < 3; ++a) {
    k.position[a] = eye[a];
    k.lookAt[a] = target[a];
    k.eye[a] = static_cast<float>(eye[a]);
  }
  k.up[0] = 0.0f;
  k.up[1] = 1.0f;
  k.up[2] = 0.0f;
  RebuildCameraView();
}

// Only stores the angle; unlike SetCamera, it does not rebuild the view itself.
void EngineCameraEditorScene::SetFieldOfView(double degrees) { CameraRecord().fov = static_cast<float>(degrees); }

// Any mode other than 0 counts as locked, while SetCameraLocked writes only 0 or 1. Without an
// application the camera reads as unlocked.
bool EngineCameraEditorScene::IsCameraLocked() {
  const CTevoraKorvelApp* app = GetKorvelApp();
  return app && app->PreviewCamera.PreviewCameraMode != 0;
}

void EngineCameraEditorScene::SetCameraLocked(bool locked) {
  if (CTevoraKorvelApp* app = GetKorvelApp()) app->PreviewCamera.PreviewCameraMode = locked ? 1 : 0;
}

void EngineCameraEditorScene::SetScenePreviewFlag(bool on) {
  if (CTevoraKorvelApp* app = GetKorvelApp()) app->PreviewCamera.CameraScenePreviewFlag = on ? 1 : 0;
}

bool EngineCameraEditorScene::IsMainViewActive() { return IsViewActive(kMainSlot) == 1; }

void EngineCameraEditorScene::SetMainViewActive(bool active) { SetViewActive(kMainSlot, active ? 1 : 0); }

// The index check comes first, so no slot is worked out for a number outside 0 to 2. A loaded body
// that is hidden counts as not shown.
bool EngineCameraEditorScene::IsCharacterShown(int c) {
  return IsCharacter(c) && GetSkinMeshSlot(Body(c)) != nullptr && IsInstanceVisible(Body(c)) == 1;
}

void EngineCameraEditorScene::GetCharacterOffsets(int c, float place[3], float turn[3]) {
  // Zeroed before the checks, so the caller gets a zero offset and turn for a character without an
  // instance.
  for (int a = 0; a < 3; ++a) place[a] = turn[a] = 0.0f;
  if (!IsCharacter(c) || !GetMeshInstance(Body(c))) return;
  GetInstanceOffset(Body(c), place);
  GetInstanceRotationOffset(Body(c), turn);
}

void EngineCameraEditorScene::SetCharacterOffsets(int c, const float place[3], const float turn[3]) {
  if (!IsCharacter(c) || !GetMeshInstance(Body(c))) return;
  SetInstanceOffset(Body(c), place[0], place[1], place[2]);
  SetInstanceRotationOffsetClearRotation(Body(c), turn[0], turn[1], turn[2]);
}

// The base place is the motion's ground offset plus the project's initial placement, the latter in
// x and z only. A ground offset of (1, 0, 2) with a placement of x 5 and z 3 gives (6, 0, 5).
// Without a motion the direction stays 0 and the placement alone counts.
void EngineCameraEditorScene::GetCharacterBase(int c, double place[3], double* direction) {
  for (int a = 0; a < 3; ++a) place[a] = 0.0;
  if (direction) *direction = 0.0;
  if (!IsCharacter(c)) return;
  if (m_motion) {
    const d3dx::Vector3 ground = m_motion->GetCharacterGroundOffset(c);
    place[0] = ground.x;
    place[1] = ground.y;
    place[2] = ground.z;
    if (direction) *direction = m_motion->GetCharacterDirectionAt(c, CurrentPosition());
  }
  if (m_project) {
    place[0] += m_project->GetInitialPlacement().positions[c][0];
    place[2] += m_project->GetInitialPlacement().positions[c][2];
  }
}

// Sets the view for the character's whole block of slots, not just the body, so that its other
// instances go to the same view. Slots without an instance are passed over.
void EngineCameraEditorScene::SetCharacterView(int c, int view) {
  if (!IsCharacter(c)) return;
  for (int slot = Body(c); slot < EndOf(c); ++slot)
    if (GetMeshInstance(slot)) SetInstanceView(slot, view);
}

// The body's frame is unpinned after the posing, and also when there is no motion to pose from.
void EngineCameraEditorScene::PoseCharacterAtCurrentPosition(int c) {
  if (!IsCharacter(c)) return;
  if (m_motion) m_motion->PoseCharacterAt(c, CurrentPosition());
  if (GetMeshInstance(Body(c))) UnpinInstanceFrame(Body(c));
}

void EngineCameraEditorScene::SetPlaceholderOffsets(const float place[3], const float turn[3]) {
  if (!GetMeshInstance(kPlaceholderSlot)) return;
  SetInstanceOffset(kPlaceholderSlot, place[0], place[1], place[2]);
  SetInstanceRotationOffsetClearRotation(kPlaceholderSlot, turn[0], turn[1], turn[2]);
}

// The window is remembered because EndPreview gets no argument and must release the same one.
void EngineCameraEditorScene::BeginPreview(void* window) {
  m_window = window;
  LoadIdlePreview(1);
  RegisterThumbnailWindowCallbacks(window);
  SetViewActive(kPreviewSlot, 1);
}

void EngineCameraEditorScene::EndPreview() {
  ClearTabPreview();
  // The preview's window goes with the editor.
  ReleaseThumbnailWindow(m_window);
  m_window = nullptr;
}

// The tick runs before the drawing, so the picture shows the state after it. Only the preview's
// slot is drawn, not the main view.
void EngineCameraEditorScene::RenderPreview() {
  RunEngineTick(0);
  RenderView(kPreviewSlot);
}

}  // namespace korvel::tabs
