// The interactive preview camera on a scripted input state, and the idle-time
// frame pump on a scripted host.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The catalogue records come before the engine camera, whose record accessor
// shares a name with one of them.
#include "fake_preview_host.h"
#include "engine/graphics/input.h"
#include "engine/graphics/view_slots.h"
#include "engine/view/camera.h"
#include "korvel/preview/idle_frame.h"
#include "korvel/preview/mouse_camera.h"
#include "korvel/preview/preview_limits.h"
#include "platform/os/dik_codes.h"
#include "tests/korvel/scene/fake_scene_host.h"

namespace korvel {
namespace {

// Fixture for the camera tests. Input state and camera are reached through free functions and
// outlive a single test, so each test starts from a known eye, target and button state, and the
// input is reset again afterwards.
class MouseCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMouseState();
    ResetKeyboardState();
    InputState& in = GetInputState();
    for (int b = 0; b < 3; ++b) in.buttonHeld[b] = in.buttonPressed[b] = 0;
    // The eye is (0, 16, 30), the target (0, 10, 0), up is +y and the field of view 40. Eye and
    // target differ by 30 in z and 0 in x, and the expected numbers below build on that.
    SetCameraF(0, 16, 30, 0, 10, 0, 0, 1, 0, 40);
    host.cameraMode = 1;
    scene.previewFocused = true;
  }
  void TearDown() override {
    ResetMouseState();
    ResetKeyboardState();
  }
  // A poll that moved the cursor by (dx, dy) pixels with the button held.
  static void Drag(int button, int dx, int dy, bool pressedNow = false) {
    InputState& in = GetInputState();
    in.previousCursorX = 100;
    in.previousCursorY = 100;
    in.cursorX = 100 + dx;
    in.cursorY = 100 + dy;
    // The held flag stays set after the call and other buttons are left alone, so a test that
    // changes buttons must clear the old one itself.
    in.buttonHeld[button] = 1;
    in.buttonPressed[button] = pressedNow ? 1 : 0;
  }
  static CameraState Camera() {
    CameraState k;
    GetCameraState(&k);
    return k;
  }

  testing::FakePreviewHost host;
  testing::FakeSceneHost scene;
};

TEST_F(MouseCamera, AnOrbitDragOfTenPixelsTurnsTheEyeOneDegreeAboutTheTarget) {
  Drag(0, 10, 0);
  EXPECT_TRUE(ApplyMouseCameraInput());
  const CameraState k = Camera();
  // At 0.1 degree per pixel, ten pixels give 1 degree: x = 30 * sin(1) = 0.5236 and z = 30 *
  // cos(1) = 29.9954. The height does not take part in a horizontal drag.
  EXPECT_NEAR(k.position[0], 0.5236, 1e-4);
  EXPECT_NEAR(k.position[2], 29.9954, 1e-4);
  EXPECT_EQ(k.position[1], 16.0);
  EXPECT_EQ(k.lookAt[0], 0.0);
}

TEST_F(MouseCamera, ShiftWinsOverCtrlAndMovesEyeAndTargetTogether) {
  InputState& in = GetInputState();
  in.keyHeld[os::dik::kLShift] = in.keyHeld[os::dik::kRControl] = 1;
  // Panning moves 0.1 unit per pixel, so 20 pixels add 2 to x. Screen y grows downwards, so -10
  // pixels raise eye and target by 1.
  Drag(2, 20, -10);
  EXPECT_TRUE(ApplyMouseCameraInput());
  CameraState k = Camera();
  EXPECT_EQ(k.position[0], 2.0);
  EXPECT_EQ(k.lookAt[0], 2.0);
  EXPECT_EQ(k.position[1], 17.0);
  EXPECT_EQ(k.lookAt[1], 11.0);
  // A left drag turns the view (yaw) rather than aiming the target in x alone.
  in.buttonHeld[2] = 0;
  // Shift is still down. 900 pixels make 90 degrees, which swings the target from 30 units in
  // front of the eye to beside it, so its z becomes 30 - 30 * 0 = 30, level with the eye.
  Drag(0, 900, 0);
  EXPECT_TRUE(ApplyMouseCameraInput());
  k = Camera();
  EXPECT_EQ(k.position[0], 2.0) << "the eye stays where it is";
  EXPECT_NEAR(k.lookAt[2], 30 - 30 * std::cos(90 * 3.14159265 / 180), 1e-3);
}

