// The character editor's registry values: defaults, the anti-aliasing rules,
// what the frame writes back, the adapter gate of a full-screen start and the
// oversized-part warning's flag.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/startup/editor_settings.h"
#include "engine/util/registry.h"
#include "platform/os/paths.h"
#include "tests/support/temp_home.h"

namespace {

// Checks the settings code against the registry values under one key. Put plants raw values,
// LoadPindleSettings turns them into a PindleSettings, and Get and Has look at what
// SavePindleSettings and the flag and adapter functions leave behind. Going around the code under
// test on one side shows whether the reading or the writing half broke. gtest builds a new
// fixture, and with it a new m_home, for each test, but the steps within a test share one store,
// so their order matters.
class PindleSettingsTest : public ::testing::Test {
 protected:
  static void Put(const char* name, uint32_t value) { WriteRegDword(kPindleRegistryKey, name, value); }
  // Only kRegValueMissing counts as absent; any other status of the read means the value is there.
  static bool Has(const char* name) {
    uint32_t v = 0;
    return ReadRegDword(kPindleRegistryKey, name, &v) != kRegValueMissing;
  }
  static uint32_t Get(const char* name) {
    // The status of the read is ignored, so the preset is a number no test expects from Get: a
    // read that leaves v alone cannot pass for a stored 0 or 1.
    uint32_t v = 0xFFFFFFFF;
    ReadRegDword(kPindleRegistryKey, name, &v);
    return v;
  }
  testsupport::TempHome m_home;
};

TEST_F(PindleSettingsTest, missing_values_give_the_defaults_with_anti_aliasing_mode_one) {
  const PindleSettings s = LoadPindleSettings(false);
  EXPECT_EQ(s.screenMode, 0u);
  EXPECT_FALSE(s.shadow || s.softShadow || s.hdr || s.softFilter);
  EXPECT_TRUE(s.physical && s.morph && s.animation);
  EXPECT_EQ(s.antiAliasMode, 1);
  EXPECT_TRUE(s.antiAlias);
  // Factor 2 with type 0 is what mode 1 stands for, the same pair as in the first row of the next
  // test.
  EXPECT_EQ(s.requestedFactor, 2);
  EXPECT_EQ(s.antiAliasType, 0);
}

TEST_F(PindleSettingsTest, the_anti_alias_mode_decides_over_the_antialias_value) {
  struct Case {
    uint32_t antialias;
    bool haveMode;
    uint32_t mode;
    bool on;
    int factor, type, samples, lowQuality, modeAfter;
  };
  // The stored "Antialias" never shows in the result: 0 with mode 7 still switches on, with type 4
  // and 8 samples, while 2 with mode 0 stays off at factor 1.
  const Case cases[] = {
      {4, true, 1, true, 2, 0, 0, 0, 1},    // "Antialias" 4, mode 1: the mode wins
      {1, true, 4, true, 4, 1, 0, 1, 4},    // supersampled low quality
      {0, true, 7, true, 1, 4, 8, 0, 7},    // 8 device samples
      {2, true, 0, false, 1, 0, 0, 0, 0},   // off
      {2, true, 99, false, 1, 0, 0, 0, 0},  // an unknown mode reads as 0
  };
  for (const Case& c : cases) {
    // Both values are overwritten in each round, since the rounds share one store.
    Put("Antialias", c.antialias);
    Put("AntialiasMode", c.mode);
    const PindleSettings s = LoadPindleSettings(false);
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(s.antiAlias, c.on);
    EXPECT_EQ(s.requestedFactor, c.factor);
    EXPECT_EQ(s.antiAliasType, c.type);
    EXPECT_EQ(s.multiSamples, c.samples);
    EXPECT_EQ(s.lowQuality, c.lowQuality);
    EXPECT_EQ(s.antiAliasMode, c.modeAfter);
  }
}

TEST_F(PindleSettingsTest, flags_read_as_nonzero_and_shift_forces_a_window) {
  Put("ScreenMode", 1);
  Put("Shadow", 7);
  Put("Physical", 0);
  Put("Morph", 0);
  EXPECT_EQ(LoadPindleSettings(false).screenMode, 1u);
  // The store still holds ScreenMode 1, as the load before showed, so the 0 comes from the
  // argument alone. Shadow 7 reads as true, and Animation, never stored, keeps its default.
  const PindleSettings s = LoadPindleSettings(true);
  EXPECT_EQ(s.screenMode, 0u);
  EXPECT_TRUE(s.shadow);
  EXPECT_FALSE(s.physical);
  EXPECT_FALSE(s.morph);
  EXPECT_TRUE(s.animation);
}

TEST_F(PindleSettingsTest, saving_writes_every_value_but_the_adapter_and_the_warning_flag) {
  PindleSettings s;
  s.hdr = true;
  // Sets the mode inside s, which the save writes as AntialiasMode 2. The screen mode and the
  // factor are separate arguments of the save: 1 and 4 here.
  ApplyAntiAliasMode(s, 2);
  SavePindleSettings(s, 1, 4);
  for (const char* name : {"ScreenMode", "Shadow", "SoftShadow", "HDR", "Softfilter", "Antialias", "AntialiasMode",
                           "Physical", "Morph", "Animation"})
    EXPECT_TRUE(Has(name)) << name;
  EXPECT_FALSE(Has("CheckDialogDraw"));
  uint8_t info[kDisplayInfoSize];
  EXPECT_EQ(ReadRegBinary(kPindleRegistryKey, "DisplayInfo", info, sizeof info), kRegValueMissing);
  EXPECT_EQ(Get("ScreenMode"), 1u);
  EXPECT_EQ(Get("HDR"), 1u);
  EXPECT_EQ(Get("Antialias"), 4u);
  EXPECT_EQ(Get("AntialiasMode"), 2u);

  // Only mode 1 is stored as a full-screen start; a factor of 1 or an off
  // switch is stored as 1.
  SavePindleSettings(s, 2, 1);
  EXPECT_EQ(Get("ScreenMode"), 0u);
  EXPECT_EQ(Get("Antialias"), 1u);
  ApplyAntiAliasMode(s, 0);
  // The factor passed is 2, yet 1 is stored, because mode 0 has switched anti-aliasing off in s.
  SavePindleSettings(s, 0, 2);
  EXPECT_EQ(Get("Antialias"), 1u);
}

TEST_F(PindleSettingsTest, a_full_screen_start_needs_the_adapter_of_the_last_start) {
  const DisplayInfo a = MakeDisplayInfo("Mesa", "llvmpipe");
  const DisplayInfo b = MakeDisplayInfo("Mesa", "radeonsi");
  // The calls build on each other: each compares with the adapter stored so far and leaves its own
  // behind. The call with false returns false although b matches, and the last one shows that b is
  // still stored.
  EXPECT_FALSE(CheckDisplayInfo(true, a));  // nothing stored yet, now a is
  EXPECT_TRUE(CheckDisplayInfo(true, a));
  EXPECT_FALSE(CheckDisplayInfo(true, b));  // another adapter: windowed, b stored
  EXPECT_FALSE(CheckDisplayInfo(false, b)); // no full screen asked for
  EXPECT_TRUE(CheckDisplayInfo(true, b));
}

TEST_F(PindleSettingsTest, the_store_is_written_again_only_for_another_adapter) {
  const DisplayInfo a = MakeDisplayInfo("Mesa", "llvmpipe");
  const DisplayInfo b = MakeDisplayInfo("Mesa", "radeonsi");
  const auto storeFile = [] {
    for (const auto& entry : std::filesystem::directory_iterator(os::UserConfigFolder()))
      if (entry.path().extension() == ".ini") return entry.path();
    // An empty path means no store exists yet; the test asserts against it before taking an inode.
    return std::filesystem::path();
  };
  // A store written again is a new file renamed over the old one.
  const auto inode = [](const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  EXPECT_FALSE(CheckDisplayInfo(false, a));
  const std::filesystem::path file = storeFile();
  ASSERT_FALSE(file.empty());
  const auto first = inode(file);
  // Neither call may touch the file, whether or not full screen is asked for, because a is already
  // stored. Only b, further down, may change the inode.
  EXPECT_FALSE(CheckDisplayInfo(false, a));
  EXPECT_TRUE(CheckDisplayInfo(true, a));
  EXPECT_EQ(inode(file), first);
  EXPECT_FALSE(CheckDisplayInfo(false, b));
  EXPECT_NE(inode(file), first);
  EXPECT_TRUE(CheckDisplayInfo(true, b));
}

TEST_F(PindleSettingsTest, the_warning_flag_is_created_as_one_and_any_value_but_one_suppresses) {
  uint8_t flag = 1;
  // The return value tells whether the entry had to be created: 1 on the first read, 0 once it
  // exists. The flag itself comes back through the pointer.
  EXPECT_EQ(ReadCheckDialogFlag(&flag), 1);  // created from the flag
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Get("CheckDialogDraw"), 1u);
  EXPECT_EQ(ReadCheckDialogFlag(&flag), 0);
  EXPECT_EQ(flag, 1);

  // True means suppress, so the flag reads back as 0; false, at the end, brings it back to 1.
  WriteCheckDialogFlag(true);
  EXPECT_EQ(ReadCheckDialogFlag(&flag), 0);
  EXPECT_EQ(flag, 0);
  for (uint32_t stored : {2u, 0xFFFFFFFFu}) {
    Put("CheckDialogDraw", stored);
    // Set again before each read, so that the 0 must come from the read and not from the round
    // before.
    flag = 1;
    ReadCheckDialogFlag(&flag);
    EXPECT_EQ(flag, 0) << stored;
  }
  WriteCheckDialogFlag(false);
  ReadCheckDialogFlag(&flag);
  EXPECT_EQ(flag, 1);
}

TEST_F(PindleSettingsTest, the_current_mode_follows_the_allocated_factor_and_type) {
  struct Case {
    bool on;
    int factor, type, mode;
  };
  // Off gives mode 0 even at factor 4. Types 0 and 1 need a factor of 2 or 4, types 2 to 4 go with
  // factor 1 as modes 5 to 7, and pairs that fit no mode, such as factor 2 with type 3, give 0.
  const Case cases[] = {{false, 4, 0, 0}, {true, 4, 0, 2}, {true, 4, 1, 4}, {true, 2, 0, 1}, {true, 2, 1, 3},
                        {true, 1, 2, 5}, {true, 1, 3, 6}, {true, 1, 4, 7}, {true, 1, 0, 0}, {true, 2, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(DeriveAntiAliasMode(c.on, c.factor, c.type), c.mode);
}

}  // namespace
