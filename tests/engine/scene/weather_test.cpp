// The weather emitter on the billboard table (no device: textures do not
// load, particles still move): step sizes, respawn and wrapping, conversion
// during a change, completing changes, repeatable random numbers, and the
// light moods.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/billboards.h"
#include "engine/scene/sprite_table.h"
#include "engine/scene/weather.h"
#include "engine/scene/weather_lighting.h"
#include "engine/scene/weather_presets.h"
#include "engine/util/frame_measures.h"
#include "engine/view/lights.h"
#include "platform/os/crt_rand.h"

namespace {

// Drives the shared weather emitter step by step and reads the results back from the billboard
// table. A test starts a preset, places particles by hand where it needs them, calls Update and
// checks positions, images and in-use marks. Particles convert as they fall out during a change,
// so those tests drop them again before the next Update. The emitter, the tables, the lights and
// the random generator outlive a test: the fixture resets the first two, and tests that depend on
// the others set them up themselves.
struct Weather : ::testing::Test {
  Weather() {
    ResetFrameMeasures();  // no rate measured yet: fps' = 1, every step at its cap
    ResetBillboards();
    ResetSpriteImages();
    StartWeatherPreset(0);
    WeatherEmitter().SetTimeScale(30);
  }
  ~Weather() override {
    StartWeatherPreset(0);
    ResetBillboards();
    ResetSpriteImages();
  }
  static CParticleEmitter& E() { return WeatherEmitter(); }
  static d3dx::Vector3 At(int i) {
    float p[3];
    GetBillboardPosition(i, p);
    return {p[0], p[1], p[2]};
  }
  static void DropAllBelowTheFloor() {
    // y = -1 lies under the floor at 0 while x and z stay inside the volume, so the next Update
    // respawns the particles without a sideways wrap.
    for (int i = 0; i < E().Current().count; ++i) SetBillboardPositionF(i, 0, -1, 0);
  }
  static std::vector<float> Positions() {
    std::vector<float> v;
    for (int i = 0; i < kParticleCount; ++i) {
      const d3dx::Vector3 p = At(i);
      v.insert(v.end(), {p.x, p.y, p.z});
    }
    return v;
  }
};

TEST_F(Weather, steps_follow_the_measured_rate_up_to_each_kinds_cap) {
  struct Case {
    int kind;
    double fpsPlusOne, step;
  };
  // At 11, rain would step 60 / 11 * 1.0 = 5.45 and is held at 5, petals 0.545 at 0.5, while
  // snow's 0.273 stays under its cap of 0.3.
  const Case cases[] = {{kWeatherRain, 60, 1.0},       {kWeatherSnow, 60, 0.05},   {kWeatherPetals, 60, 0.1},
                        {kWeatherRain, 11, 5.0},       {kWeatherSnow, 11, 60.0 / 11 * 0.05},
                        {kWeatherPetals, 11, 0.5},     {kWeatherNone, 11, 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(WeatherStepSize(c.kind, c.fpsPlusOne, 30), c.step, 1e-9) << c.kind;
  EXPECT_NEAR(WeatherStepSize(kWeatherRain, 60, 60), 0.5, 1e-9) << "a longer time scale falls slower";
  EXPECT_EQ(WeatherPhaseModulus(60), 20);
  // The results fit 1200 / rate cut to a whole number, but at least 20: 1200 / 11 gives 109, and
  // 1200 / 200 = 6 is raised to 20.
  EXPECT_EQ(WeatherPhaseModulus(11), 109);
  EXPECT_EQ(WeatherPhaseModulus(200), 20);
}

TEST_F(Weather, presets_set_up_their_counts_kinds_and_volume) {
  struct Case {
    int weather, count, kind;
  };
  for (const Case& c : {Case{1, 1024, kWeatherRain}, Case{2, 512, kWeatherSnow}, Case{3, 512, kWeatherPetals},
                        Case{4, 512, kWeatherPetals}, Case{5, 512, kWeatherPetals}, Case{6, 512, kWeatherPetals}}) {
    ASSERT_TRUE(StartWeatherPreset(c.weather));
    EXPECT_EQ(E().Current().count, c.count) << c.weather;
    EXPECT_EQ(E().Current().kind, c.kind) << c.weather;
    EXPECT_EQ(E().Current().min.z, -150.0f);
    EXPECT_EQ(E().Current().max.y, 50.0f);
    EXPECT_EQ(GetBillboardRecord(0)->flags, 48u);
    for (int step = 0; step < 3; ++step) E().Update();
  }
  StartWeatherPreset(3);
  EXPECT_FALSE(E().Current().HasTexture()) << "confetti is coloured quads";
  EXPECT_EQ(GetBillboardRecord(0)->scaleX, 0.5);
  StartWeatherPreset(4);
  EXPECT_TRUE(E().Current().HasTexture());
  ASSERT_TRUE(StartWeatherPreset(0));
  EXPECT_EQ(E().Current().count, 0);
  EXPECT_EQ(GetBillboardRecord(0)->inUse, 0);
  EXPECT_FALSE(StartWeatherPreset(7));
  EXPECT_FALSE(BeginWeatherPresetTransition(-1));
}

TEST_F(Weather, snow_that_falls_out_comes_back_above_the_volume_anywhere_across_it) {
  StartWeatherPreset(2);
  DropAllBelowTheFloor();
  E().Update();
  for (int i = 0; i < 512; ++i) {
    const d3dx::Vector3 p = At(i);
    // Whole-number offsets from 0 to 49 are added to the top at 50, hence 50 to 99. x and z are
    // drawn afresh over the full width and depth.
    ASSERT_GE(p.y, 50.0f) << i;
    ASSERT_LE(p.y, 99.0f) << i;
    ASSERT_GE(p.x, -50.0f) << i;
    ASSERT_LE(p.x, 50.0f) << i;
    ASSERT_GE(p.z, -150.0f) << i;
    ASSERT_LE(p.z, 50.0f) << i;
  }
}

TEST_F(Weather, particles_drifting_out_of_the_sides_come_back_on_the_other_side) {
  StartWeatherPreset(2);
  // Particle 2 is outside on two axes at once, to show that x and z wrap independently. A wrap
  // puts the particle exactly on the opposite face and does not carry the extra half unit over.
  SetBillboardPositionF(0, 50.5f, 25, 0);
  SetBillboardPositionF(1, 0, 25, -150.5f);
  SetBillboardPositionF(2, -50.5f, 25, 50.5f);
  E().Update();
  EXPECT_EQ(At(0).x, -50.0f);
  EXPECT_EQ(At(1).z, 50.0f);
  EXPECT_EQ(At(2).x, 50.0f);
  EXPECT_EQ(At(2).z, -150.0f);
  EXPECT_NEAR(At(0).y, 25 - 0.3, 1e-5) << "snow falls 0.3 at its cap";
}

TEST_F(Weather, during_a_change_progress_and_forcing_decide_which_falling_particles_convert) {
  StartWeatherPreset(2);
  BeginWeatherPresetTransition(1);
  ASSERT_TRUE(E().ChangePending());
  DropAllBelowTheFloor();
  E().Update();
  int converted = 0;
  for (int i = 0; i < 512; ++i) converted += E().Converted(i) ? 1 : 0;
  EXPECT_EQ(converted, 0) << "progress 0";
  EXPECT_EQ(GetBillboardImage(0), kWeatherImage);

  // About half of the 512 should convert, 256, and the bounds below leave 55 on either side for
  // chance. The particles need dropping again because the last Update put them above the volume.
  E().SetTransitionProgress(0.5f);
  DropAllBelowTheFloor();
  E().Update();
  converted = 0;
  for (int i = 0; i < 512; ++i) converted += E().Converted(i) ? 1 : 0;
  EXPECT_GT(converted, 200);
  EXPECT_LT(converted, 312);

  E().SetTransitionForced(1);
  DropAllBelowTheFloor();
  E().Update();
  for (int i = 0; i < 512; ++i) {
    ASSERT_TRUE(E().Converted(i)) << i;
    ASSERT_EQ(GetBillboardImage(i), kWeatherNextImage) << i;
    ASSERT_EQ(GetBillboardRecord(i)->mode, 1) << "dressed as rain";
  }
  E().SetTransitionForced(0);

  // More particles appear converted at the top of the next volume; fewer hide the rest.
  E().SetTransitionCount(600);
  EXPECT_TRUE(E().Converted(599));
  EXPECT_EQ(At(599).y, 50.0f);
  EXPECT_EQ(GetBillboardRecord(599)->inUse, 1);
  E().SetTransitionCount(100);
  EXPECT_EQ(GetBillboardRecord(100)->inUse, 0);
  EXPECT_EQ(E().Current().count, 100);

  // Completing takes the count from the rain preset, 1024, and not the 100 set a moment ago. The
  // new look moves from the next image to the current one, and the converted marks are cleared.
  E().CompleteTransition();
  EXPECT_FALSE(E().ChangePending());
  EXPECT_EQ(E().Current().kind, kWeatherRain);
  EXPECT_EQ(E().Current().count, 1024);
  EXPECT_EQ(GetBillboardImage(0), kWeatherImage);
  EXPECT_FALSE(E().Converted(0));
}

TEST_F(Weather, a_change_between_confetti_and_petals_completes) {
  StartWeatherPreset(3);
  BeginWeatherPresetTransition(4);
  E().SetTransitionForced(1);
  DropAllBelowTheFloor();
  E().Update();
  // Shows that the particles really were on the next image, which gives the check after completion
  // its meaning.
  ASSERT_EQ(GetBillboardImage(5), kWeatherNextImage);
  E().CompleteTransition();
  EXPECT_FALSE(E().ChangePending());
  for (int i = 0; i < 512; ++i) ASSERT_EQ(GetBillboardImage(i), kWeatherImage) << i;
  EXPECT_TRUE(E().Current().HasTexture()) << "petals keep their picture";
  EXPECT_EQ(GetSpriteImageRecord(kWeatherImage)->textureSlot, 1);
  EXPECT_EQ(GetSpriteImageRecord(kWeatherImage)->width, 1);
}

TEST_F(Weather, completing_a_change_to_a_volume_lower_than_one_unit_does_not_divide_by_zero) {
  StartWeatherPreset(2);
  const char* const names[3] = {nullptr, nullptr, nullptr};
  E().BeginTransition(names, 2, 1, 1, 300, 2);
  // The volume is 0.5 high, which cut to a whole number is 0 and would make the remainder
  // undefined. With a divisor of 1 the offset is 0, so the particles sit exactly at the top.
  E().ConfigureNext({-5, 0, -5}, {5, 0.5f, 5}, {0, 0, 0}, 0.1, kWeatherSnow, 150);
  E().CompleteTransition();
  EXPECT_FALSE(E().ChangePending());
  EXPECT_EQ(E().Current().count, 300);
  for (int i = 0; i < 300; ++i) ASSERT_NEAR(At(i).y, 0.5f, 1e-6) << i;  // top + rand() % 1
}

TEST_F(Weather, a_change_from_no_weather_shows_particles_as_they_convert) {
  const char* const rain[3] = {"data/eff/Weather/effect_rain_01.tga", nullptr, nullptr};
  E().StartParticles(rain, 1, 1, 3, 200, 1);  // kind 0: nothing falls yet
  E().BeginTransition(rain, 2, 1, 3, 200, 1);
  E().ConfigureNext({-50, 0, -150}, {50, 50, 50}, {0, 0, 15}, 1.0, kWeatherRain, 1000);
  DropAllBelowTheFloor();
  E().Update();
  EXPECT_EQ(GetBillboardRecord(0)->inUse, 0) << "progress 0: hidden";
  E().SetTransitionProgress(1.0f);
  DropAllBelowTheFloor();
  E().Update();
  int shown = 0;
  for (int i = 0; i < 200; ++i) shown += GetBillboardRecord(i)->inUse;
  // inUse counts as 0 or 1, so the sum is the number shown. The bound allows for one particle that
  // misses even at progress 1.
  EXPECT_GE(shown, 199);
}

TEST_F(Weather, placement_follows_the_c_runtime_generator_and_a_change_seeds_itself) {
  // The Microsoft C runtime's sequence from seed 1, written out here.
  uint32_t state = 1;
  auto next = [&state] {
    // The unsigned arithmetic wraps at 32 bits, as the sequence needs. From state 1 the first step
    // gives 2745024, whose bits 16 to 30 are 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
  // Snow loads no texture here, so its set-up draws only the two scatterings
  // (default volume, then the preset's): 512 particles x 3 axes each.
  for (int k = 0; k < 512 * 3; ++k) next();
  // x takes the first draw after the 1536 skipped and y the second, so the order of the two
  // matters. A draw of 0 gives x = -50, and 32767 gives x = 50.
  const double x = -50 + next() / 32767.0 * 100, y = 0 + next() / 32767.0 * 50;
  os::Srand(1);
  StartWeatherPreset(2);
  EXPECT_FLOAT_EQ(At(0).x, static_cast<float>(x));
  EXPECT_FLOAT_EQ(At(0).y, static_cast<float>(y));

  // The particles a change adds are placed the same whatever the generator did before.
  std::vector<float> first;
  for (unsigned before : {5u, 777u}) {
    StartWeatherPreset(2);
    os::Srand(before);
    BeginWeatherPresetTransition(1);
    const std::vector<float> all = Positions();
    // The first 512 particles are snow placed before the seeding and may differ between the
    // passes, so their 1536 floats are cut off.
    const std::vector<float> added(all.begin() + 512 * 3, all.end());
    if (first.empty()) first = added;
    else EXPECT_EQ(added, first);
  }
}

TEST_F(Weather, light_moods_recolour_or_blend_the_five_lights) {
  ResetLightTable();
  SetWeatherLighting(0);
  gfx::Light l;
  GetLightRecord(3, &l);
  EXPECT_EQ(l.diffuse.r, 0.0f) << "mood 0 changes nothing";
  SetWeatherLighting(2);
  GetLightRecord(4, &l);
  EXPECT_FLOAT_EQ(l.diffuse.b, 0.45f);
  EXPECT_FLOAT_EQ(l.specular.r, 0.05f);

  struct Case {
    float t;
    float diffuse[3], specular[3], ambient[3];
  };
  // The values fit a straight blend from mood 0 to mood 1: at 0.5, diffuse red is (1 + 0.9) / 2 =
  // 0.95 and green (1 + 0.2) / 2 = 0.6. A factor of 1.5 is held at 1 and gives mood 1 itself.
  for (const Case& c : {Case{0.5f, {0.95f, 0.6f, 0.6f}, {0.2f, 0.05f, 0.05f}, {0.65f, 0.4f, 0.4f}},
                        Case{1.5f, {0.9f, 0.2f, 0.2f}, {0.4f, 0.1f, 0.1f}, {0.7f, 0.2f, 0.2f}}}) {
    BlendWeatherLighting(1, 0, c.t);
    for (int n = 0; n < kLightCount; ++n) {
      GetLightRecord(n, &l);
      EXPECT_FLOAT_EQ(l.diffuse.r, c.diffuse[0]) << c.t;
      EXPECT_FLOAT_EQ(l.diffuse.g, c.diffuse[1]) << c.t;
      EXPECT_FLOAT_EQ(l.specular.r, c.specular[0]) << c.t;
      EXPECT_FLOAT_EQ(l.specular.b, c.specular[2]) << c.t;
      EXPECT_FLOAT_EQ(l.ambient.r, c.ambient[0]) << c.t;
      EXPECT_FLOAT_EQ(l.ambient.g, c.ambient[1]) << c.t;
    }
  }
  BlendWeatherLighting(9, 1, 0.5f);  // unknown target: unchanged
  GetLightRecord(0, &l);
  // 0.9 is left over from the loop's last case, so this check depends on the order above.
  EXPECT_FLOAT_EQ(l.diffuse.r, 0.9f);
  BlendWeatherLighting(2, 9, 0.5f);  // unknown source: from zero
  GetLightRecord(0, &l);
  // Mood 2 has blue at 0.45, as checked earlier, and half of that is 0.225.
  EXPECT_FLOAT_EQ(l.diffuse.b, 0.225f);
}

}  // namespace
