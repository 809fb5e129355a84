// The scene operations that need no device: the position table, the fixed
// camera and its tracking from camera items, the effect stage kinds, and the
// refusal of an unusable character record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/scene/content_tables.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/view/camera.h"
#include "fake_preview_host.h"
#include "korvel/preview/camera_item.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_limits.h"
#include "tests/support/message_box_script.h"

namespace korvel {
namespace {

// Copies the float's bytes into an integer so that values compare by bit pattern. A float
// comparison could not do this: a NaN never equals itself, and -0.0 equals 0.0.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// The scene, camera and table state lives outside the test object, so it is reset both before and
// after each test; nothing leaks in or out. The host is a member, so it is built before SetUp and
// outlives TearDown, and both resets run while it is there.
class SceneOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCharacterScene();
    ResetFixedCameraState();
    ClearContentTables();
  }
  void TearDown() override {
    ResetCharacterScene();
    ResetFixedCameraState();
    ClearContentTables();
  }
  testing::FakePreviewHost host;
};

TEST_F(SceneOperations, ARawPositionIsStoredBitForBitNanPatternsIncluded) {
  const uint32_t quietNan = 0x7FC01234u, signallingNan = 0x7F800001u, negativeZero = 0x80000000u;
  // The coordinates travel as integers. Passed as floats, a signalling NaN could be turned into a
  // quiet one on the way, which would change its bits.
  SetCharacterPositionRaw(1, quietNan, signallingNan, negativeZero);
  d3dx::Vector3 p;
  GetCharacterPosition(&p, 1);
  EXPECT_EQ(Bits(p.x), quietNan);
  EXPECT_EQ(Bits(p.y), signallingNan);
  EXPECT_EQ(Bits(p.z), negativeZero);
  SetCharacterPositionRaw(3, 1, 2, 3);  // no such character: nothing happens
  // p still holds the NaN patterns of character 1 here, so a zero shows that the getter itself
  // clears its output for an index outside 0..2.
  GetCharacterPosition(&p, 3);
  EXPECT_EQ(p.x, 0.0f);
}

TEST_F(SceneOperations, AnInitialPositionPresetFillsAllThreeCharactersEvenWithEmptySlots) {
  ContentCatalog catalog;
  InitialPositionRecord first{}, second{};
  // Each preset is nine floats, x, y and z for characters 0, 1 and 2 in turn. In b, character 2
  // therefore reads elements 6 to 8, (10, 0, -10), and the z of character 0 is element 2, -2.
  const float a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, b[9] = {-1, 0, -2, 0, 0, 0, 10, 0, -10};
  std::memcpy(first.positions, a, sizeof a);
  std::memcpy(second.positions, b, sizeof b);
  catalog.initialPositions = {first, second};
  host.catalog = &catalog;

  ApplyInitialPositionPreset(1);
  d3dx::Vector3 p;
  GetCharacterPosition(&p, 2);
  EXPECT_EQ(p.x, 10.0f);
  EXPECT_EQ(p.z, -10.0f);
  GetCharacterPosition(&p, 0);
  EXPECT_EQ(p.z, -2.0f);
  // Index 2 equals the number of presets, one past the last. The call must leave the positions of
  // preset 1 in place.
  ApplyInitialPositionPreset(2);  // no such preset
  GetCharacterPosition(&p, 2);
  EXPECT_EQ(p.x, 10.0f);
  // A reset returns to the first preset of the catalogue, not to zero: the y of character 1
  // becomes a[4], which is 5.
  ResetCharacterPositions();
  GetCharacterPosition(&p, 1);
  EXPECT_EQ(p.y, 5.0f);
}

