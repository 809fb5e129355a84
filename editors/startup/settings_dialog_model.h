// The settings dialog's values without its widgets: the anti-aliasing items
// the device supports (their list positions close up), the item that shows the
// engine's current mode, the seven on/off radio groups, the block written on
// OK, and the description of the option under the pointer.
#pragma once

#include <functional>
#include <vector>

#include "editors/startup/editor_settings.h"

namespace pindle {

// The radio groups in the dialog's order; index 0 "使用する", 1 "使用しない".
enum SettingsRadio { kRadioGlow, kRadioSoftFilter, kRadioAnimation, kRadioShadow, kRadioSoftShadow, kRadioPhysics,
                     kRadioMorph, kRadioCount };

struct SettingsDialogModel {
  std::vector<int> itemModes;  // the mode of each list item
  int selectedItem = 0;
  int radios[kRadioCount] = {};
  bool softShadowEnabled = true;  // shader model 3.0
};

// What the dialog reads from the engine when it opens.
struct SettingsDialogInput {
  bool antiAlias = false;
  int antiAliasType = 0;
  int allocatedFactor = 1;  // AntiAliasY
  bool glow = false, softFilter = false, animation = true, shadow = false, softShadow = false, physics = true,
       morph = true;
  bool shaderModel3 = true;
  std::function<bool(int samples)> multiSampleWorks;  // 2, 4 or 8 samples
};

// Fills the model. A multisample mode the device lacks shows "無し" and
// switches anti-aliasing off at once (*switchOff set), whatever the user does next.
SettingsDialogModel OpenSettingsDialog(const SettingsDialogInput& in, bool* switchOff);
// The block of 11 ints the OK button writes (entries 1..8).
void FillSettingsBlock(const SettingsDialogModel& m, int block[11]);

// The description shown for a pointer at client y: the first of the eight
// groups (glow, anti-aliasing, soft filter, animation, self shadow, soft
// shadow, gaze, physics) with top < y < bottom, or -1.
int DescriptionIndexAt(const int top[8], const int bottom[8], int y);
// The text of a description index ("" for -1).
const char* SettingsDescription(int index);

}  // namespace pindle
