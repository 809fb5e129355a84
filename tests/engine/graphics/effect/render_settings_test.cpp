/*
 * Checks how render settings travel between registry values and the global fields, and how
 * anti-aliasing factors and shadow map sizes follow from free memory. The fixture tests store
 * values under one key, load them and inspect the fields, or change fields and save them. Settings
 * and hooks are global state, so the fixture resets them and the table-driven test resets again
 * before each row. The chooser tests work on plain arguments and need no fixture.
 */
#include <gtest/gtest.h>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/util/registry.h"
#include "tests/support/temp_home.h"

namespace {

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";

// m_home is a member, so it exists before SetUp and outlives TearDown; every settings call in a
// test runs while it is in place.
class RenderSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRenderSettings(); }
  void TearDown() override {
    ResetRenderSettings();
    SetRenderHooks({});
  }
  // The marker 0xDEAD matches no value the tests expect. EXPECT_EQ does not stop the function, so
  // a failed read returns the marker instead of passing for a stored 0.
  static uint32_t Stored(const char* name) {
    uint32_t v = 0xDEAD;
    EXPECT_EQ(ReadRegDword(kKey, name, &v), kRegValueCopied) << name;
    return v;
  }
  testsupport::TempHome m_home;
};

TEST_F(RenderSettingsTest, a_first_run_creates_every_value_and_switches_anti_aliasing_off) {
  EXPECT_EQ(RegValueExists(kKey, "HDR"), 0);
  EXPECT_EQ(LoadRenderSettings(kKey), 0);
  for (const char* flag : {"HDR", "Shadow", "SoftShadow", "RoundShadow", "Depth", "SoftFilter", "AntiAlias", "Blur", "FPS"})
    EXPECT_EQ(Stored(flag), 0u) << flag;
  // The stored factor is 4 while the one in effect is 1: with AntiAlias at 0, loading drops the
  // active factors to 1 but leaves the 4 in the registry.
  EXPECT_EQ(Stored("AntiAliasX"), 4u);
  EXPECT_EQ(Stored("AntiAliasType"), 0u);
  EXPECT_EQ(Stored("AntiAliasY"), 1u);
  EXPECT_EQ(AntiAliasFactorX, 1);
  EXPECT_EQ(AntiAliasFactorY, 1);
  EXPECT_EQ(GetMultiSampleType(), 0);
  EXPECT_EQ(RegValueExists(kKey, "HDR"), 1);
}

TEST_F(RenderSettingsTest, a_flag_reads_on_only_when_stored_as_exactly_one) {
  WriteRegDword(kKey, "HDR", 2);
  WriteRegDword(kKey, "Shadow", 1);
  EXPECT_EQ(LoadRenderSettings(kKey), 0);
  EXPECT_EQ(GetRenderSettings().HdrSetting, 0);
  EXPECT_EQ(GetRenderSettings().ShadowSetting, 1);
  EXPECT_EQ(Stored("HDR"), 2u);  // read, not rewritten
}

TEST_F(RenderSettingsTest, anti_alias_types_choose_supersampling_or_device_multisampling) {
  RenderHooks hooks;
  // Only types 2 and 8 are supported here. Stored type 4 asks for device type 8 and gets it with
  // factor 1, stored type 3 ends with anti-aliasing switched off, and types 0, 1 and 7 keep the X
  // factor of 4 with no device type.
  hooks.isMultiSampleSupported = [](int type) { return type == 2 || type == 8 ? 1 : 0; };
  SetRenderHooks(hooks);
  const struct {
    uint32_t type;
    uint8_t onAfter;
    int mode, msType, factorX;
  } cases[] = {
      {0, 1, 0, 0, 4}, {1, 1, 1, 0, 4}, {2, 1, 1, 2, 1}, {3, 0, 0, 0, 1}, {4, 1, 1, 8, 1}, {7, 1, 0, 0, 4},
  };
  for (const auto& c : cases) {
    ResetRenderSettings();
    WriteRegDword(kKey, "AntiAlias", 1);
    WriteRegDword(kKey, "AntiAliasX", 4);
    WriteRegDword(kKey, "AntiAliasType", c.type);
    WriteRegDword(kKey, "AntiAliasY", 4);
    ASSERT_EQ(LoadRenderSettings(kKey), 0);
    const RenderSettings& s = GetRenderSettings();
    EXPECT_EQ(s.AntiAliasSetting, c.onAfter) << "type " << c.type;
    EXPECT_EQ(GetMultiSampleFlag(), c.mode) << "type " << c.type;
    EXPECT_EQ(GetMultiSampleType(), c.msType) << "type " << c.type;
    EXPECT_EQ(AntiAliasFactorX, c.factorX) << "type " << c.type;
    EXPECT_EQ(AntiAliasFactorY, 4) << "type " << c.type << ": a stored Y replaces the chosen one";
  }
}

