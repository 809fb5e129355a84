/*
 * Looks up a named frame in the skin mesh that the held slot has at the time of the call and
 * returns its local translation, so no mesh pointer is kept between calls.
 */
#include "korvel/tabs/camera/mesh_slot_frames.h"

#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "platform/d3dx/frame.h"

namespace korvel::tabs {

std::optional<d3dx::Vector3> MeshSlotFrames::FrameTranslation(const char* name) const {
  const CSkinMesh9* mesh = GetSkinMeshSlot(m_slot);
  if (!mesh || !name || !mesh->GetFrameRoot()) return std::nullopt;
  const d3dx::Frame* frame = d3dx::FrameFind(mesh->GetFrameRoot(), name);
  if (!frame) return std::nullopt;
  const d3dx::Matrix& m = frame->TransformationMatrix;
  return d3dx::Vector3{m._41, m._42, m._43};
}

}  // namespace korvel::tabs
