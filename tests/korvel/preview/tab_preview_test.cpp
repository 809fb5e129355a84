// The tab preview's view camera without a device: the custom camera's step
// counter, the fixed parts of a camera block, the hand-over of the main
// camera to the idle pump, the face's blend weights, and the background
// colour.
#include "fake_preview_host.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/character/character_record.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/model/parts/morph_table.h"
#include "engine/view/camera.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/preview/thumbnail_drag.h"
#include "platform/os/clock.h"

namespace korvel {
namespace {

class PendingCameraHost : public testing::FakePreviewHost {
 public:
  int32_t SidePanelPage() override { return page; }
  int32_t CameraScenePreviewFlag() override { return sceneFlag; }
  bool IsCameraChangePending() override { return pending; }
  void SetPendingCamera(const CameraState& camera) override {
    pending = true;
    saved = camera;
    ++saves;
  }
  void FreeMotionBuffers() override { calls.push_back("free motion buffers"); }

  int32_t page = kPageCamera;
  int32_t sceneFlag = 0;
  bool pending = false;
  CameraState saved{};
  int saves = 0;
};

class TabPreviewCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTabPreviewView();
    host.catalog = &catalog;
    CustomCamera camera;
    camera.block.eyeMode = kCameraMotionFrame;
    camera.block.targetMode = kCameraMotionFrame;
    camera.eyeKeys = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}};
    camera.targetKeys = {{5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    camera.file.fieldOfView = 55;
    catalog.customCameras.cameras.push_back(camera);
  }
  void TearDown() override { ResetTabPreviewView(); }
  static double EyeY() { return GetTabPreviewView().eye[1]; }
  static double TargetX() { return GetTabPreviewView().target[0]; }

  ContentCatalog catalog;
  PendingCameraHost host;
};

TEST_F(TabPreviewCamera, NothingMovesBeforeTheViewIsReady) {
  LoadTabPreview(kCustomCameraItemBase, 0);  // no camera model: only the counter resets
  UpdateTabPreviewCamera();
  EXPECT_EQ(TargetX(), 10.0 - 10.0) << "the default target stays";
  EXPECT_EQ(host.saves, 0);
}

TEST_F(TabPreviewCamera, ACustomCameraWalksItsPathsAndStopsAtTheLastTargetKey) {
  SetTabPreviewReady();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"free motion buffers"}));
  LoadTabPreview(kCustomCameraItemBase, 0);
  std::vector<double> targets, eyes;
  for (int i = 0; i < 5; ++i) {
    UpdateTabPreviewCamera();
    targets.push_back(TargetX());
    eyes.push_back(EyeY());
  }
  // The counter advances once per frame, in the target step, and is held at
  // the target path's last index; the eye follows the same counter.
  EXPECT_EQ(targets, (std::vector<double>{5, 6, 7, 7, 7}));
  EXPECT_EQ(eyes, (std::vector<double>{2, 3, 3, 3, 3}));
  EXPECT_EQ(GetTabPreviewView().fov, 55.0);
}

TEST_F(TabPreviewCamera, WithAFixedTargetTheEyeStepAdvancesTheCounter) {
  CustomCamera& camera = catalog.customCameras.cameras.front();
  camera.block.targetMode = kCameraFixed;
  camera.block.fixedTarget[0] = -3;
  SetTabPreviewReady();
  LoadTabPreview(kCustomCameraItemBase, 0);
  std::vector<double> eyes;
  for (int i = 0; i < 5; ++i) {
    UpdateTabPreviewCamera();
    eyes.push_back(EyeY());
  }
  EXPECT_EQ(TargetX(), -3.0);
  EXPECT_EQ(eyes, (std::vector<double>{1, 2, 3, 3, 3})) << "limited by the target path's last index";
}

TEST_F(TabPreviewCamera, TheMainCameraIsHandedToTheIdlePumpOnceWhileThePreviewCameraIsOn) {
  SetTabPreviewReady();
  host.cameraMode = 1;
  SetCameraF(1, 2, 3, 0, 0, 0, 0, 1, 0, 40);
  LoadTabPreview(kCustomCameraItemBase, 0);
  UpdateTabPreviewCamera();
  UpdateTabPreviewCamera();
  EXPECT_EQ(host.saves, 1) << "a pending camera is not overwritten by the view's own";
  EXPECT_EQ(host.saved.position[2], 3.0);
  CameraState now;
  GetCameraState(&now);
  EXPECT_EQ(now.lookAt[0], 6.0) << "the engine camera shows the small view";

  host.pending = false;
  host.sceneFlag = 1;  // the custom camera editor previews over the characters
  UpdateTabPreviewCamera();
  EXPECT_EQ(host.saves, 1);
}

// [SECTION] The face's blend

class FaceBlend : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTabPreviewView();
    host.page = kPageFace;
    os::SetClockForTesting(&clock);
    SetTabPreviewReady();
    SetFacePreviewData(&table, face.get());
    ResetViewFrameTime(1);
  }
  void TearDown() override {
    ResetTabPreviewView();
    os::SetClockForTesting(nullptr);
  }
  // One thumbnail frame of `ms` milliseconds: the weight the face's eye
  // carries afterwards.
  float Frame(int ms) {
    clock.AdvanceMilliseconds(ms);
    MeasureViewFrameTime(1);
    UpdateTabPreviewCamera();
    return FacePartState(face.get()).Weight(3);
  }

  PendingCameraHost host;
  os::TestClock clock;
  MorphTable table;
  std::unique_ptr<CharacterRecord> face = std::make_unique<CharacterRecord>();
};

