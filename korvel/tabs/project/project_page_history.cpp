/*
 * Maps a recorded history code to the page part that must show the restored project value,
 * returning true for a recognised code even when that part is null.
 */
#include "korvel/tabs/project/project_page_history.h"

namespace korvel::tabs {

bool RestoreProjectPageSetting(int code, int key, const ProjectPageParts& parts) {
  if (code >= kOpCharacterSlotChange && code <= kOpLastSlotChange) {
    // Taking the offset modulo the slot count lets consecutive groups of codes share the slots:
    // with three slots, offsets 1 and 4 both restore slot 1.
    if (parts.characterSlots) parts.characterSlots->RestoreSlotFromProject((code - kOpCharacterSlotChange) % kCharacterSlotCount);
    return true;
  }
  if (code == kOpInitialPositionPreset) {
    if (parts.positions)
      for (int slot = 0; slot < kCharacterSlotCount; ++slot) parts.positions->RestoreInitialPosition(slot);
    if (parts.presets) parts.presets->ShowProjectPreset();
    return true;
  }
  if (code == kOpInitialPosition) {
    // The step is keyed by its slot's panel.
    if (parts.positions) parts.positions->RestoreInitialPosition(key / 10);
    return true;
  }
  if (code == kOpFrameRate) {
    if (parts.time) parts.time->FollowRestoredFrameRate();
    return true;
  }
  if (code >= kOpFrameSettings && code <= kOpBeatSettings) {
    if (parts.time) parts.time->ShowProject();
    return true;
  }
  return false;
}

}  // namespace korvel::tabs
