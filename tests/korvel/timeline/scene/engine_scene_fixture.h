#pragma once
// The real engine ready for the preview scene: a started headless device,
// the preview's render slot drawing into a 360 x 203 window, the sample
// content mounted with its tables and catalogue, and the character scene
// reset; and the program's scene machinery over a fresh project state.
#include <gtest/gtest.h>

#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/scene/content_tables.h"
#include "engine/view/camera.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/character_thumbnail_view.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/scene/render_state.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "tests/korvel/timeline/scene/engine_dancer.h"
#include "platform/os/paths.h"
#include "tests/korvel/preview/preview_device_fixture.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline::testing_records {

inline constexpr int kSceneWidth = 360, kSceneHeight = 203;

class EngineSceneTest : public korvel::testing::PreviewDeviceTest {
 protected:
  void SetUp() override {
    PreviewDeviceTest::SetUp();
    PrepareCharacterThumbnailSlot();
    ASSERT_TRUE(OpenPreviewDevice(kSceneWidth, kSceneHeight));
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    LoadContentCatalog(m_catalog);
    host.catalog = &m_catalog;
    ResetCharacterScene();
  }
  void TearDown() override {
    for (int c = 0; c < 3; ++c) UnloadCharacter(c);
    ClearContentTables();
    ClearAllDataTables();
    PreviewDeviceTest::TearDown();
  }
  static void LoadDancer(int c, float x) {
    const char* failure = PrepareEngineDancer(c, x);
    ASSERT_EQ(failure, nullptr) << c << ": " << failure;
  }
  static d3dx::Vector3 Cog(int c) {
    float v[3] = {};
    GetInstanceFrameWorldPosition(v, kCharacterBodySlots[c], "DanceBiped_COG");
    return {v[0], v[1], v[2]};
  }
  // The picture the idle pump draws next (the preview slot renders, so the
  // build leaves the frame to it), through the test's camera.
  static gfx::Image Frame() {
    SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);
    RenderPreviewWindow();
    return PreviewBackBuffer();
  }

  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
  korvel::testing::FakePreviewHost host;
};

// The program's scene machinery over a fresh project state and its rows.
struct ProgramRuntime {
  explicit ProgramRuntime(const ContentCatalog* catalog, TimelineWindowLinks links = {})
      : project(catalog), runtime(project, model, catalog, std::move(links)) {}
  testsupport::TempHome home;
  CEditData project;
  RowHost rows;
  TimelineModel model{project.GetTimeBase(), rows, {}};
  TimelineSceneRuntime runtime;
};

}  // namespace korvel::timeline::testing_records
