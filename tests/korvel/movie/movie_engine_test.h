#pragma once
// A started engine for movie tests: the back buffer and render size of the
// movie, the preview window in view slot 0 presenting into the test's
// window, and afterwards the writer, the assembly and the engine's tables as
// they were.
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/scene/render_state.h"
#include "platform/os/paths.h"
#include "tests/korvel/preview/preview_device_fixture.h"
#include "tests/support/sample_data.h"

namespace movietest {

class MovieEngineTest : public korvel::testing::PreviewDeviceTest {
 protected:
  void StartAt(int width, int height) { ASSERT_TRUE(OpenPreviewDevice(width, height, 512)); }
  void TearDown() override {
    korvel::movie::FinishMovieFrames(1);
    korvel::movie::ReleaseMovieGraph();
    korvel::movie::SelectVideoCompressor("");
    korvel::movie::SharedMovieWriterState() = korvel::movie::MovieWriterState{};
    PreviewDeviceTest::TearDown();
  }
};

}  // namespace movietest
