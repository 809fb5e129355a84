/*
 * Checks the per-character and global render switches of the scene and how they are passed on to
 * the engine. A setter keeps the caller's value in the scene's own state and may also forward it,
 * in some cases reduced to 0 or 1 and in others inverted, so the tests read both sides. Fades and
 * pose overrides use a flat entry number that has to be split into the engine's character and
 * kind. Both sides are global, so the fixture resets them before and after each test.
 */
#include "korvel/scene/render_state.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/graphics/engine_state.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "korvel/scene/scene_limits.h"
#include "korvel/scene/scene_slot_map.h"

namespace korvel {
namespace {

// Fresh render state and engine tables around each test.
class RenderStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRenderState();
    ResetEngineStateTables();
    ResetRendererState();
  }
  void TearDown() override {
    // The instance goes before the mesh it was created from. Only one test places a body, so both
    // calls must cope with an empty slot.
    for (int c = 0; c < kSceneCharacterCount; ++c) {
      DeleteMeshInstance(CharacterBodySlot(c));
      FreeSkinMeshSlot(CharacterBodySlot(c));
    }
    ResetRenderState();
    ResetEngineStateTables();
    ResetRendererState();
  }
  // A bare body mesh with its instance in the character's first slot.
  void PlaceBody(int character) {
    const int slot = CharacterBodySlot(character);
    // The mesh goes into its slot first because the instance is created from that slot. The slot
    // keeps the new mesh, and TearDown gives it back through FreeSkinMeshSlot.
    PlaceSkinMeshInSlot(slot, new CSkinMesh9(slot));
    CreateMeshInstance(slot, slot);
    // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
    ASSERT_NE(GetMeshInstance(slot), nullptr);
  }
};

TEST_F(RenderStateTest, StartsWithNothingShownNothingFadingAndNoCameraFrameWaiting) {
  for (int c = 0; c < kSceneCharacterCount; ++c) {
    EXPECT_EQ(IsCharacterVisible(c), 0);
    EXPECT_EQ(GetCharacterLookAtFlag(c), 0);
    EXPECT_EQ(IsCharacterPlacementPending(c), 0);
  }
  for (int e = 0; e < kFadeEntryCount; ++e) {
    EXPECT_EQ(GetCharacterFadeFlag(e), 0);
    EXPECT_EQ(GetCharacterFadeLevel(e), 0.0);
    EXPECT_EQ(GetCharacterPoseOverrideFlag(e), 0);
  }
  // -1 stands for no waiting frame, since 0 is a usable frame number.
  EXPECT_EQ(GetCameraItemFrame(), -1);
  EXPECT_EQ(GetPlaybackRender(), 0);
  EXPECT_EQ(IsPhysicsOff(), 0);
  EXPECT_EQ(GetMorphEnabled(), 0);
}

TEST_F(RenderStateTest, AnInvisibleCharacterKeepsPosingButIsNotDrawn) {
  PlaceBody(1);
  const int body = CharacterBodySlot(1);
  SetCharacterVisible(1, 1);
  EXPECT_EQ(IsCharacterVisible(1), 1);
  EXPECT_EQ(IsInstancePoseOnly(body), 0);
  // Hiding marks the instance as pose-only and leaves it in place, so showing it again needs no
  // new instance.
  SetCharacterVisible(1, 0);
  EXPECT_EQ(IsCharacterVisible(1), 0);
  EXPECT_EQ(IsInstancePoseOnly(body), 1);
  SetCharacterVisible(1, 5);  // any non-zero flag shows it
  EXPECT_EQ(IsInstancePoseOnly(body), 0);
  // A character without a model still records its flag.
  SetCharacterVisible(2, 1);
  EXPECT_EQ(IsCharacterVisible(2), 1);
}

TEST_F(RenderStateTest, FadeEntriesReachTheEnginesCharacterAndKind) {
  // Entry e belongs to character e % 3 and kind e / 3, so entry 4 is character 1, kind 1. The
  // check of (4, 0) below would catch an entry number used directly as a character.
  SetCharacterFadeFlag(4, 1);
  EXPECT_EQ(GetCharacterFlagA(1, 1), 1);
  EXPECT_EQ(GetCharacterFlagA(1, 0), 0);
  EXPECT_EQ(GetCharacterFlagA(4, 0), 0);
  SetCharacterFadeFlag(4, 7);  // the engine gets 1 for any non-zero flag
  EXPECT_EQ(GetCharacterFlagA(1, 1), 1);
  EXPECT_EQ(GetCharacterFadeFlag(4), 7);
  SetCharacterFadeFlag(4, 0);
  EXPECT_EQ(GetCharacterFlagA(1, 1), 0);

  SetCharacterFadeLevel(2, 0.5f);
  EXPECT_EQ(GetFadeLevel(2, 0), 0.5f);
  EXPECT_EQ(GetCharacterFadeLevel(2), 0.5);
  // 3 % 3 = 0 and 3 / 3 = 1, so this entry is back at character 0 with the second kind.
  SetCharacterFadeLevel(3, 0.25f);
  EXPECT_EQ(GetFadeLevel(0, 1), 0.25f);
}

