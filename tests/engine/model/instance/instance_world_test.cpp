// Placement, the world matrix (plain and attached), the focus point, the pin
// and the lighting override.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/model/instance/shadow_view_settings.h"
#include "engine/view/lights.h"
#include "instance_fixture.h"

using testinstance::InstanceSlotsCleanup;
using testinstance::SlotMesh;

namespace {

// Tests that need a second mesh put it in kMeshSlot + 1, so both slots have to be free.
constexpr int kMeshSlot = 22;
// Degrees to radians: SetRotation is given degrees while d3dx takes radians, so 90 becomes about
// 1.5708.
constexpr float kDeg = 0.017453292f;

// Compares element by element with an absolute tolerance, because sines and cosines leave
// rounding: the cosine of 90 degrees comes out near zero, not at it.
void ExpectNear(const d3dx::Matrix& a, const d3dx::Matrix& b, float tol = 1e-5f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << r << "," << c;
}

// A basis normalised from a zero cross product would hold NaN; this tells that failure apart from
// a plain mismatch.
bool AllFinite(const d3dx::Matrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m(r, c))) return false;
  return true;
}

// The expected matrix is built straight from d3dx, without the instance's own builders. With row
// vectors, S * R * T scales first and moves last, so tx, ty and tz stand unchanged in the last
// row. The angles come as yaw, pitch, roll, whereas SetRotation takes them about x, y, z, that is
// pitch, yaw, roll.
d3dx::Matrix Srt(float sx, float sy, float sz, float yaw, float pitch, float roll, float tx, float ty, float tz) {
  d3dx::Matrix s, r, t, out;
  d3dx::MatrixScaling(&s, sx, sy, sz);
  d3dx::MatrixRotationYawPitchRoll(&r, yaw * kDeg, pitch * kDeg, roll * kDeg);
  d3dx::MatrixTranslation(&t, tx, ty, tz);
  d3dx::MatrixMultiply(&out, &s, &r);
  // The output may be one of the inputs, and the call returns its output pointer, so the product
  // can be returned directly.
  return *d3dx::MatrixMultiply(&out, &out, &t);
}

// Overwrites the whole combined matrix, rotation included, so a test can place a frame without
// posing the skeleton.
void SetCombined(SkinFrame* f, float x, float y, float z) {
  d3dx::MatrixTranslation(&f->CombinedTransformationMatrix, x, y, z);
}

}  // namespace

TEST(InstanceWorld, world_matrix_is_scale_rotation_translation_with_factor_and_offsets) {
  SlotMesh mesh{kMeshSlot};
  CSkinMeshInstance instance(kMeshSlot, 0);
  instance.SetScaleFactor(2, 3, 4);  // scale back to 1
  // Has to follow SetScaleFactor, which would wipe it. Factor and scale multiply: 2 * 0.5, 3 * 1
  // and 4 * 2 give 1, 3, 8.
  instance.SetScale(0.5, 1, 2);
  instance.SetRotation(10, 30, 5);
  instance.RotationOffset[1] = 60;
  instance.SetPosition(1, 2, 3);
  instance.SetOffset(0.5, -1, 2);
  // Yaw is rotation plus offset, 30 + 60 = 90, and the translation is position plus offset: 1 +
  // 0.5, 2 - 1, 3 + 2.
  ExpectNear(instance.BuildWorldMatrix(), Srt(1, 3, 8, 90, 10, 5, 1.5f, 1, 5));
  d3dx::Matrix product;
  const d3dx::Matrix s = instance.BuildScaling(), r = instance.BuildRotation(), t = instance.BuildTranslation();
  // The three builders have to multiply to the same matrix, so a change of order or of one factor
  // in either place shows here.
  d3dx::MatrixMultiply(&product, &s, &r);
  d3dx::MatrixMultiply(&product, &product, &t);
  ExpectNear(instance.BuildWorldMatrix(), product);

  instance.SetRotationOffsetClearRotation(0, 45, 0);
  double rot[3];
  instance.GetRotation(rot);
  // The rotation about y was 30 until here; setting the offset this way discards it.
  EXPECT_EQ(rot[1], 0.0);
  instance.SetOffsetClearPosition(1, 1, 1);
  double pos[3];
  instance.GetPosition(pos);
  EXPECT_EQ(pos[0], 0.0);
}

