#pragma once
// The initial-position presets of the project page without widgets: the
// picker's column of cells (120 pixels high at a pitch of 130, scrolled
// vertically), the hit test of a click, the highlighted cell, and what a
// pick does: the three characters placed by the preset, their placement kept
// in the page and the project, and one history step.
#include <functional>
#include <vector>

#include "korvel/tabs/project/character_slots.h"
#include "korvel/tabs/project/initial_position_edits.h"

namespace korvel::tabs {

// [SECTION] the picker's column
inline constexpr int kInitPosCellPitch = 130;
inline constexpr int kInitPosCellHeight = 120;
inline constexpr int kInitPosCellInset = 2;  // from the column's left and right
inline constexpr int kInitPosScrollPage = 130;
// Control number of cell i: 30500 + i.
inline constexpr int kInitPosFirstCellId = 30500;

// count x 130 - clientHeight + 120, 0 when that is negative.
int InitPosScrollMaximum(int count, int clientHeight);
// The position after a wheel turn (delta as the wheel reports it, 120 a notch).
int WheelInitPos(int position, int maximum, int delta);
// The cell under (x, y) in the column's client coordinates, scrolled by
// scroll; -1 in a gap, beside the cells or below the last.
int HitTestInitPosCell(int count, int scroll, int clientWidth, int clientHeight, int x, int y);

// [SECTION] the presets
struct InitialPositionPresetPorts {
  korvel::timeline::CEditData* project = nullptr;
  CharacterSlotEngine* engine = nullptr;
  InitialPositionEdits* positions = nullptr;
  // Records the step "初期位置変更" for the three character lines.
  std::function<void()> recordPresetStep;
  korvel::shell::EditorWindowsAccess* windows = nullptr;
};

class InitialPositionPresets {
 public:
  explicit InitialPositionPresets(InitialPositionPresetPorts ports) : m_ports(std::move(ports)) {}

  // The catalogue's preset count; preset 0 shows highlighted (0: none).
  void SetInitPosPresetCount(int count);
  int Count() const { return static_cast<int>(m_highlighted.size()); }
  int Current() const { return m_current; }
  bool IsHighlighted(int preset) const;

  // The old cell normal, the new one highlighted; the current preset stays.
  void MoveInitPosHighlight(int newPreset, int oldPreset);
  // Only that cell highlighted, and it becomes the current preset.
  void SetInitPosHighlight(int preset);
  // A click on a cell (-1: none, nothing happens): the preset is applied to
  // the three characters, kept as the project's, and one step is recorded.
  // True when a preset was applied.
  bool OnInitPosClicked(int cell);
  // Undo and redo: the preset the project holds again is shown highlighted
  // (the placement itself comes back through the positions).
  void ShowProjectPreset();

 private:
  bool Valid(int preset) const { return preset >= 0 && preset < Count(); }

  InitialPositionPresetPorts m_ports;
  std::vector<bool> m_highlighted;
  int m_current = 0;
};

}  // namespace korvel::tabs