TEST_F(MouseCamera, CtrlAimsTheTargetAndTheWheelMovesExactlyOneUnitPerPoll) {
  InputState& in = GetInputState();
  in.keyHeld[os::dik::kLControl] = 1;
  Drag(0, 30, 0);
  EXPECT_TRUE(ApplyMouseCameraInput());
  EXPECT_EQ(Camera().lookAt[0], 3.0);
  EXPECT_EQ(Camera().position[0], 0.0);
  in.buttonHeld[0] = 0;
  // With the button up and no cursor movement left, only the wheel can change the camera in the
  // next poll.
  in.cursorX = in.previousCursorX;
  // Only the sign counts: -720 moves one unit towards +z, not six. With Ctrl down the target moves
  // along, from 0 to 1.
  in.wheel = -720;  // a burst of six notches in one poll
  EXPECT_TRUE(ApplyMouseCameraInput());
  EXPECT_EQ(Camera().position[2], 31.0);
  EXPECT_EQ(Camera().lookAt[2], 1.0);
  in.keyHeld[os::dik::kLControl] = 0;
  in.wheel = 120;
  EXPECT_TRUE(ApplyMouseCameraInput());
  EXPECT_EQ(Camera().position[2], 30.0);
  EXPECT_EQ(Camera().lookAt[2], 1.0) << "without a modifier the target stays";
}

TEST_F(MouseCamera, ThePollOfAPressDoesNotMoveAndSpaceResetsEvenWhileDragging) {
  Drag(0, 50, 0, /*pressedNow=*/true);
  EXPECT_FALSE(ApplyMouseCameraInput());
  EXPECT_EQ(Camera().position[0], 0.0);
  // Move away from the plain view first, otherwise the reset could not be told from a camera that
  // never moved.
  SetCameraF(5, 5, 5, 1, 1, 1, 0, 1, 0, 40);
  Drag(0, 50, 0);
  GetInputState().keyHeld[os::dik::kSpace] = 1;
  EXPECT_TRUE(ApplyMouseCameraInput());
  const CameraState k = Camera();  // the preview's plain view
  EXPECT_EQ(k.position[1], kPlainViewEye[1]);
  EXPECT_EQ(k.position[2], kPlainViewEye[2]);
  EXPECT_EQ(k.lookAt[1], kPlainViewTarget[1]);
}

TEST_F(MouseCamera, WithTheModeOffOrTheFocusElsewhereNothingMoves) {
  Drag(0, 10, 0);
  scene.previewFocused = false;
  EXPECT_FALSE(UpdateMouseCamera());
  scene.previewFocused = true;
  host.cameraMode = 0;
  EXPECT_FALSE(ApplyMouseCameraInput());
  // Exactly 30 shows that neither call applied the drag; a ten-pixel orbit would have left
  // 29.9954.
  EXPECT_EQ(Camera().position[2], 30.0);
}

// [SECTION] The idle pump

class ScriptedIdleHost : public IdleFrameHost {
 public:
  bool IsMainWindowMinimized() override { return minimized; }
  bool TimelineViewExists() override { return view; }
  int32_t PreviewCameraMode() override { return cameraMode; }
  // Hands the camera out once and logs only when it does so. It only fills the struct; putting the
  // camera in place is left to the caller.
  bool TakePendingCamera(CameraState* out) override {
    if (!pending) return false;
    pending = false;
    *out = pendingCamera;
    calls.push_back("pending camera");
    return true;
  }
  int32_t IsUpdateEnabled() override { return update; }
  void SetUpdateEnabled(int32_t flag) override { update = flag; }
  void PoseSceneAtCurrentPosition() override {
    calls.push_back("pose");
    // An odd value, so that a frame that fails to restore the flag after posing is noticed.
    update = 7;  // whatever the view does to the flag
  }
  void RefreshCurrentPositionKeepFocus() override { calls.push_back("refresh"); }
  void UpdateToolbarStates() override { calls.push_back("toolbar"); }
  void RenderPreviewFrame() override { calls.push_back("render"); }
  bool UpdateMouseCamera() override {
    // Logged even when the camera does not move, so the log shows that the step ran.
    calls.push_back("mouse");
    return cameraMoves;
  }
  void Sleep(uint32_t ms) override { calls.push_back("sleep " + std::to_string(ms)); }