TEST(InstanceWorld, attached_instance_hangs_on_three_parent_frames) {
  InstanceSlotsCleanup cleanup;
  SlotMesh parentMesh{kMeshSlot};
  SlotMesh childMesh{kMeshSlot + 1};
  CreateMeshInstance(10, kMeshSlot);
  CreateMeshInstance(11, kMeshSlot + 1);
  // A at (1, 2, 3); the third name (B) one unit along +y; the second (C) along +z.
  SetCombined(parentMesh.Frame("Base"), 1, 2, 3);
  SetCombined(parentMesh.Frame("Spine"), 1, 3, 3);
  SetCombined(parentMesh.Frame("Hand"), 1, 2, 4);
  CSkinMeshInstance* child = GetMeshInstance(11);
  child->Attached = true;
  // The parent is given by its instance slot, 10, not by its mesh slot.
  child->ParentInstance = 10;
  std::strcpy(child->AttachFrameNames[0], "Base");
  std::strcpy(child->AttachFrameNames[1], "Hand");
  std::strcpy(child->AttachFrameNames[2], "Spine");
  child->SetPosition(0.5, 0, 0);
  // a = (0,1,0), b = (0,0,1), c = a x b = (1,0,0): rows -c, a, -b.
  const d3dx::Matrix want(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1.5f, 2, 3, 1);
  // The child's position is added along the world axes: 1 + 0.5 = 1.5. Turned by the rows above,
  // it would point along -x and give 0.5.
  ExpectNear(child->BuildWorldMatrix(), want);
}

TEST(InstanceWorld, attachment_without_usable_frames_falls_back_to_the_plain_world_matrix) {
  InstanceSlotsCleanup cleanup;
  SlotMesh parentMesh{kMeshSlot};
  SlotMesh childMesh{kMeshSlot + 1};
  CreateMeshInstance(10, kMeshSlot);
  CreateMeshInstance(11, kMeshSlot + 1);
  CSkinMeshInstance* child = GetMeshInstance(11);
  child->SetPosition(1, 2, 3);
  child->SetRotation(0, 90, 0);
  // Taken while Attached is still false, so this is the matrix a failed attachment has to give
  // back.
  const d3dx::Matrix plain = child->BuildWorldMatrix();
  child->Attached = true;
  struct Case {
    int parent;
    const char* names[3];
    bool collinear;
  };
  const Case cases[] = {
      {10, {"Base", "NoSuchFrame", "Spine"}, false},  // a missing frame
      {10, {"Base", "Hand", "Spine"}, true},          // three frames on one line
      {10, {"Base", "Base", "Base"}, false},          // one point
      {99, {"Base", "Hand", "Spine"}, false},         // an empty parent slot
      {-1, {"Base", "Hand", "Spine"}, false},
  };
  for (const Case& c : cases) {
    SetCombined(parentMesh.Frame("Base"), 0, 0, 0);
    SetCombined(parentMesh.Frame("Hand"), 0, 1, 0);
    // Collinear puts Spine at (0, 2, 0), in line with Base and Hand, so the cross product is zero
    // and yields no axis. Otherwise Spine stands at (0, 0, 1) and the frames would be usable.
    SetCombined(parentMesh.Frame("Spine"), 0, c.collinear ? 2.0f : 0.0f, c.collinear ? 0.0f : 1.0f);
    child->ParentInstance = c.parent;
    // The names are written again in each round, because the round before left its own.
    for (int k = 0; k < 3; ++k) std::strcpy(child->AttachFrameNames[k], c.names[k]);
    const d3dx::Matrix w = child->BuildWorldMatrix();
    EXPECT_TRUE(AllFinite(w)) << c.names[1];
    ExpectNear(w, plain);
  }
}

