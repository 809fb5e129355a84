#include "engine/model/mesh/slots/frame_scale_points.h"

#include "engine/character/body_shape.h"
#include "engine/model/mesh/slots/mesh_slots.h"

namespace {

// An empty slot or a name the model cannot hold registers nothing.
void RegisterFrameScale(int meshSlot, int entry, const char* bone, float x, float y, float z) {
  RegisterMeshAttachPoint(meshSlot, entry, bone, x, y, z);
}

}  // namespace

void InstallFrameScaleAttachPoints() { SetMeshAttachPointHandler(&RegisterFrameScale); }
