// The face editor on a started engine with the sample content: its face
// preview draws the editor's face and follows a picked part, its thumbnail is
// a 174 x 117 BMP of that face, and once it closes the engine's frame rate,
// lights and preview slots are as they were and the main preview draws the
// same picture as before it opened (the preview aims the engine's one camera
// at the face).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/util/frame_timer.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/scene/render_state.h"
#include "korvel/tabs/face/face_editor_session.h"
#include "platform/d3dx/bmp_file.h"
#include "platform/gfx/swap_chain.h"
#include "platform/os/paths.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/support/image_compare.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/korvel/tabs/shared/tab_preview_engine_fixture.h"

namespace korvel::tabs {
namespace {

constexpr int kW = 720, kH = 406;

// The side panel shows the face page.
class FacePageHost : public testing::FakePreviewHost {
 public:
  int32_t SidePanelPage() override { return kPageFace; }
};

class FaceEditorOnTheEngine : public TabPreviewEngineTest<FacePageHost> {
 protected:
  // The tab preview's window slot at the size the program gives it.
  FaceEditorOnTheEngine() : TabPreviewEngineTest(kW, kH, kW, kH) {}

  static gfx::Image BackBuffer(int slot) {
    gfx::Surface* back = nullptr;
    gfx::Image image;
    if (gfx::Failed(GetViewSwapChain(slot)->GetBackBuffer(0, &back))) return image;
    GetD3DDevice()->ReadSurface(back, &image);
    back->Release();
    return image;
  }
  static gfx::Image MainFrame() {
    RenderPreviewWindow();
    return BackBuffer(0);
  }
  static gfx::Image FaceFrame() {
    RenderThumbnailWindow();
    return BackBuffer(1);
  }
  static size_t Differing(const gfx::Image& a, const gfx::Image& b) {
    return testsupport::CompareImages(a, b, 0, true).differingPixels;
  }
};

TEST_F(FaceEditorOnTheEngine, DrawsTheFaceFollowsAPickAndLeavesTheMainPreviewAsItWas) {
  // The main preview: a dancer on the sample stage.
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(0, &record);
  StoreCharacterPosition(0, 0, 0, 0);
  ASSERT_TRUE(LoadCharacterEditData(0));
  MarkStageReady();
  LoadStage(0);
  AllocAllDropShadowMaps();
  SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);
  InitFrameTimer(30);
  SetDirectionalLight(0, 0.25f, 1, 0);
  gfx::Light lightsBefore[kFaceEditorSavedLights];
  for (int n = 0; n < kFaceEditorSavedLights; ++n) GetLightRecord(n, &lightsBefore[n]);
  const gfx::Image before = MainFrame();
  ASSERT_FALSE(before.Empty());

  {
    FaceEditorSession session;
    SetViewActive(0, 0);
    EXPECT_EQ(GetFrameRate(), 60.0);
    ASSERT_TRUE(session.LoadPreviewModel());
    RegisterThumbnailWindowCallbacks(&m_windows[1]);
    const FacePartLists lists = CatalogFacePartLists(m_catalog);
    ASSERT_EQ(lists[0]->size(), 4u);

    // The face on the white ground.
    const gfx::Image open = FaceFrame();
    ASSERT_FALSE(open.Empty());
    size_t face = 0;
    for (uint32_t y = 0; y < open.height; ++y)
      for (uint32_t x = 0; x < open.width; ++x) face += (open.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(face, size_t{open.width} * open.height / 200) << "the face is drawn";
    EXPECT_LT(face, size_t{open.width} * open.height / 2) << "on its white ground";

    // The closed eye is a quick part: the next frame shows it, irises gone.
    session.PickPart(0, 1, lists);
    EXPECT_EQ(session.Parts().current[0], 1);
    const gfx::Image closed = FaceFrame();
    EXPECT_GT(Differing(open, closed), face / 10);
    EXPECT_TRUE(session.CurrentFace(lists).quick);

    const std::vector<uint8_t> thumbnail = session.PreviewThumbnailBmp();
    d3dx::BmpLayout layout;
    ASSERT_EQ(d3dx::ParseBmp(thumbnail.data(), thumbnail.size(), &layout), d3dx::BmpError::kNone);
    EXPECT_EQ(layout.width, 174);
    EXPECT_EQ(layout.height, 117);
    EXPECT_EQ(layout.bitCount, 24);
    const std::vector<uint32_t> pixels = d3dx::DecodeBmp(thumbnail.data(), thumbnail.size(), layout);
    size_t inked = 0;
    for (uint32_t p : pixels) inked += (p & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, pixels.size() / 200) << "the thumbnail shows the face";
  }

  EXPECT_EQ(GetFrameRate(), 30.0);
  for (int n = 0; n < kFaceEditorSavedLights; ++n) {
    gfx::Light after;
    GetLightRecord(n, &after);
    EXPECT_EQ(std::memcmp(&lightsBefore[n], &after, sizeof after), 0) << n;
  }
  for (int s = 138; s <= 141; ++s) EXPECT_EQ(GetSkinMeshSlot(s), nullptr) << s;
  EXPECT_EQ(GetViewSlot(1)->render, nullptr);
  EXPECT_EQ(GetViewSlot(1)->window, nullptr);
  SetViewActive(0, 1);
  const gfx::Image after = MainFrame();
  EXPECT_EQ(Differing(before, after), 0u) << "the main preview draws what it drew before";
}

}  // namespace
}  // namespace korvel::tabs
