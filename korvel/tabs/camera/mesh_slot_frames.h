#pragma once
// The frames of the mesh in an engine mesh slot as the camera page reads
// them (the stage camera mesh in the camera slot).
#include "korvel/tabs/camera/camera_page_model.h"

namespace korvel::tabs {

class MeshSlotFrames final : public CameraFrameSource {
 public:
  explicit MeshSlotFrames(int slot) : m_slot(slot) {}
  // The translation row of the frame's local matrix; none without a mesh in
  // the slot or a frame of that name.
  std::optional<d3dx::Vector3> FrameTranslation(const char* name) const override;

 private:
  int m_slot;
};

}  // namespace korvel::tabs