TEST_F(FaceBlend, TheWeightEasesUpAndIsExactlyOneOnTheFrameTheTimeRunsOut) {
  // Frames that do not divide the second evenly: the last one overshoots it.
  for (int ms : {250, 300}) {
    SCOPED_TRACE(ms);
    SetFacePreviewBlendTime(1.0);
    std::vector<float> weights;
    std::vector<double> remaining;
    for (int i = 0; i < 5; ++i) {
      weights.push_back(Frame(ms));
      remaining.push_back(GetTabPreviewView().faceBlendTime);
    }
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      if (remaining[i] > 0.0) {
        EXPECT_LT(weights[i], 1.0f) << "full weight only once the time is up";
        EXPECT_GT(weights[i], i == 0 ? 0.0f : weights[i - 1]);
      } else {
        EXPECT_EQ(weights[i], 1.0f);
      }
    }
    EXPECT_EQ(remaining[3], 0.0) << "four frames cover the second";
    EXPECT_GT(remaining[2], 0.0);
  }
  // Half-way the ease stands at its middle sample's level.
  SetFacePreviewBlendTime(1.0);
  Frame(500);
  EXPECT_NEAR(FacePartState(face.get()).Weight(3), 0.5f, 1e-6f);
}

TEST_F(FaceBlend, AllThreePartsTakeTheWeightAndABlendOfNoTimeShowsTheFaceAtOnce) {
  SetFacePreviewBlendTime(0.0);
  Frame(16);
  FacePartState state(face.get());
  for (int category : {3, 5, 6}) EXPECT_EQ(state.Weight(category), 1.0f) << category;
  EXPECT_EQ(state.Weight(4), 0.0f) << "the cheek keeps its weight";

  // Without the editor's data nothing is written.
  state.SetWeight(3, 0.25f);
  SetFacePreviewData(nullptr, face.get());
  SetFacePreviewBlendTime(1.0);
  Frame(250);
  EXPECT_EQ(state.Weight(3), 0.25f);
  EXPECT_EQ(GetTabPreviewView().faceBlendTime, 1.0);
}

TEST(ThumbnailWindowSlot, AClosingWindowIsForgottenOnlyWhenTheSlotStillPresentsIntoIt) {
  ResetTabPreviewView();
  int first = 0, second = 0;
  RegisterThumbnailWindowCallbacks(&first);
  ReleaseThumbnailWindow(&second);
  EXPECT_EQ(GetViewWindow(1), reinterpret_cast<ViewWindow>(&first));
  EXPECT_NE(GetViewSlot(1)->render, nullptr);
  ReleaseThumbnailWindow(&first);
  EXPECT_EQ(GetViewWindow(1), nullptr);
  EXPECT_EQ(GetViewSlot(1)->render, nullptr);
  EXPECT_EQ(GetViewSlot(1)->lost, nullptr);
}

TEST(ThumbnailWindowSlot, TheDragWindowFollowsTheCursorAndShowsOnceItLeftTheGrabPoint) {
  ResetTabPreviewView();
  int window = 0;
  ThumbnailDrag drag;
  drag.Begin(100, 40, &window);
  EXPECT_EQ(GetViewWindow(1), reinterpret_cast<ViewWindow>(&window));
  EXPECT_NE(GetViewSlot(1)->render, nullptr);
  struct Move {
    int x, y;
    bool shown;
  };
  // A press that does not move shows nothing; once shown, the window stays
  // up even back on the grab point.
  for (const Move& m : {Move{100, 40, false}, Move{100, 40, false}, Move{103, 41, true}, Move{100, 40, true}}) {
    const ThumbnailDragStep step = drag.Follow(m.x, m.y);
    EXPECT_EQ(step.x, m.x);
    EXPECT_EQ(step.y, m.y);
    EXPECT_EQ(step.show, m.shown) << m.x << "," << m.y;
  }
  drag.End();
  EXPECT_FALSE(drag.IsActive());
  EXPECT_EQ(GetViewWindow(1), nullptr);
  EXPECT_FALSE(drag.Follow(200, 200).show) << "no drag, no window";

  // A new drag starts hidden again.
  drag.Begin(5, 5, &window);
  EXPECT_FALSE(drag.Follow(5, 5).show);
  drag.End();
}

TEST(TabPreviewBackground, OnlyTheLowEightBitsOfEachChannelCount) {
  ResetTabPreviewView();
  SetThumbnailBackground(0x1FF, -1, 0x80);
  const TabPreviewView v = GetTabPreviewView();
  EXPECT_EQ(v.background[0], 0xFF);
  EXPECT_EQ(v.background[1], 0xFF);
  EXPECT_EQ(v.background[2], 0x80);
  ResetTabPreviewView();
}

}  // namespace
}  // namespace korvel