  // The defaults describe a plain frame: window shown, view present, camera mode off and updates
  // on, which logs just "toolbar" and "render".
  bool minimized = false, view = true, pending = false, cameraMoves = false;
  int32_t cameraMode = 0, update = 1;
  CameraState pendingCamera{};
  std::vector<std::string> calls;
};

class IdleFrame : public ::testing::Test {
 protected:
  void SetUp() override { ResetViewSlots(); }
  void TearDown() override { ResetViewSlots(); }
  ScriptedIdleHost host;
};

TEST_F(IdleFrame, AMinimisedWindowGetsNoFrameAndNoMoreIdleCalls) {
  host.minimized = true;
  EXPECT_EQ(RunIdleFrame(host), 0);
  EXPECT_TRUE(host.calls.empty());
  host.minimized = false;
  EXPECT_EQ(RunIdleFrame(host), 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"toolbar", "render"}));
}

TEST_F(IdleFrame, WithTheUpdateFlagOffACameraMoveStillReposesAndTheFlagKeepsItsValue) {
  host.update = 0;
  host.cameraMode = 1;
  host.cameraMoves = true;
  EXPECT_EQ(RunIdleFrame(host), 1);
  // Posing and refreshing depend on the camera move alone; the flag at 0 suppresses only the
  // toolbar and render steps.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"mouse", "pose", "refresh"}));
  EXPECT_EQ(host.update, 0);
  // The second run uses 1 to show that the earlier value is put back, not a fixed 0.
  host.update = 1;
  host.calls.clear();
  RunIdleFrame(host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"mouse", "pose", "refresh", "toolbar", "render"}));
  EXPECT_EQ(host.update, 1);
}

TEST_F(IdleFrame, APendingCameraIsPutBackOnlyWhileThePreviewCameraIsOn) {
  host.pending = true;
  SetCameraF(0, 0, 1, 0, 0, 0, 0, 1, 0, 40);
  host.pendingCamera.position[0] = 3;
  host.pendingCamera.lookAt[2] = -4;
  host.pendingCamera.up[1] = 1;
  host.pendingCamera.fov = 40;
  // Camera mode is still 0 here, so the pending camera must not be taken and lost.
  RunIdleFrame(host);
  EXPECT_TRUE(host.pending) << "still waiting";
  host.cameraMode = 1;
  host.calls.clear();
  RunIdleFrame(host);
  EXPECT_EQ(host.calls.front(), "pending camera");
  EXPECT_EQ(host.calls[1], "mouse") << "the camera step continues from the user's camera";
  CameraState k;
  // The scripted mouse step never touches the camera, so these values can only come from the
  // pending one.
  GetCameraState(&k);
  EXPECT_EQ(k.position[0], 3.0);
  EXPECT_EQ(k.lookAt[2], -4.0);
}

TEST_F(IdleFrame, AnIdlePreviewSlotSleepsTenMillisecondsAndNoViewDrawsNothing) {
  // Slot 0 is switched off, which brings the sleep. The missing view separately drops toolbar and
  // render, although the update flag is 1.
  SetViewActive(0, 0);
  host.view = false;
  EXPECT_EQ(RunIdleFrame(host), 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"sleep 10"}));
}

TEST(ToolbarButtons, EditButtonsFollowTheCopyAndPasteTestsAndTheHistory) {
  // Redo needs index < count and undo needs index > 0: 0 of 0 allows neither, 2 of 2 only undo,
  // and 1 of 3 both.
  const struct {
    int32_t copyBlocked, pasteBlocked, index, count;
    bool copy, paste, redo, undo;
  } cases[] = {
      {0, 0, 0, 0, true, true, false, false},
      {1, 1, 2, 2, false, false, false, true},
      {0, 1, 1, 3, true, false, true, true},
  };
  for (const auto& c : cases) {
    // The result order matters: copy, cut, paste, redo, undo. A nonzero blocked value disables its
    // button.
    const auto states = ToolbarButtonStates(c.copyBlocked, c.pasteBlocked, c.index, c.count);
    EXPECT_EQ(states[0].command, 32900);
    EXPECT_EQ(states[0].enabled, c.copy);
    EXPECT_EQ(states[1].enabled, c.copy) << "cut follows copy";
    EXPECT_EQ(states[2].enabled, c.paste);
    EXPECT_EQ(states[3].command, 32896);
    EXPECT_EQ(states[3].enabled, c.redo);
    EXPECT_EQ(states[4].enabled, c.undo);
  }
}

}  // namespace
}  // namespace korvel