TEST_F(SceneOperations, AnUnusableRecordIsRefusedWithAMessageAndTheSlotKeepsItsRecord) {
  ClearAllDataTables();  // a parts database without inner wear makes every record unusable
  CharacterRecord record;
  ResetCharacterRecord(&record);
  record.SetInt32At(chr::kCostume, 321);  // an inner top the database does not have
  CopyCharacterRecordIn(0, &record);
  testsupport::MessageBoxScript boxes;
  EXPECT_FALSE(LoadCharacterEditData(0));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "データ不正です。データのロードに失敗しました");
  EXPECT_EQ(boxes.Last().TitleUtf8(), "Tevora －コルヴェル－") << "the application title, as every box whose caller names no other";
  // A load that succeeds may write default parts and body values into the slot's record. A refused
  // one must leave no such change, so all the bytes are compared with the record copied in.
  EXPECT_EQ(std::memcmp(GetCharacterSlot(0)->Data(), record.Data(), chr::kRecordBytes), 0);
  EXPECT_EQ(GetSkinMeshSlot(0), nullptr) << "no engine slot is touched";
  // A successful load switches the character's tab through the host, so an empty call list shows
  // that the refusal came before that step.
  EXPECT_TRUE(host.calls.empty());
}

// Stages 6 to 9 give 6, so the numbering closes up after them: stage 10 gives 9 and stage 12 gives
// 11. The unknown stage 999 falls back to 0.
TEST_F(SceneOperations, EffectStageKindsShareOneKindForStagesSixToNine) {
  const struct {
    int stage, kind;
  } cases[] = {{0, 0}, {5, 5}, {6, 6}, {7, 6}, {9, 6}, {10, 9}, {12, 11}, {999, 0}};
  for (const auto& c : cases) EXPECT_EQ(EffectStageKind(c.stage), c.kind) << c.stage;
}

TEST_F(SceneOperations, WhileThePreviewCameraIsOnTheFixedCameraSettersChangeNothingButTheItemIsSelected) {
  SetFixedCamera(1, 2, 3, 4, 5, 6);
  host.cameraMode = 1;
  SetFixedCamera(9, 9, 9, 9, 9, 9);
  SetFixedCameraFov(70);
  ResetFixedCamera();
  // Selecting is the one call here that the camera mode does not block. It also takes index 4
  // while the track list is empty; the range matters only once the tracking update runs.
  SelectCameraItem(4);
  EXPECT_EQ(GetFixedCamera().eye[0], 1.0);
  EXPECT_EQ(GetFixedCamera().target[2], 6.0);
  // 40 is the field of view left by the fixture's reset, as the 70 was ignored.
  EXPECT_EQ(GetFixedCamera().fov, 40.0);
  EXPECT_EQ(GetFixedCamera().item, 4);
  host.cameraMode = 0;
  ResetFixedCamera();
  EXPECT_EQ(GetFixedCamera().eye[1], kPlainViewEye[1]);
  EXPECT_EQ(GetFixedCamera().target[1], kPlainViewTarget[1]);
  EXPECT_EQ(GetFixedCamera().item, -1);
}

// Camera blocks with fixed or moving eye and target, tracked from items.
class TrackingCamera : public SceneOperations {
 protected:
  // The frame names match no frame, so a block in a frame mode cannot take its view from a model.
  // Fields not set here are zero.
  static CameraBlock Block(int number, int eyeMode, int targetMode) {
    CameraBlock b{};
    b.number = number;
    b.eyeMode = eyeMode;
    b.targetMode = targetMode;
    const float eye[3] = {1, 14, -70}, target[3] = {2, 10, 3};
    std::memcpy(b.fixedEye, eye, sizeof eye);
    std::memcpy(b.fixedTarget, target, sizeof target);
    std::strcpy(b.eyeFrame, "no_such_eye");
    std::strcpy(b.targetFrame, "no_such_target");
    return b;
  }
  // The list, the selection and the frame are all set before the update, which works out the
  // camera from them.
  void Track(const CameraTrackItem& item, int frame = 0) {
    host.cameraTracks = {item};
    SelectCameraItem(0);
    SetCameraItemCurrentFrame(frame);
    UpdateTrackingCamera();
  }
  // The camera holds doubles but the block values are floats, so both sides are narrowed to float
  // and compared within a few units in the last place.
  static void ExpectCamera(const double eye[3], const double target[3]) {
    const FixedCamera& k = GetFixedCamera();
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(static_cast<float>(k.eye[i]), static_cast<float>(eye[i])) << "eye " << i;
      EXPECT_FLOAT_EQ(static_cast<float>(k.target[i]), static_cast<float>(target[i])) << "target " << i;
    }
  }
};

