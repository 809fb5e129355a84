/*
 * Supplies the function that turns a character slot into a QImage. RenderCharacterThumbnail runs
 * the steps and calls back into EngineThumbnailPort, which passes them to the engine's camera and
 * views and to the editor windows.
 */
#include "korvel/app/character_thumbnail_link.h"

#include "engine/graphics/view_slots.h"
#include "engine/view/camera.h"
#include "korvel/app/program_objects.h"
#include "korvel/preview/character_thumbnail_view.h"
#include "korvel/preview/idle_frame.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/tabs/project/character_thumbnail.h"

namespace korvel::app {
namespace {

constexpr int kPreviewSlot = 0;

class EngineThumbnailPort final : public korvel::tabs::ThumbnailRenderPort {
 public:
  bool BeginThumbnailView(int slot) override { return korvel::BeginCharacterThumbnailView(slot); }
  void EndThumbnailView() override { korvel::EndCharacterThumbnailView(); }
  bool IsPreviewCameraSet() override {
    const CTevoraKorvelApp* app = GetKorvelApp();
    // With no application object the preview camera counts as off.
    return app && app->PreviewCamera.PreviewCameraMode != 0;
  }
  void SetPreviewCamera(bool on) override {
    if (CTevoraKorvelApp* app = GetKorvelApp()) app->PreviewCamera.PreviewCameraMode = on ? 1 : 0;
  }
  void SaveCamera() override { GetCameraState(&m_camera); }
  void RestoreCamera() override { SetCameraD(m_camera); }
  void ShowInThumbnailView(int slot, bool on) override { korvel::ShowCharacterInThumbnailView(slot, on); }
  void RenderThumbnailFrames() override {
    SetViewActive(kPreviewSlot, 1);
    SetViewActive(korvel::kCharacterThumbnailSlot, 1);
    // Two passes run; when the editor windows report that they rendered no frame, the engine is
    // ticked directly instead.
    for (int frame = 0; frame < 2; ++frame)
      if (!ProgramEditorWindows().RenderPreviewFrame()) korvel::RunPreviewEngineTick();
    SetViewActive(korvel::kCharacterThumbnailSlot, 0);
  }
  bool CopyThumbnail(gfx::Image* out) override { return korvel::CopyCharacterThumbnail(out); }
  void RefreshCurrentPositionKeepFocus() override { ProgramEditorWindows().RefreshCurrentPositionKeepFocus(); }

 private:
  // Filled by SaveCamera and read by RestoreCamera, so a save has to come before each restore.
  CameraState m_camera{};
};

}  // namespace

std::function<bool(int slot, QImage* out)> MakeCharacterThumbnailRenderer() {
  return [](int slot, QImage* out) {
    // One port serves all calls and holds a single saved camera, so renders must not overlap or
    // nest.
    static EngineThumbnailPort port;
    // The QImage made from these pixels only wraps this local buffer; copy() is what lets the
    // result outlive it. Rows are width * 4 bytes, 704 for a picture 176 wide.
    gfx::Image picture;
    if (!out || !korvel::tabs::RenderCharacterThumbnail(slot, ProgramEditData(), port, &picture) || picture.Empty())
      return false;
    // gfx pixels are 0xAARRGGBB words, QImage's 32-bit layout; shown opaque.
    *out = QImage(picture.bgra.data(), int(picture.width), int(picture.height), int(picture.width) * 4,
                  QImage::Format_RGB32)
               .copy();
    return true;
  };
}

}  // namespace korvel::app
