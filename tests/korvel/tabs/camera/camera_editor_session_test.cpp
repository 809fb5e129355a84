// The custom-camera editor's hold on the scene, on a recording engine: opening
// takes the camera over and draws the characters in the editor's view, the
// character rows move them in the preview only, closing gives every setting
// back; and the preview's playback of the designed move.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "korvel/preview/mouse_camera.h"
#include "korvel/tabs/camera/camera_editor_session.h"
#include "tests/korvel/tabs/camera/fake_camera_editor_scene.h"

namespace korvel::tabs {
namespace {

TEST(CameraEditorSession, ClosingGivesBackEverythingOpeningTookOver) {
  FakeScene scene;
  const FakeScene before = scene;
  CustomCameraEditorModel model;
  int window = 0;
  {
    CameraEditorSession session(scene, model);
    session.Open(&window);
    EXPECT_TRUE(scene.locked);
    EXPECT_TRUE(scene.sceneFlag);
    EXPECT_FALSE(scene.mainActive);
    EXPECT_EQ(scene.window, &window);
    EXPECT_EQ(scene.view[0], 1);
    EXPECT_EQ(scene.view[2], 1);
    EXPECT_EQ(scene.posed[1], 1);
    // The preview shows the field's 40 degrees at once, from where the camera was.
    EXPECT_DOUBLE_EQ(scene.fov, 40.0);
    EXPECT_DOUBLE_EQ(session.Camera().eye[2], 3.0);
    // The rows of shown characters show their places; the others cannot be edited.
    EXPECT_EQ(model.Text(CharacterField(0, 0)), "12");
    EXPECT_EQ(model.Text(CharacterField(0, 2)), "20");
    EXPECT_EQ(model.Text(CharacterField(0, kDirectionColumn)), "90");
    EXPECT_EQ(model.Text(CharacterField(2, 1)), "5");
    EXPECT_TRUE(session.IsRowEnabled(0));
    EXPECT_FALSE(session.IsRowEnabled(1));

    // A row moves its character from where it stood when the editor opened.
    model.ClampEditValue(CharacterField(2, 0), "-20");
    session.ApplyCharacterRow(2);
    EXPECT_FLOAT_EQ(scene.place[2][0], 1.0f);   // -2 - (-3) + 0
    EXPECT_FLOAT_EQ(scene.place[2][2], -1.0f);
    EXPECT_FLOAT_EQ(scene.turn[2][1], -45.0f);
    session.Camera().eye[0] = 99;
    session.Idle(nullptr);
    EXPECT_DOUBLE_EQ(scene.eye[0], 99.0);
    EXPECT_EQ(scene.rendered, 1);
  }
  EXPECT_EQ(scene.locked, before.locked);
  EXPECT_EQ(scene.sceneFlag, before.sceneFlag);
  EXPECT_EQ(scene.mainActive, before.mainActive);
  EXPECT_EQ(scene.window, nullptr);
  EXPECT_DOUBLE_EQ(scene.fov, before.fov);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(scene.view[c], 0);
    for (int a = 0; a < 3; ++a) {
      EXPECT_FLOAT_EQ(scene.place[c][a], before.place[c][a]);
      EXPECT_FLOAT_EQ(scene.turn[c][a], before.turn[c][a]);
      EXPECT_DOUBLE_EQ(scene.eye[a], before.eye[a]);
      EXPECT_DOUBLE_EQ(scene.target[a], before.target[a]);
    }
  }
}

TEST(CameraEditorSession, WithNoCharacterShownTheFirstRowMovesTheStandInDancer) {
  FakeScene scene;
  scene.shown[0] = scene.shown[2] = false;
  CustomCameraEditorModel model;
  CameraEditorSession session(scene, model);
  session.Open(nullptr);
  EXPECT_TRUE(session.IsRowEnabled(0));
  EXPECT_FALSE(session.IsRowEnabled(2));
  model.ClampEditValue(CharacterField(0, 0), "50");
  model.ClampEditValue(CharacterField(0, kDirectionColumn), "30");
  session.ApplyCharacterRow(0);
  EXPECT_FLOAT_EQ(scene.placeholder[0], 3.75f);  // 5 - 1.25
  EXPECT_FLOAT_EQ(scene.placeholderTurn[1], -60.0f);
  EXPECT_FLOAT_EQ(scene.place[0][0], 0.5f);      // the character itself stays
}

// A camera whose keys are easy to tell apart: x runs 0 .. 10 over the move.
CustomCameraFile Line(int firstFrames, int secondFrames) {
  CustomCameraFile f{};
  f.middleTime = firstFrames * 4;
  f.endTime = secondFrames * 4;
  f.middleEye[0] = 5;
  f.endEye[0] = 10;
  f.startTarget[2] = f.middleTarget[2] = f.endTarget[2] = -1;
  return f;
}

std::vector<int> Play(CameraPreviewPlayback& playback, bool repeat, int steps) {
  std::vector<int> frames;
  for (int i = 0; i < steps; ++i) {
    PreviewFrame frame;
    frames.push_back(playback.Step(repeat, &frame) ? frame.frame : -1);
  }
  return frames;
}

TEST(CameraPreviewPlayback, PlaysEachFrameOnceStopsAtTheEndOrLoopsWithoutAGap) {
  CameraPreviewPlayback playback;
  playback.Start(Line(0, 0), 4, 0);
  EXPECT_EQ(Play(playback, false, 2), (std::vector<int>{0, -1}));  // a still camera shows once
  EXPECT_FALSE(playback.IsPlaying());

  playback.Start(Line(2, 1), 4, 0);
  EXPECT_EQ(Play(playback, true, 6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  playback.Stop();  // a pause keeps the counter
  playback.Start(Line(2, 1), 4, playback.Counter());
  EXPECT_EQ(Play(playback, false, 3), (std::vector<int>{2, 3, -1}));
  EXPECT_EQ(playback.Counter(), 0);

  playback.Start(Line(2, 2), 4, 0);
  PreviewFrame frame;
  for (int i = 0; i <= 2; ++i) ASSERT_TRUE(playback.Step(false, &frame));
  EXPECT_NEAR(frame.eye.x, 5.0f, 1e-4);  // the middle point at the first segment's end
}

TEST(EditorMouseCamera, EachDragModeMovesTheEyeOrTheTargetAsItShould) {
  struct Case {
    const char* name;
    MouseCameraInput input;
    double eye[3], target[3];
  } cases[] = {
      {"middle pans the eye", {10, 10, 0, false, false, true}, {1, 15, 30}, {0, 10, 0}},
      {"middle with shift pans both", {10, 10, 0, false, false, true, true}, {1, 15, 30}, {1, 9, 0}},
      {"ctrl left moves the target in x", {10, 0, 0, true, false, false, false, true}, {0, 16, 30}, {1, 10, 0}},
      {"ctrl right moves the target in y", {0, 10, 0, false, true, false, false, true}, {0, 16, 30}, {0, 9, 0}},
      {"wheel up moves both with ctrl", {0, 0, 120, false, false, false, false, true}, {0, 16, 29}, {0, 10, -1}},
      {"wheel down moves the eye", {0, 0, -360}, {0, 16, 31}, {0, 10, 0}},
      {"space goes home", {50, 50, 0, true, true, true, false, false, true}, {0, 16, 30}, {0, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double eye[3] = {0, 16, 30}, target[3] = {0, 10, 0};
    EXPECT_TRUE(StepMouseCamera(c.input, eye, target));
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(eye[a], c.eye[a], 1e-9);
      EXPECT_NEAR(target[a], c.target[a], 1e-9);
    }
  }
  double eye[3] = {0, 16, 30}, target[3] = {0, 10, 0};
  EXPECT_FALSE(StepMouseCamera({}, eye, target));
}

TEST(EditorMouseCamera, OrbitsKeepTheirRadiusAndStopShortOfStraightAbove) {
  const double r = std::sqrt(6.0 * 6.0 + 30.0 * 30.0);
  double eye[3] = {0, 16, 30}, target[3] = {0, 10, 0};
  MouseCameraInput left;
  left.leftDrag = true;
  left.dx = 900;  // 90 degrees about y
  ASSERT_TRUE(StepMouseCamera(left, eye, target));
  EXPECT_NEAR(eye[0], 30.0, 1e-4);
  EXPECT_NEAR(eye[2], 0.0, 1e-4);
  EXPECT_NEAR(eye[1], 16.0, 1e-9);

  // Up over the top in big steps from in front: it stops a degree short.
  double e2[3] = {0, 16, 30}, t2[3] = {0, 10, 0};
  MouseCameraInput up;
  up.rightDrag = true;
  up.dy = -300;
  for (int i = 0; i < 10; ++i) StepMouseCamera(up, e2, t2);
  const double dy = e2[1] - t2[1], dz = e2[2] - t2[2];
  EXPECT_NEAR(std::sqrt(dy * dy + dz * dz), r, 1e-6);
  EXPECT_NEAR(std::atan2(dy, dz) * 180.0 / 3.14159265358979, 89.0, 1e-3);
  EXPECT_GT(dz, 0.0);
  EXPECT_TRUE(std::isfinite(e2[1]) && std::isfinite(e2[2]));
}

}  // namespace
}  // namespace korvel::tabs