TEST_F(TrackingCamera, AFixedEyeAndTargetAreTakenFromTheCameraBlock) {
  SetCameraTableEntry(5, Block(5, kCameraFixed, kCameraFixed));
  CameraTrackItem item;
  item.cameraNumber = 5;
  Track(item);
  const double eye[3] = {1, 14, -70}, target[3] = {2, 10, 3};
  ExpectCamera(eye, target);
}

TEST_F(TrackingCamera, TheFirstTrackingFlagWinsAndACharacterWithoutAModelIsTrackedAtTheFixedTarget) {
  SetCameraTableEntry(5, Block(5, kCameraFixed, kCameraFixed));
  CameraTrackItem item;
  item.cameraNumber = 5;
  item.trackingFlags = 0x20000 | 0x10000;  // characters 1 and 0: 0 wins
  Track(item);
  // No frame hierarchy: P = fixed target, O = T = fixed target; the eye takes
  // O's x and z.
  const double eye[3] = {1 + 2, 14, -70 + 3}, target[3] = {2, 10, 3};
  // The eye comes to (3, 14, -67). A y of 24 would mean that the target's height had been added as
  // well.
  ExpectCamera(eye, target);
}

TEST_F(TrackingCamera, AxisLocksHoldTheEyeAndTargetOnTheirLockedPlanes) {
  SetCameraTableEntry(5, Block(5, kCameraFixed, kCameraFixed));
  // The locks are set once and must survive every selection and update in the loop. A flag
  // replaces the same axis of eye and target: 0x800000 gives the eye y -6 and the target y 60. The
  // last case is the three flags combined.
  SetTrackingLockEye(-5, -6, -7);
  SetTrackingLockTarget(50, 60, 70);
  const struct {
    uint32_t flags;
    double eye[3], target[3];
  } cases[] = {
      {0x400000, {-5, 14, -70}, {50, 10, 3}},
      {0x800000, {1, -6, -70}, {2, 60, 3}},
      {0x1000000, {1, 14, -7}, {2, 10, 70}},
      {0x1C00000, {-5, -6, -7}, {50, 60, 70}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    CameraTrackItem item;
    item.cameraNumber = 5;
    item.trackingFlags = c.flags;
    Track(item);
    ExpectCamera(c.eye, c.target);
  }
}

TEST_F(TrackingCamera, ACustomCameraFollowsItsKeysAndAFrameBeyondTheKeysTakesTheLast) {
  SetCameraTableEntry(10000, Block(10000, kCameraMotionFrame, kCameraMotionFrame));
  CameraTrackItem item;
  item.cameraNumber = 10000;
  // With this set, the view comes from the key lists, indexed by frame, although the block asks
  // for model frames. Frame 1 reads the second keys, and frame 40 is brought back to that same
  // last index.
  item.custom = 1;
  item.eyeKeys = {{0, 1, 2}, {3, 4, 5}};
  item.targetKeys = {{6, 7, 8}, {9, 10, 11}};
  Track(item, 1);
  const double eye1[3] = {3, 4, 5}, target1[3] = {9, 10, 11};
  ExpectCamera(eye1, target1);
  Track(item, 40);
  ExpectCamera(eye1, target1);
  Track(item, -3);  // a negative frame reads as 0
  const double eye0[3] = {0, 1, 2}, target0[3] = {6, 7, 8};
  ExpectCamera(eye0, target0);
}

TEST_F(TrackingCamera, AnEmptyTrackListDeselectsAndAnUnknownIndexMovesNothing) {
  SetFixedCamera(1, 1, 1, 2, 2, 2);
  SelectCameraItem(0);
  UpdateTrackingCamera();
  EXPECT_EQ(GetFixedCamera().item, -1);
  // Unlike an empty list, a list too short for the index keeps the selection at 3; only the camera
  // stays where it was.
  host.cameraTracks = {CameraTrackItem{}};
  SelectCameraItem(3);
  UpdateTrackingCamera();
  EXPECT_EQ(GetFixedCamera().eye[0], 1.0);
  EXPECT_EQ(GetFixedCamera().item, 3);
}

TEST_F(SceneOperations, TheFixedCameraBecomesTheEngineCameraInFloatsLookingUp) {
  // The fixture does not reset the engine's camera record, so the test does it here.
  ResetCameraRecord();
  // Values such as 0.1 and -30.3 have no exact binary form. The exact comparisons below therefore
  // hold only if each double is rounded to float once, with no arithmetic in between.
  SetFixedCamera(0.1, 16, -30.3, 1.7, 10, 0.3);
  SetFixedCameraFov(33.3);
  UpdateSceneCamera();
  CameraState c;
  GetCameraState(&c);
  const double eye[3] = {0.1, 16, -30.3}, target[3] = {1.7, 10, 0.3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c.position[i], static_cast<float>(eye[i])) << "eye " << i;
    EXPECT_EQ(c.lookAt[i], static_cast<float>(target[i])) << "target " << i;
  }
  EXPECT_EQ(c.up[0], 0.0f);
  EXPECT_EQ(c.up[1], 1.0f);
  EXPECT_EQ(c.up[2], 0.0f);
  EXPECT_EQ(c.fov, 33.3f);
  const d3dx::Vector3 from{0.1f, 16, -30.3f}, at{1.7f, 10, 0.3f}, up{0, 1, 0};
  d3dx::Matrix view;
  d3dx::MatrixLookAtRH(&view, &from, &at, &up);
  EXPECT_EQ(std::memcmp(&view, &c.view, sizeof view), 0) << "the view matrix is rebuilt";
}

