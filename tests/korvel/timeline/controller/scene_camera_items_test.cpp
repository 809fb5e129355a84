// The program's scene machinery makes the camera row's items the preview's
// camera: the scene at a position looks through the item that covers it, or
// after the last item through that item's last view, and before any item
// through the plain view.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_limits.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

constexpr int kCustomCamera = 10000;

// A custom camera item whose eye runs along x one unit a frame.
PlayTrackItem CustomCameraItem(int startFrame, int lengthFrames) {
  PlayTrackItem r;
  r.trackKind = kTrackCamera;
  r.contentId = kCustomCamera;
  r.customCamera = 1;
  r.startFrame = startFrame;
  r.lengthFrames = lengthFrames;
  r.rate = 1.0f;
  r.param0 = 25;
  r.framePath = std::make_shared<std::vector<d3dx::Vector3>>();
  r.frameAux = std::make_shared<std::vector<d3dx::Vector3>>();
  for (int f = 0; f <= lengthFrames; ++f) {
    r.framePath->push_back({static_cast<float>(f), 14, -30});
    r.frameAux->push_back({static_cast<float>(f), 10, 0});
  }
  return r;
}

class SceneCameraItems : public ::testing::Test {
 protected:
  SceneCameraItems() {
    CameraBlock block{};
    block.number = kCustomCamera;
    block.eyeMode = kCameraMotionFrame;
    block.targetMode = kCameraMotionFrame;
    SetCameraTableEntry(kCustomCamera, block);
    ResetFixedCameraState();
    model.Camera().AddLine();
  }
  ~SceneCameraItems() override {
    ClearContentTables();
    ResetFixedCameraState();
    SetCameraItemFrame(kNoCameraItemFrame);
  }
  int Ticks(int frame) { return frame * project.GetTimeBase().TicksPerFrame(); }
  // The scene at a position, then what the preview's next frame does with
  // the scene camera on: it takes the item's frame and tracks the camera.
  void PoseCameraAt(int frame) {
    runtime.Scene().ApplyCameraAt(Ticks(frame));
    PreviewFrameCallback();
    UpdateTrackingCamera();
  }

  testsupport::TempHome home;
  CEditData project;
  RowHost rows;
  TimelineModel model{project.GetTimeBase(), rows, {}};
  TimelineSceneRuntime runtime{project, model, nullptr, {}};
  korvel::testing::FakePreviewHost host;
};

TEST_F(SceneCameraItems, TheSceneAtAPositionLooksThroughTheCameraItemThere) {
  runtime.Tables().List(kCameraList) = {CustomCameraItem(10, 4)};
  host.cameraTracks = runtime.CameraTrackList();  // as the program's host answers

  PoseCameraAt(12);
  EXPECT_EQ(GetFixedCamera().item, 0);
  EXPECT_EQ(GetFixedCamera().fov, 25.0);
  EXPECT_EQ(GetFixedCamera().eye[0], 2.0) << "two frames into the item";
  EXPECT_EQ(GetFixedCamera().eye[2], -30.0);
  EXPECT_EQ(GetFixedCamera().target[1], 10.0);

  PoseCameraAt(30);
  EXPECT_EQ(GetFixedCamera().item, 0);
  EXPECT_EQ(GetFixedCamera().eye[0], 4.0) << "after the item, its last view";

  PoseCameraAt(5);
  EXPECT_EQ(GetFixedCamera().item, -1);
  EXPECT_EQ(GetFixedCamera().eye[2], kPlainViewEye[2]) << "before any item, the plain view";
}

// The preview asks one entry a frame; it must be the list's entry, or none.
TEST_F(SceneCameraItems, AnEntryOfTheCameraListIsThatOfTheWholeListAndNoneOutsideIt) {
  PlayTrackItem catalogue;
  catalogue.trackKind = kTrackCamera;
  catalogue.contentId = 3;
  catalogue.flags = 5;
  catalogue.cameraValue = 2;
  runtime.Tables().List(kCameraList) = {catalogue, CustomCameraItem(10, 4)};
  const std::vector<korvel::CameraTrackItem> list = runtime.CameraTrackList();
  ASSERT_EQ(list.size(), 2u);
  for (int32_t i = -1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    korvel::CameraTrackItem item;
    size_t count = 0;
    const bool found = runtime.CameraTrackEntry(i, &item, &count);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(found, i >= 0 && i < 2);
    if (!found) continue;
    const korvel::CameraTrackItem& want = list[static_cast<size_t>(i)];
    EXPECT_EQ(item.cameraNumber, want.cameraNumber);
    EXPECT_EQ(item.trackingFlags, want.trackingFlags);
    EXPECT_EQ(item.boneKind, want.boneKind);
    EXPECT_EQ(item.custom, want.custom);
    EXPECT_EQ(item.eyeKeys.size(), want.eyeKeys.size());
    EXPECT_EQ(item.targetKeys.size(), want.targetKeys.size());
  }
}

}  // namespace
}  // namespace korvel::timeline
