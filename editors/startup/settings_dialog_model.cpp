/*
 * Translates between the engine's state, the settings dialog's controls and the block written on
 * OK. OpenSettingsDialog builds the list of usable modes first and then looks up the current one
 * in it; FillSettingsBlock turns the chosen position back into a mode, so it needs the same
 * itemModes.
 */
#include "editors/startup/settings_dialog_model.h"

namespace pindle {

namespace {
// Ordered like the groups in DescriptionIndexAt, not like SettingsRadio: anti-aliasing is
// included, and gaze comes before physics.
constexpr const char* kDescriptions[8] = {
    "発光を加えます。",
    "ギザギザを軽減して画面を綺麗にします。",
    "ぼかしを加えます。",
    "キャラクターが常に動きます。",
    "影を追加します。",
    "セルフシャドウにぼかしを加えます。",
    "キャラクターの目線がカメラ目線になります。",
    "物体が揺れるようになります。",
};
}  // namespace

SettingsDialogModel OpenSettingsDialog(const SettingsDialogInput& in, bool* switchOff) {
  SettingsDialogModel m;
  if (switchOff) *switchOff = false;
  for (int mode = 0; mode <= 4; ++mode) m.itemModes.push_back(mode);
  const auto works = [&in](int samples) { return in.multiSampleWorks && in.multiSampleWorks(samples); };
  // With 2 and 8 samples working but not 4, the list holds modes 0 to 5 and 7, so mode 7 sits at
  // position 6.
  for (int mode = 5; mode <= 7; ++mode)
    if (works(AntiAliasMode(mode).samples)) m.itemModes.push_back(mode);

  int selected = 0;
  if (in.antiAlias) {
    if (in.antiAliasType == 0 && in.allocatedFactor == 2) selected = 1;
    else if (in.antiAliasType == 0 && in.allocatedFactor == 4) selected = 2;
    else if (in.antiAliasType == 1 && in.allocatedFactor == 2) selected = 3;
    else if (in.antiAliasType == 1 && in.allocatedFactor == 4) selected = 4;
    else if (in.antiAliasType >= 2 && in.antiAliasType <= 4) {
      // Type 3 gives mode 6, whose row asks for 4 samples.
      const int mode = in.antiAliasType + 3;
      if (works(AntiAliasMode(mode).samples)) {
        selected = mode;
      } else if (switchOff) {
        *switchOff = true;
      }
    }
  }
  for (size_t i = 0; i < m.itemModes.size(); ++i)
    if (m.itemModes[i] == selected) {
      m.selectedItem = static_cast<int>(i);
      break;
    }
  const auto radio = [](bool on) { return on ? 0 : 1; };
  m.radios[kRadioGlow] = radio(in.glow);
  m.radios[kRadioSoftFilter] = radio(in.softFilter);
  m.radios[kRadioAnimation] = radio(in.animation);
  m.radios[kRadioShadow] = radio(in.shadow);
  m.radios[kRadioSoftShadow] = radio(in.softShadow);
  m.radios[kRadioPhysics] = radio(in.physics);
  m.radios[kRadioMorph] = radio(in.morph);
  m.softShadowEnabled = in.shaderModel3;
  return m;
}

// Entries 0, 9 and 10 are left as the caller had them. The order differs from SettingsRadio: soft
// shadow comes last, in entry 8.
void FillSettingsBlock(const SettingsDialogModel& m, int block[11]) {
  block[1] = m.radios[kRadioGlow];
  block[2] = m.selectedItem >= 0 && m.selectedItem < static_cast<int>(m.itemModes.size())
                 ? m.itemModes[static_cast<size_t>(m.selectedItem)]
                 : 0;
  block[3] = m.radios[kRadioSoftFilter];
  block[4] = m.radios[kRadioAnimation];
  block[5] = m.radios[kRadioShadow];
  block[6] = m.radios[kRadioPhysics];
  block[7] = m.radios[kRadioMorph];
  block[8] = m.radios[kRadioSoftShadow];
}

int DescriptionIndexAt(const int top[8], const int bottom[8], int y) {
  // Both edges are excluded: a group from 10 to 30 answers to y 11 through 29.
  for (int i = 0; i < 8; ++i)
    if (top[i] < y && y < bottom[i]) return i;
  return -1;
}

const char* SettingsDescription(int index) { return index >= 0 && index < 8 ? kDescriptions[index] : ""; }

}  // namespace pindle
