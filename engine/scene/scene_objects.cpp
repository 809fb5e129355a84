/*
 * Holds the fixed table of scene object records and passes placement and scale on to the model
 * instance with the same number. At turns a number outside the table into null, and the functions
 * taking a number rely on it for their range check. Records and instances have separate lifetimes:
 * clearing a record deletes no instance.
 */
#include "engine/scene/scene_objects.h"

#include "engine/graphics/device_holder.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/view/camera_projection.h"
#include "platform/gfx/device.h"

namespace {

using H = CD3DDeviceHolder;

// Position, normal, diffuse and specular colour, one texture coordinate pair.
constexpr uint32_t kSceneVertexFormat = 0x1D2;

SceneObject g_objects[kSceneObjectCount];

SceneObject* At(int n) { return n >= 0 && n < kSceneObjectCount ? &g_objects[n] : nullptr; }

}  // namespace

void ResetSceneObjects() {
  for (int n = 0; n < kSceneObjectCount; ++n) ClearSceneObject(n);
}

void ClearSceneObject(int n) {
  // The kind falls back to 0, so GetSceneObjectInstance returns null for this number even while an
  // instance remains in the slot.
  if (SceneObject* o = At(n)) *o = SceneObject{};
}

void SetSceneObject(int n, int16_t textureNumber, uint32_t flags, double x, double y, double z, double rx, double ry,
                    double rz, int16_t kind, int meshSlot) {
  SceneObject* o = At(n);
  if (!o) return;
  o->textureNumber = textureNumber;
  o->addressMode = 0;
  o->flags = flags;
  o->kind = kind;
  o->position[0] = x;
  o->position[1] = y;
  o->position[2] = z;
  o->rotation[0] = static_cast<float>(rx);
  o->rotation[1] = static_cast<float>(ry);
  o->rotation[2] = static_cast<float>(rz);
  o->srcBlend = 2;
  o->destBlend = 1;
  o->scale[0] = o->scale[1] = o->scale[2] = 1;
  // Only the effect number is reset; drawMode keeps its earlier value until SetSceneObjectModes is
  // called.
  o->effectNumber = 0;
  o->colour = 0xFFFFFFFFu;
  o->shown = o->active = 1;
  // Other kinds end here with the record filled and the instance slot untouched.
  if (kind != kSceneObjectInstance) return;
  CreateMeshInstance(n, meshSlot);
  SetInstancePosition(n, x, y, z);
  // The instance is looked up after creation and may be null, in which case there is no placed
  // position to set.
  if (CSkinMeshInstance* instance = GetMeshInstance(n)) instance->SetPlacedPosition(x, y, z);
  SetInstanceScale(n, 1, 1, 1);
  SetInstanceRotation(n, rx, ry, rz);
}

void SetSceneObjectModes(int n, int16_t drawMode, int16_t effectNumber) {
  if (SceneObject* o = At(n)) {
    o->drawMode = drawMode;
    o->effectNumber = effectNumber;
  }
}

void SetSceneObjectScale(int n, double x, double y, double z) {
  SceneObject* o = At(n);
  if (!o) return;
  o->scale[0] = x;
  o->scale[1] = y;
  o->scale[2] = z;
  // The record takes the scale even without an instance; an instance created later by
  // SetSceneObject starts at scale 1 again.
  if (GetSceneObjectInstance(n)) SetInstanceScale(n, x, y, z);
}

const SceneObject* GetSceneObject(int n) { return At(n); }

CSkinMeshInstance* GetSceneObjectInstance(int n) {
  const SceneObject* o = At(n);
  // The kind is tested first, so an instance in slot n that this record does not own is not
  // returned.
  return o && o->kind == kSceneObjectInstance ? GetMeshInstance(n) : nullptr;
}

void DrawSceneObjects() {
  gfx::Device* device = H::GetDevice();
  if (!device) return;
  H::SetFVF(kSceneVertexFormat);
  H::SetRenderState(gfx::rs::kZEnable, 1);
  H::SetRenderState(gfx::rs::kZWriteEnable, 1);
  H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kModulate);
  H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  H::SetTextureStageState(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
  H::SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kModulate);
  H::SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
  H::SetTextureStageState(0, gfx::tss::kAlphaArg2, gfx::ta::kDiffuse);
  // Left-handed, unlike every other pass; the instances set their own.
  SetCameraTransforms(device, ProjectionHand::kLeft);
  // Every object the editors place is a model instance, drawn with the
  // instances; no other kind has anything to draw.
  H::SetRenderState(gfx::rs::kZEnable, 1);
  H::SetRenderState(gfx::rs::kZWriteEnable, 1);
}
