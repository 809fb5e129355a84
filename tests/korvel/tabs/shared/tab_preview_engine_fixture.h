#pragma once
// A started engine with the sample content mounted, its catalogue loaded and
// the tab preview ready in window slot 1, for the editors whose previews draw
// through it. Host is the preview host the test installs (a FakePreviewHost
// that answers the page the editor sits on).
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/scene/render_state.h"
#include "platform/os/paths.h"
#include "tests/korvel/preview/preview_device_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace korvel::tabs {

template <class Host>
class TabPreviewEngineTest : public korvel::testing::PreviewDeviceTest {
 protected:
  // The render size, and the size of slot 1's window.
  TabPreviewEngineTest(int width, int height, int pictureWidth, int pictureHeight)
      : m_width(width), m_height(height), m_pictureWidth(pictureWidth), m_pictureHeight(pictureHeight) {}

  void SetUp() override {
    PreviewDeviceTest::SetUp();
    for (auto& skip : CharacterBufferSkip) skip = 0;
    SetViewSize(1, m_pictureWidth, m_pictureHeight);
    ASSERT_TRUE(OpenPreviewDevice(m_width, m_height, 1024));
    m_windows[1].Resize(m_pictureWidth, m_pictureHeight);
    SetFixedTimeStep(0.25);
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    LoadContentCatalog(m_catalog);
    m_host.catalog = &m_catalog;
    ResetTabPreviewView();
    ASSERT_EQ(InitThumbnailWindow(1), 1);
    SetTabPreviewReady();
  }
  void TearDown() override {
    ResetTabPreview();
    ResetTabPreviewView();
    UnloadCharacter(0);
    UnloadStage();
    ClearAllDataTables();
    PreviewDeviceTest::TearDown();
  }

  int m_width, m_height, m_pictureWidth, m_pictureHeight;
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  ContentCatalog m_catalog;
  Host m_host;
};

}  // namespace korvel::tabs
