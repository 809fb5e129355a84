#pragma once
// The event page's placement preview on the real scene: the project's initial
// placement, the characters' position table and body instances, the
// timeline's character motion (ground offsets, directions at a position,
// posing) and the editor's windows (the current position, one preview frame).
#include <functional>

#include "korvel/shell/editor_access.h"
#include "korvel/tabs/event/event_page.h"

namespace korvel::timeline {
class CEditData;
class CharacterMotion;
}  // namespace korvel::timeline

namespace korvel::tabs {

class EngineEventScene final : public EventScenePort {
 public:
  // The project and the windows outlive the object; motion answers the
  // timeline's character motion while it exists (null before).
  EngineEventScene(const timeline::CEditData* project, shell::EditorWindowsAccess* windows,
                   std::function<timeline::CharacterMotion*()> motion);

  EventPreviewPlacement InitialPlacement(int c) const override;
  bool SlotInUse(int c) const override;
  std::array<float, 3> GroundOffset(int c) const override;
  std::array<float, 3> CurrentPosition(int c) const override;
  void SetOffset(int c, float x, float y, float z) override;
  void SetYaw(int c, float yawDegrees, bool keepOther) override;
  float DirectionAtCurrentPosition(int c) const override;
  void ApplyStoredOffset(int c) override;
  void RefreshCurrentPosition() override;
  void PoseCharacterAtCurrentPosition(int c) override;
  void RenderPreviewOnce() override;

 private:
  int Position() const { return m_windows ? m_windows->GetCurrentPosition() : 0; }

  const timeline::CEditData* m_project;
  shell::EditorWindowsAccess* m_windows;
  std::function<timeline::CharacterMotion*()> m_motion;
};

}  // namespace korvel::tabs