TEST(InstanceWorld, focus_point_prefers_the_focus_frame_then_the_waist_then_the_centre_of_gravity) {
  SlotMesh mesh{kMeshSlot};
  CSkinMeshInstance instance(kMeshSlot, 0);
  SetCombined(mesh.Frame("DanceBiped_COG"), 1, 1, 1);
  SetCombined(mesh.Frame("Hand"), 2, 2, 2);
  // No focus name is set yet, so DanceBiped_COG gives the point.
  EXPECT_EQ(instance.GetFocusPoint(), (d3dx::Vector3{1, 1, 1}));
  std::strcpy(instance.FocusFrameName, "Hand");
  EXPECT_EQ(instance.GetFocusPoint(), (d3dx::Vector3{2, 2, 2}));
  std::strcpy(instance.FocusFrameName, "Nowhere");
  // An unknown focus name falls back like an unset one; it does not give the zero vector that
  // GetFrameWorldPosition returns below.
  EXPECT_EQ(instance.GetFocusPoint(), (d3dx::Vector3{1, 1, 1}));
  EXPECT_EQ(instance.GetFrameWorldPosition("Nowhere"), (d3dx::Vector3{0, 0, 0}));
  // MatrixIsIdentity wants a pointer. The cast to a const reference yields something whose address
  // can be taken even if the call returns a temporary, which lives until the end of the statement.
  EXPECT_TRUE(d3dx::MatrixIsIdentity(&(const d3dx::Matrix&)instance.GetFrameLocalMatrix("Nowhere")));
  EXPECT_EQ(instance.GetFrameLocalPosition("Spine"), (d3dx::Vector3{0, 0.5f, 0}));
}

TEST(InstancePin, a_name_too_long_keeps_the_previous_one_and_moves_need_a_pin) {
  SlotMesh mesh{kMeshSlot};
  CSkinMeshInstance instance(kMeshSlot, 0);
  const float at[3] = {1, 2, 3}, there[3] = {4, 5, 6};
  // Without a pin the move is dropped, so the position stays at zero.
  instance.MovePin(there);
  EXPECT_EQ(instance.GetPin(), (d3dx::Vector3{0, 0, 0}));
  instance.SetPin(at, "DanceBiped_COG");
  EXPECT_TRUE(instance.IsPinned());
  EXPECT_STREQ(instance.GetPinFrameName(), "DanceBiped_COG");
  // The longest name kept has 259 characters, which with the terminator makes 260.
  const std::string longest(259, 'a'), tooLong(260, 'b');
  instance.SetPin(there, tooLong.c_str());
  EXPECT_STREQ(instance.GetPinFrameName(), "DanceBiped_COG");
  // The refused name does not stop the rest of the call: the pin still moves to the new position.
  EXPECT_EQ(instance.GetPin(), (d3dx::Vector3{4, 5, 6}));
  instance.SetPin(at, longest.c_str());
  EXPECT_EQ(std::string(instance.GetPinFrameName()), longest);
  instance.ClearPin();
  EXPECT_EQ(instance.GetPin(), (d3dx::Vector3{0, 0, 0}));
}

TEST(InstanceShading, without_override_the_scene_lighting_for_the_kind_is_given) {
  SlotMesh mesh{kMeshSlot};
  CSkinMeshInstance instance(kMeshSlot, 0);
  ResetShadowViewSettings();
  ResetLightTable();
  // The lengths 2 and 3 show that directions are normalised: p[5] and p[7] below are both 1.
  SetDirectionalLight(0, 0, 0, 2);
  SetDirectionalLight(1, 0, 3, 0);
  float p[kInstanceShadingParams];
  instance.GetShadingParams(p);  // kind -1: an object
  EXPECT_EQ(p[0], 150.0f);
  EXPECT_EQ(p[1], 0.5f);
  EXPECT_EQ(p[2], 80.0f);
  EXPECT_EQ(p[5], 1.0f);
  EXPECT_EQ(p[7], 1.0f);
  EXPECT_EQ(p[9], 1.0f);
  EXPECT_EQ(p[15], 0.6f);
  instance.Kind = 0;
  instance.GetShadingParams(p);
  EXPECT_EQ(p[0], 28.0f);
  EXPECT_EQ(p[1], 0.25f);
  EXPECT_EQ(p[2], 28.0f);
  // The override's defaults until set.
  EXPECT_EQ(instance.ShadingParams[0], 150.0f);
  // The scene values went to the caller's array and not into the instance: ShadingParams[0] is
  // still 150 after kind 0 gave 28.
  EXPECT_EQ(instance.ShadingParams[3], -1.0f);
  float mine[kInstanceShadingParams] = {};
  mine[0] = 7;
  instance.SetShadingParams(mine);
  instance.GetShadingParams(p);
  // SetShadingParams switches the override on by itself.
  EXPECT_TRUE(instance.ShadingOverride);
  EXPECT_EQ(p[0], 7.0f);
  // The override replaces the scene values as a whole: an entry left at zero comes back as 0, not
  // as the scene's 28.
  EXPECT_EQ(p[2], 0.0f);
}