TEST_F(RenderSettingsTest, saving_writes_all_twelve_values_from_the_fields) {
  RenderSettings& s = GetRenderSettings();
  s.HdrSetting = 1;
  s.FpsDisplaySetting = 1;
  AntiAliasFactorX = 2;
  s.AntiAliasType = 1;
  SaveRenderSettings(kKey);
  EXPECT_EQ(Stored("HDR"), 1u);
  EXPECT_EQ(Stored("FPS"), 1u);
  EXPECT_EQ(Stored("AntiAliasX"), 2u);
  EXPECT_EQ(Stored("AntiAliasType"), 1u);
  EXPECT_EQ(Stored("Shadow"), 0u);
  // Clearing the fields first means the 1 read below can only have come from the registry.
  ResetRenderSettings();
  EXPECT_EQ(LoadRenderSettings(kKey), 0);
  EXPECT_EQ(GetRenderSettings().HdrSetting, 1);
}

// The 3 bytes are "xx" and its terminator. The load reports 1, keeps v and writes its 2 back as a
// DWORD.
TEST_F(RenderSettingsTest, a_value_of_another_type_is_replaced_by_the_current_one) {
  RegWriteValue(kKey, "AntiAliasX", "xx", 3, REG_SZ);
  int v = 2;
  EXPECT_EQ(RegLoadDword(kKey, "AntiAliasX", &v), 1);
  EXPECT_EQ(Stored("AntiAliasX"), 2u);
}

TEST_F(RenderSettingsTest, the_shadow_map_width_passes_its_scale_on) {
  // Static, so that the lambda can reach it without a capture. The expected scale is the width
  // divided by 20: 1024 / 20 = 51.2.
  static float scale = 0;
  RenderHooks hooks;
  hooks.setShadowMapScale = [](float s) { scale = s; };
  SetRenderHooks(hooks);
  SetShadowMapWidth(1024);
  EXPECT_EQ(GetShadowMapWidth(), 1024);
  EXPECT_FLOAT_EQ(scale, 51.2f);
}

TEST_F(RenderSettingsTest, engine_switches_address_six_settings_and_ignore_other_numbers) {
  // The position in this array is the switch number, so reordering it changes which setting each
  // number is expected to address.
  uint8_t RenderSettings::*const fields[] = {&RenderSettings::ShadowSetting, &RenderSettings::SoftShadowSetting,
                                             &RenderSettings::HdrSetting, &RenderSettings::DepthSetting,
                                             &RenderSettings::SoftFilterSetting, &RenderSettings::AntiAliasSetting};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Setting a switch returns its previous value, hence 0 when turning it on and 1 when turning
    // it off again.
    EXPECT_EQ(SetEngineSwitch(i, 1), 0);
    EXPECT_EQ(GetRenderSettings().*fields[i], 1);
    EXPECT_EQ(SetEngineSwitch(i, 0), 1);
    EXPECT_EQ(GetEngineSwitch(i), 0);
  }
  for (int i : {-1, 6, 100}) {
    EXPECT_EQ(SetEngineSwitch(i, 1), 0);
    EXPECT_EQ(GetEngineSwitch(i), 0);
  }
}

// The computed factor behaves as the square root of spare memory over width * height * 12, spare
// being what exceeds 70000000. For 722 x 406 that unit is 3517584 bytes: 9 units give 3, which
// becomes 2, and 100 give 10, which becomes 4.
TEST(AntiAliasFactor, the_factor_follows_free_memory_and_the_request) {
  const struct {
    uint64_t memory;
    int request, expected;
  } cases[] = {
      {69999999, 4, 1},                        // less than the reserve: 1 whatever was asked
      {70000000, 2, 1},
      {70000000 + 722ull * 406 * 12 * 9, 0, 2},   // computed 3 becomes 2
      {70000000 + 722ull * 406 * 12 * 9, 3, 2},   // a request of 3 is no request
      {70000000 + 722ull * 406 * 12 * 4, 4, 4},   // the request replaces the computed 2
      {70000000 + 722ull * 406 * 12 * 100, 0, 4}, // above 4 becomes 4
      {70000000 + 100, 0, 1},
      {3ull << 30, 0, 4},                          // 3 GiB: no sign overflow
      {5ull << 31, 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseAntiAliasFactor(c.memory, 722, 406, c.request), c.expected) << c.memory << " " << c.request;
}

// The sizes step up from 512 to 4096 as memory grows, and the software column stops at 1024. The
// last row is 10 GiB, which does not fit in 32 bits, so the comparison has to stay 64-bit.
TEST(ShadowMapSize, the_size_follows_free_memory_and_stays_at_most_1024_on_a_software_rasteriser) {
  const struct {
    uint64_t memory;
    int hardware, software;
  } cases[] = {
      {300000000, 512, 512},   {302000000, 1024, 1024}, {0x18000000, 2048, 1024},
      {0x30000000, 4096, 1024}, {5ull << 31, 4096, 1024},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseShadowMapSize(c.memory, false), c.hardware) << c.memory;
    EXPECT_EQ(ChooseShadowMapSize(c.memory, true), c.software) << c.memory;
  }
}

}  // namespace
