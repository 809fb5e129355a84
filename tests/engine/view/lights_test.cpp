/*
 * Checks the light table on its own, without a device: reset, storing and fetching whole records,
 * and the directional setter, which fills in a complete record from just a direction.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/view/lights.h"

namespace {

// Compares raw bytes, so a field added to the light structure is covered without a change here.
bool SameBytes(const gfx::Light& a, const gfx::Light& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

gfx::Light PointLightDefault() {
  gfx::Light l{};
  l.type = 1;
  return l;
}

}  // namespace

TEST(LightTable, reset_gives_five_bare_point_lights) {
  gfx::Light junk{};
  junk.type = 3;
  junk.range = 7;
  // Fills the slots with junk first, so the defaults found afterwards must come from the reset.
  for (int n = 0; n < kLightCount; ++n) SetLightRecord(n, &junk);
  ResetLightTable();
  for (int n = 0; n < kLightCount; ++n) {
    gfx::Light l;
    l.range = 99;
    GetLightRecord(n, &l);
    EXPECT_TRUE(SameBytes(l, PointLightDefault())) << n;
  }
}

TEST(LightTable, set_then_get_returns_the_identical_record) {
  ResetLightTable();
  gfx::Light in{};
  // The numbers differ from field to field, so two swapped fields would be noticed.
  in.type = 2;
  in.diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
  in.specular = {1, 2, 3, 4};
  in.ambient = {5, 6, 7, 8};
  in.position = {9, 10, 11};
  in.direction = {12, 13, 14};
  in.range = 15;
  in.falloff = 16;
  in.attenuation0 = 17;
  in.attenuation1 = 18;
  in.attenuation2 = 19;
  in.theta = 20;
  in.phi = 21;
  SetLightRecord(4, &in);
  gfx::Light out;
  GetLightRecord(4, &out);
  EXPECT_TRUE(SameBytes(in, out));
}

TEST(LightTable, directional_light_is_normalised_and_only_for_lights_zero_and_one) {
  ResetLightTable();
  // The length is 5, so (0, 0, 5) must be stored as (0, 0, 1).
  EXPECT_EQ(SetDirectionalLight(0, 0, 0, 5), 1);
  gfx::Light l;
  GetLightRecord(0, &l);
  EXPECT_EQ(l.type, 3u);
  EXPECT_EQ(l.direction.x, 0.0f);
  EXPECT_EQ(l.direction.y, 0.0f);
  EXPECT_EQ(l.direction.z, 1.0f);
  EXPECT_EQ(l.diffuse.r, 1.0f);
  EXPECT_EQ(l.diffuse.b, 1.0f);
  EXPECT_EQ(l.diffuse.a, 0.0f);
  EXPECT_EQ(l.ambient.g, 0.6f);
  EXPECT_EQ(l.ambient.a, 0.0f);
  EXPECT_EQ(l.specular.r, 0.0f);

  // Slots 2 and 4 can hold a record but are refused here; 0xffffffff is what -1 becomes as an
  // unsigned index.
  for (uint32_t n : {2u, 4u, 5u, 0xffffffffu}) {
    EXPECT_EQ(SetDirectionalLight(n, 1, 0, 0), 0) << n;
  }
  // The refused calls must also leave the table untouched.
  for (int n = 2; n < kLightCount; ++n) {
    GetLightRecord(n, &l);
    EXPECT_TRUE(SameBytes(l, PointLightDefault())) << n;
  }
}
