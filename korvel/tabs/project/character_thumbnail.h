#pragma once
// The project page's character thumbnail without widgets: the slot's
// character drawn through render slot 2 into a 176 x 247 picture. The render
// borrows the project's preview option, the camera, the preview-camera flag
// and the render slot's registration; every one of them is put back on every
// way out, and the slot's old picture stays until a new one exists.
#include "korvel/preview/character_thumbnail_view.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/gfx/image.h"

namespace korvel::tabs {

inline constexpr int kThumbnailRenderSlot = korvel::kCharacterThumbnailSlot;
inline constexpr int kCharacterThumbnailWidth = korvel::kCharacterThumbnailWidth;
inline constexpr int kCharacterThumbnailHeight = korvel::kCharacterThumbnailHeight;

// The engine and the windows as the thumbnail render uses them.
class ThumbnailRenderPort {
 public:
  virtual ~ThumbnailRenderPort() = default;
  // Render slot 2 registered with the thumbnail's render callback for the
  // slot's character; false when slot 2 has no swap chain or back buffer.
  virtual bool BeginThumbnailView(int slot) = 0;
  // Render slot 2 without window and callback again.
  virtual void EndThumbnailView() = 0;
  // The timeline window's preview-camera flag.
  virtual bool IsPreviewCameraSet() = 0;
  virtual void SetPreviewCamera(bool on) = 0;
  virtual void SaveCamera() = 0;
  virtual void RestoreCamera() = 0;
  // The slot's body instance drawn by view 2 without its "FA508_obj" mesh,
  // or back in view 0 with the mesh.
  virtual void ShowInThumbnailView(int slot, bool on) = 0;
  // Slots 0 and 2 active, two preview frames, then slot 2 inactive.
  virtual void RenderThumbnailFrames() = 0;
  // Slot 2's back buffer scaled to 176 x 247; false when it cannot be had.
  virtual bool CopyThumbnail(gfx::Image* out) = 0;
  virtual void RefreshCurrentPositionKeepFocus() = 0;
};

// Renders the slot's character into out (left alone on failure). True when
// a picture was made: only then is the slot's thumbnail made.
bool RenderCharacterThumbnail(int slot, korvel::timeline::CEditData& project, ThumbnailRenderPort& port,
                              gfx::Image* out);

}  // namespace korvel::tabs