TEST_F(TrackingCamera, ThePreviewCameraKeepsTheEngineCameraWhileTheItemStillTracks) {
  SetCameraTableEntry(5, Block(5, kCameraFixed, kCameraFixed));
  CameraTrackItem item;
  item.cameraNumber = 5;
  host.cameraTracks = {item};
  SelectCameraItem(0);
  // The mode goes on before the setter is called, so its zeros are dropped and the eye keeps the z
  // of the plain view.
  host.cameraMode = 1;
  SetFixedCamera(0, 0, 0, 0, 0, 0);
  UpdateSceneCamera();
  EXPECT_EQ(GetFixedCamera().eye[2], kPlainViewEye[2]) << "the setters are locked too";
}

// A camera item taking the camera is selected and looks through its own view
// at the frame that waits for it, with its own field of view; that view is
// what its axis locks hold while the camera tracks on.
TEST_F(TrackingCamera, APreparedItemIsSelectedWithItsViewWhichItsAxisLocksHold) {
  SetCameraTableEntry(10000, Block(10000, kCameraMotionFrame, kCameraMotionFrame));
  CameraTrackItem other;
  other.cameraNumber = 10000;
  CameraTrackItem item;
  item.cameraNumber = 10000;
  item.custom = 1;
  item.trackingFlags = kLockAxisX;
  item.eyeKeys = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
  item.targetKeys = {{10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
  // The prepared item sits at index 1 behind one without keys, so reading the wrong entry could
  // not produce the expected view.
  host.cameraTracks = {other, item};
  // The waiting frame must be set before the item is prepared, which reads it: frame 1 gives eye
  // (3, 4, 5) and target (13, 14, 15). It is withdrawn afterwards, and the later step uses the
  // current frame instead.
  SetCameraItemFrame(1);
  PrepareCameraItem(1, 1.0, 25.0);
  SetCameraItemFrame(kNoCameraItemFrame);
  EXPECT_EQ(GetFixedCamera().item, 1);
  EXPECT_EQ(GetFixedCamera().fov, 25.0);
  const double eye1[3] = {3, 4, 5}, target1[3] = {13, 14, 15};
  ExpectCamera(eye1, target1);

  // A frame on, the eye and the target keep the x the item started with.
  SetCameraItemCurrentFrame(2);
  UpdateTrackingCamera();
  // The keys of frame 2 are (6, 7, 8) and (16, 17, 18). The X lock puts back 3 and 13, which the
  // preparation stored from its own view, since this test sets no lock values itself.
  const double eye2[3] = {3, 7, 8}, target2[3] = {13, 17, 18};
  ExpectCamera(eye2, target2);

  // An index the list does not have leaves the camera as it is.
  PrepareCameraItem(2, 1.0, 60.0);
  // The list ends at index 1, so index 2 changes neither the selection nor the field of view, and
  // the 60 is not taken.
  EXPECT_EQ(GetFixedCamera().item, 1);
  EXPECT_EQ(GetFixedCamera().fov, 25.0);
}

}  // namespace
}  // namespace korvel