TEST_F(RenderStateTest, PoseOverrideTellsTheEngineButTheFlagSetterAloneDoesNot) {
  // Entry 5 is character 2, kind 1, so the flag lands at index 1 of row 2. Position and rotation
  // are indexed by axis, so one pose serves the whole row.
  SetCharacterPoseOverride(2, 1, 2, 3, 10, 20, 30, 5, 1);
  const CharacterLayerRow& row = GetCharacterLayerTable().rows[2];
  EXPECT_EQ(row.poseOverrideFlag[1], 1);
  EXPECT_EQ(row.overridePosition[1], 2.0f);
  EXPECT_EQ(row.overrideRotation[2], 30.0f);
  EXPECT_EQ(GetCharacterPoseOverrideFlag(5), 1);
  float p[3], r[3];
  GetCharacterPoseOverride(2, p, r);
  EXPECT_EQ(p[0], 1.0f);
  EXPECT_EQ(r[1], 20.0f);

  SetCharacterPoseOverrideFlag(5, 0);
  EXPECT_EQ(GetCharacterPoseOverrideFlag(5), 0);
  EXPECT_EQ(GetCharacterFlagB(2, 1), 1) << "the engine keeps its copy";
  // The same holds the other way round: raising the flag alone leaves the engine's copy at 0.
  SetCharacterPoseOverrideFlag(0, 1);
  EXPECT_EQ(GetCharacterFlagB(0, 0), 0);
}

TEST_F(RenderStateTest, CameraItemFrameClampsBelowMinusOneToZero) {
  // Values below -1 do not count as no frame: -5 becomes 0, not -1.
  const int32_t cases[][2] = {{-5, 0}, {-1, -1}, {0, 0}, {17, 17}, {INT32_MIN, 0}};
  for (const auto& c : cases) {
    SetCameraItemFrame(c[0]);
    EXPECT_EQ(GetCameraItemFrame(), c[1]) << c[0];
  }
}

TEST_F(RenderStateTest, APendingPlacementMovesOnlyTheComponentsItGives) {
  // 10000 marks a component as not given, so the caller's x, z and yaw survive and only y is
  // replaced.
  SetCharacterPlacement(0, 10000, 1.5f, 10000, 10000, 1);
  float position[3] = {4, 5, 6};
  float yaw = 90;
  ASSERT_TRUE(TakeCharacterPlacement(0, position, &yaw));
  EXPECT_EQ(position[0], 4.0f);
  EXPECT_EQ(position[1], 1.5f);
  EXPECT_EQ(position[2], 6.0f);
  EXPECT_EQ(yaw, 90.0f);
  EXPECT_EQ(IsCharacterPlacementPending(0), 0);
  EXPECT_FALSE(TakeCharacterPlacement(0, position, &yaw)) << "applied once";

  // Stored with pending 0: never applied.
  SetCharacterPlacement(1, 1, 2, 3, 4, 0);
  EXPECT_FALSE(TakeCharacterPlacement(1, position, &yaw));
  EXPECT_EQ(position[0], 4.0f);
  // The values are stored even when nothing is pending, so they can still be read back.
  EXPECT_EQ(GetCharacterPlacement(1).yaw, 4.0f);
}

TEST_F(RenderStateTest, SwitchesReachTheEngineWithTheirOwnSense) {
  // The scene stores "off" while the engine stores "on", so the value is inverted on the way.
  SetPhysicsOff(0);
  EXPECT_EQ(GetEnginePhysicsFlag(), 1);
  SetPhysicsOff(1);
  EXPECT_EQ(GetEnginePhysicsFlag(), 0);
  EXPECT_EQ(IsPhysicsOff(), 1);

  // The engine gets 1 for any non-zero mode, but the getter returns the 3 as given, so callers
  // should compare it with zero and not with one.
  SetPlaybackRender(3);
  EXPECT_EQ(GetRenderModeFlag(), 1);
  EXPECT_EQ(GetPlaybackRender(), 3);
  SetPlaybackRender(0);
  EXPECT_EQ(GetRenderModeFlag(), 0);

  // This switch is inverted for the engine as well: enabled is stored there as 0.
  SetMorphEnabled(0);
  EXPECT_EQ(GetEngineMorphByte(), 1);
  SetMorphEnabled(1);
  EXPECT_EQ(GetEngineMorphByte(), 0);
  EXPECT_EQ(GetMorphEnabled(), 1);

  SetBackgroundColor(10, 20, 30);
  // Packed as alpha, red, green, blue with full alpha; 10, 20 and 30 are 0A, 14 and 1E in
  // hexadecimal.
  EXPECT_EQ(GetClearColor(), 0xFF0A141Eu);

  SetCharacterLookAtFlag(2, 1);
  EXPECT_EQ(GetCharacterLookAtFlag(2), 1);
}

TEST_F(RenderStateTest, IndexesOutsideTheirRangeChangeNothing) {
  SetCharacterFadeFlag(6, 1);
  SetCharacterFadeFlag(-1, 1);
  SetCharacterFadeLevel(9, 1.0f);
  // First a bad character with a valid entry, then a valid character with a bad entry, so each of
  // the two needs its own range check.
  SetCharacterPoseOverride(3, 1, 1, 1, 1, 1, 1, 0, 1);
  SetCharacterPoseOverride(0, 1, 1, 1, 1, 1, 1, 6, 1);
  SetCharacterVisible(3, 1);
  SetCharacterPlacement(-1, 1, 1, 1, 1, 1);
  SetCharacterLookAtFlag(3, 1);
  // Row 3 lies past the three characters and is read as well, to catch a write that slipped beyond
  // them.
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(GetCharacterFlagA(row, k), 0);
      EXPECT_EQ(GetCharacterFlagB(row, k), 0);
      EXPECT_EQ(GetFadeLevel(row, k), 0.0f);
    }
  }
  EXPECT_EQ(IsCharacterVisible(3), 0);
  EXPECT_EQ(GetCharacterFadeFlag(6), 0);
  EXPECT_EQ(GetCharacterLookAtFlag(-1), 0);
}

}  // namespace
}  // namespace korvel
