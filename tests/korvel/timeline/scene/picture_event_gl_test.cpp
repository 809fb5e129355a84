// A picture event on the real engine, as the editor shows it: a project with
// a picture event saved and opened again by the project state (which loads
// the picture), the play tracks built from its rows, and the preview frame
// drawn at positions and through a run, the picture read back from the back
// buffer: shown where its path has it, fading in and out, gone outside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/renderer_state.h"
#include "korvel/preview/picture_overlay.h"
#include "platform/gfx/image.h"
#include "tests/korvel/timeline/scene/engine_scene_fixture.h"
#include "tests/korvel/timeline/scene/picture_event_project.h"

namespace korvel::timeline {
namespace {

using testing_records::ProgramRuntime;
using testing_records::kSceneHeight;
using testing_records::kSceneWidth;

// The event: frames 30 to 59 at 30 fps, fading in over its first 10 frames
// and out over its last 10.
constexpr int kStartFrame = 30, kLengthFrames = 30, kFadeFrames = 10;
constexpr int kTicksPerFrame = 4;

class PictureEvent : public testing_records::EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    // The preview's own picture layers, not the fake host's record of them.
    host.layerDrawer = &korvel::DrawPictureLayer;
    SetClearColor(0xFF, 0x00, 0x00, 0x40);
  }
  void TearDown() override {
    SetFixedTimeStep(0.0);
    korvel::Pictures().clear();
    korvel::PictureSources().clear();
    EngineSceneTest::TearDown();
  }

  void Open(ProgramRuntime& program) {
    testing_records::OpenProjectWithPictureEvent(program.project, program.model, program.runtime,
                                                 program.home.Path(), {kStartFrame, kLengthFrames, kFadeFrames});
  }

  // How red the back buffer is at a point of the picture space, 0 to 255.
  static int RednessAt(const gfx::Image& frame, double x, double y) {
    const gfx::Color32 c = frame.Pixel(static_cast<uint32_t>(x * kSceneWidth / 720.0),
                                       static_cast<uint32_t>(y * kSceneHeight / 406.0));
    return static_cast<int>((c >> 16) & 0xFF);
  }
  // The picture's left edge on the back buffer's middle row of the picture
  // (y 100 of the picture space), in picture-space x; -1 when none is drawn.
  static double LeftEdge(const gfx::Image& frame) {
    const uint32_t y = static_cast<uint32_t>(100.0 * kSceneHeight / 406.0);
    for (uint32_t x = 0; x < frame.width; ++x)
      if (((frame.Pixel(x, y) >> 16) & 0xFF) > 8) return x * 720.0 / kSceneWidth;
    return -1;
  }
  // The preview frame the idle pump draws next.
  static gfx::Image Drawn() {
    RenderPreviewWindow();
    return PreviewBackBuffer();
  }
};

TEST_F(PictureEvent, AtAPositionThePictureStandsOnItsPathFadedAndIsGoneOutsideTheEvent) {
  ProgramRuntime program(&m_catalog);
  ASSERT_NO_FATAL_FAILURE(Open(program));
  TimelineSceneRuntime& runtime = program.runtime;

  struct Case {
    int frame;
    int redness;  // at the picture's middle, 0 to 255
    double left;  // its left edge, -1 for no picture
  };
  // The path holds x 100 over the fade-in, runs to 400 in 21 steps, and
  // holds 400 over the fade-out.
  const Case cases[] = {
      {kStartFrame - 1, 0, -1},
      {kStartFrame + 5, 127, 100},
      {kStartFrame + 15, 255, 100 + 300.0 * 15 / 21},
      {kStartFrame + 25, 127, 400},
      {kStartFrame + kLengthFrames, 0, -1},
      {kStartFrame + kLengthFrames + 20, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    runtime.PoseSceneAtCurrentPosition(c.frame * kTicksPerFrame);
    const gfx::Image frame = Drawn();
    EXPECT_NEAR(RednessAt(frame, c.left < 0 ? 200 : c.left + 100, 100), c.redness, 3);
    if (c.left < 0) {
      EXPECT_EQ(LeftEdge(frame), -1) << "no picture outside the event";
    } else {
      EXPECT_NEAR(LeftEdge(frame), c.left, 2.5);
    }
  }
}

// The run as the movie output steps it, one frame at a time under a fixed
// time step, each step followed by the frame the idle pump draws.
TEST_F(PictureEvent, APlayedPictureFadesInMovesFadesOutAndGoesAtItsEnd) {
  int position = 0;
  TimelineWindowLinks links;
  links.currentPosition = [&] { return position; };
  links.storeCurrentPosition = [&](int ticks) { position = ticks; };
  ProgramRuntime program(&m_catalog, links);
  ASSERT_NO_FATAL_FAILURE(Open(program));
  TimelineSceneRuntime& runtime = program.runtime;

  SetFixedTimeStep(1.0 / 30.0);
  runtime.Transport().OnPlayPause();
  ASSERT_TRUE(runtime.Transport().IsPlaying());
  // By the frame each step played (the run's first call only arms it).
  std::vector<int> redness;
  std::vector<double> left;
  while (left.size() < size_t(kStartFrame + kLengthFrames + 5)) {
    const int frame = runtime.PlayState().currentFrame;
    runtime.StepPlayback();
    if (runtime.PlayState().currentFrame == frame) continue;
    ASSERT_EQ(frame, int(left.size()));
    const gfx::Image picture = Drawn();
    const double edge = LeftEdge(picture);
    left.push_back(edge);
    redness.push_back(edge < 0 ? 0 : RednessAt(picture, edge + 100, 100));
  }
  runtime.Transport().OnStop();

  for (int f = 0; f < kStartFrame; ++f) EXPECT_EQ(left[size_t(f)], -1) << "before the event, frame " << f;
  for (int f = kStartFrame + 1; f < kStartFrame + kFadeFrames; ++f)
    EXPECT_GT(redness[size_t(f)], redness[size_t(f - 1)]) << "fading in, frame " << f;
  EXPECT_NEAR(redness[kStartFrame + 5], 127, 3);
  for (int f = kStartFrame + kFadeFrames; f < kStartFrame + kLengthFrames - kFadeFrames; ++f)
    EXPECT_EQ(redness[size_t(f)], 255) << "opaque between the fades, frame " << f;
  for (int f = kStartFrame + kLengthFrames - kFadeFrames + 1; f < kStartFrame + kLengthFrames; ++f)
    EXPECT_LT(redness[size_t(f)], redness[size_t(f - 1)]) << "fading out, frame " << f;
  EXPECT_NEAR(left[kStartFrame + 1], 100, 2.5);
  EXPECT_NEAR(left[kStartFrame + 15], 100 + 300.0 * 15 / 21, 2.5);
  EXPECT_NEAR(left[kStartFrame + kLengthFrames - 1], 400, 2.5);
  for (int f = kStartFrame + kLengthFrames; f < int(left.size()); ++f)
    EXPECT_EQ(left[size_t(f)], -1) << "gone at its end, frame " << f;
}

}  // namespace
}  // namespace korvel::timeline
