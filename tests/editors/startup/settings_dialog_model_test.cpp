// The settings dialog's values: the multisample items close up, a stored mode
// the device lacks reads as none and switches anti-aliasing off, the block of
// OK, and the description bands.
#include <gtest/gtest.h>

#include <string>

#include "editors/startup/settings_dialog_model.h"

namespace {

using pindle::SettingsDialogInput;

TEST(SettingsDialogModel, multisample_items_close_up_and_keep_their_modes) {
  SettingsDialogInput in;
  in.multiSampleWorks = [](int samples) { return samples == 4; };
  in.antiAlias = true;
  in.antiAliasType = 3;  // 4 device samples
  bool off = true;
  const pindle::SettingsDialogModel m = pindle::OpenSettingsDialog(in, &off);
  EXPECT_EQ(m.itemModes, (std::vector<int>{0, 1, 2, 3, 4, 6}));
  EXPECT_EQ(m.selectedItem, 5);  // "x4(MSAA)" is the sixth item and stands for mode 6
  EXPECT_FALSE(off);
  int block[11] = {};
  pindle::FillSettingsBlock(m, block);
  EXPECT_EQ(block[2], 6);
}

TEST(SettingsDialogModel, a_stored_mode_the_device_lacks_shows_none_and_switches_off) {
  SettingsDialogInput in;
  in.multiSampleWorks = [](int samples) { return samples != 8; };
  in.antiAlias = true;
  in.antiAliasType = 4;
  bool off = false;
  const pindle::SettingsDialogModel m = pindle::OpenSettingsDialog(in, &off);
  EXPECT_TRUE(off);
  EXPECT_EQ(m.itemModes[static_cast<size_t>(m.selectedItem)], 0);
  // Supersampling is read from the allocated factor and type.
  in.antiAliasType = 1;
  in.allocatedFactor = 4;
  EXPECT_EQ(pindle::OpenSettingsDialog(in, &off).selectedItem, 4);
  EXPECT_FALSE(off);
}

TEST(SettingsDialogModel, ok_writes_radio_indexes_also_for_a_disabled_soft_shadow) {
  SettingsDialogInput in;
  in.glow = true;
  in.softShadow = true;
  in.shaderModel3 = false;
  in.physics = false;
  const pindle::SettingsDialogModel m = pindle::OpenSettingsDialog(in, nullptr);
  EXPECT_FALSE(m.softShadowEnabled);
  int block[11] = {};
  pindle::FillSettingsBlock(m, block);
  EXPECT_EQ(block[1], 0);  // glow on
  EXPECT_EQ(block[3], 1);  // soft filter off
  EXPECT_EQ(block[4], 0);  // animation on
  EXPECT_EQ(block[6], 1);  // physics off
  EXPECT_EQ(block[8], 0);  // soft shadow still carried
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(block[9], 0);
}

TEST(SettingsDialogModel, the_description_follows_the_first_band_holding_the_pointer) {
  const int top[8] = {10, 40, 70, 100, 130, 160, 190, 220};
  const int bottom[8] = {40, 70, 100, 130, 160, 190, 220, 250};
  EXPECT_EQ(pindle::DescriptionIndexAt(top, bottom, 20), 0);
  EXPECT_EQ(pindle::DescriptionIndexAt(top, bottom, 40), -1);  // on a border: neither band
  EXPECT_EQ(pindle::DescriptionIndexAt(top, bottom, 245), 7);
  EXPECT_EQ(pindle::DescriptionIndexAt(top, bottom, 300), -1);
  EXPECT_EQ(std::string(pindle::SettingsDescription(7)), "物体が揺れるようになります。");
  EXPECT_EQ(std::string(pindle::SettingsDescription(-1)), "");
}

}  // namespace
