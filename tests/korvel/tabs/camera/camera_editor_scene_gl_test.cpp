// The custom-camera editor's preview on the sample content: a character put on
// stage shows in the editor's window slot through the editor camera, centred
// in a picture of another size than the render size, and is drawn
// there only while its instances are bound to the editor's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/scene/scene_slot_map.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/view/camera.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/scene/render_state.h"
#include "korvel/tabs/camera/engine_camera_editor_scene.h"
#include "korvel/tabs/stage/engine_stage_port.h"
#include "korvel/tabs/stage/stage_environment.h"
#include "platform/os/paths.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/korvel/tabs/shared/tab_preview_engine_fixture.h"

namespace korvel::tabs {
namespace {

constexpr int kW = 360, kH = 203;
constexpr int kPictureW = 240, kPictureH = 135;

// The camera page with the editor's scene flag, as the application keeps them.
class EditorHost : public korvel::testing::FakePreviewHost {
 public:
  int32_t SidePanelPage() override { return kPageCamera; }
  int32_t CameraScenePreviewFlag() override { return sceneFlag; }
  int32_t PreviewCameraMode() override { return locked; }
  int32_t sceneFlag = 0;
  int32_t locked = 0;
};

// The engine scene with the application's two switches in the host.
class HostScene : public EngineCameraEditorScene {
 public:
  explicit HostScene(EditorHost& host) : EngineCameraEditorScene(nullptr, nullptr, {}), m_host(host) {}
  bool IsCameraLocked() override { return m_host.locked != 0; }
  void SetCameraLocked(bool on) override { m_host.locked = on; }
  void SetScenePreviewFlag(bool on) override { m_host.sceneFlag = on; }

 private:
  EditorHost& m_host;
};

class CameraEditorPreview : public TabPreviewEngineTest<EditorHost> {
 protected:
  // The editor's picture is smaller than the render size.
  CameraEditorPreview() : TabPreviewEngineTest(kW, kH, kPictureW, kPictureH) {}

  // The columns of the pixels that differ between two frames: how many, and
  // their mean column.
  static void Differences(const gfx::Image& a, const gfx::Image& b, size_t* count, double* meanX) {
    *count = 0;
    double sum = 0;
    for (uint32_t y = 0; y < a.height && y < b.height; ++y)
      for (uint32_t x = 0; x < a.width && x < b.width; ++x)
        if ((a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF)) {
          ++*count;
          sum += x;
        }
    *meanX = *count ? sum / static_cast<double>(*count) : -1.0;
  }
};

TEST_F(CameraEditorPreview, TheCharacterOnStageShowsCentredInTheEditorsViewOnlyWhileBoundToIt) {
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(0, &record);
  StoreCharacterPosition(0, 0, 0, 0);
  ASSERT_TRUE(LoadCharacterEditData(0));
  SetCharacterVisible(0, 1);

  HostScene scene(m_host);
  CustomCameraEditorModel model;
  CameraEditorSession session(scene, model);
  session.Open(&m_windows[1]);
  ASSERT_EQ(m_host.sceneFlag, 1);
  ASSERT_TRUE(session.IsRowEnabled(0));
  // Straight at the character from the front.
  const double eye[3] = {0, 9, 32}, target[3] = {0, 9, 0};
  std::copy(eye, eye + 3, session.Camera().eye);
  std::copy(target, target + 3, session.Camera().target);
  const int before = m_windows[1].frames;
  session.Idle(nullptr);
  ASSERT_GT(m_windows[1].frames, before) << "slot 1 presented into the editor's picture";
  const gfx::Image withCharacter = m_windows[1].last;
  ASSERT_EQ(withCharacter.width, static_cast<uint32_t>(kPictureW));

  // The character's instances back on the main view: the editor's view lacks it.
  scene.SetCharacterView(0, 0);
  session.Idle(nullptr);
  const gfx::Image without = m_windows[1].last;
  size_t count = 0;
  double meanX = 0;
  Differences(withCharacter, without, &count, &meanX);
  EXPECT_GT(count, static_cast<size_t>(kPictureW * kPictureH / 100)) << "the character is drawn";
  EXPECT_NEAR(meanX, kPictureW / 2.0, kPictureW / 10.0) << "and stands in the middle of the picture";
  gfx::SaveImagePng(withCharacter, "camera_editor_preview.png");
  session.Close();
  EXPECT_EQ(m_host.sceneFlag, 0);
}

// The editor's preview lights the stage as the main preview does: through
// one camera, the floor in front of the stage shows one colour in both.
TEST_F(CameraEditorPreview, TheEditorsPreviewLightsTheStageAsTheMainPreviewDoes) {
  // The stage in the scene, lit for a clear day as the stage page lights it.
  MarkStageReady();
  LoadStage(0);
  ASSERT_NE(GetMeshInstance(kStageSlot), nullptr);
  EngineStagePort stagePort;
  StageEnvironment environment(stagePort, &m_catalog, nullptr);
  environment.ApplyTimeAndWeather(0, 0);
  HostScene scene(m_host);
  CustomCameraEditorModel model;
  CameraEditorSession session(scene, model);
  session.Open(&m_windows[1]);
  const double eye[3] = {0, 20, 60}, target[3] = {0, 0, 10};
  std::copy(eye, eye + 3, session.Camera().eye);
  std::copy(target, target + 3, session.Camera().target);
  session.Idle(nullptr);
  const gfx::Image editor = m_windows[1].last;
  session.Close();

  SetCameraF(eye[0], eye[1], eye[2], target[0], target[1], target[2], 0, 1, 0, 40);
  RenderPreviewWindow();
  gfx::Surface* back = nullptr;
  ASSERT_FALSE(gfx::Failed(GetViewSwapChain(0)->GetBackBuffer(0, &back)));
  gfx::Image main;
  GetD3DDevice()->ReadSurface(back, &main);
  back->Release();

  // The mean colour of the bottom tenth of each picture: the floor nearest the camera.
  const auto floor = [](const gfx::Image& image) {
    double sum[3] = {};
    size_t n = 0;
    for (uint32_t y = image.height * 9 / 10; y < image.height; ++y)
      for (uint32_t x = image.width / 4; x < image.width * 3 / 4; ++x, ++n)
        for (int k = 0; k < 3; ++k) sum[k] += (image.Pixel(x, y) >> (8 * k)) & 0xFF;
    std::array<double, 3> mean{};
    for (int k = 0; k < 3; ++k) mean[k] = n ? sum[k] / double(n) : 0.0;
    return mean;
  };
  const std::array<double, 3> a = floor(editor), b = floor(main);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 24.0) << "channel " << k;
}

}  // namespace
}  // namespace korvel::tabs
