/*
 * Free functions scroll the preset column and find the cell under a point; the class keeps one
 * highlight flag per preset and a current index. A click moves the highlight, has the engine place
 * the characters, reads the resulting positions back into the page, then stores the preset in the
 * project and records the step.
 */
#include "korvel/tabs/project/initial_position_presets.h"

#include <algorithm>
#include <cstdint>

namespace korvel::tabs {

// [SECTION] the picker's column

int InitPosScrollMaximum(int count, int clientHeight) {
  return std::max(0, count * kInitPosCellPitch - clientHeight + kInitPosCellHeight);
}

namespace {

// The farthest scroll is one page short of maximum: five cells in a 400-pixel client give a
// maximum of 370, so the limit is 240 and the last cell's bottom (640) meets the client's edge.
int ClampScroll(int position, int maximum) { return std::max(0, std::min(position, maximum - kInitPosScrollPage)); }

}  // namespace

int WheelInitPos(int position, int maximum, int delta) {
  // A delta of 120 gives -1, so the position falls by 43 pixels; less than a full notch truncates
  // to 0.
  const int notches = static_cast<int16_t>(delta) / -120;
  return ClampScroll(position + kInitPosScrollPage / 3 * notches, maximum);
}

int HitTestInitPosCell(int count, int scroll, int clientWidth, int clientHeight, int x, int y) {
  for (int i = 0; i < count; ++i) {
    const int top = std::max(0, i * kInitPosCellPitch - scroll);
    const int bottom = std::max(0, i * kInitPosCellPitch + kInitPosCellHeight - scroll);
    // A cell scrolled off the top has both edges clamped to 0, and no y lies strictly between
    // them.
    if (clientHeight >= top && top < y && y < bottom && kInitPosCellInset < x && x < clientWidth - kInitPosCellInset)
      return i;
  }
  return -1;
}

// [SECTION] the presets

void InitialPositionPresets::SetInitPosPresetCount(int count) {
  m_highlighted.assign(static_cast<std::size_t>(std::max(0, count)), false);
  m_current = 0;
  if (count > 0) m_highlighted[0] = true;
}

bool InitialPositionPresets::IsHighlighted(int preset) const {
  return Valid(preset) && m_highlighted[static_cast<std::size_t>(preset)];
}

void InitialPositionPresets::MoveInitPosHighlight(int newPreset, int oldPreset) {
  // Clearing first keeps the cell highlighted when old and new are the same.
  if (Valid(oldPreset)) m_highlighted[static_cast<std::size_t>(oldPreset)] = false;
  if (Valid(newPreset)) m_highlighted[static_cast<std::size_t>(newPreset)] = true;
}

void InitialPositionPresets::SetInitPosHighlight(int preset) {
  std::fill(m_highlighted.begin(), m_highlighted.end(), false);
  if (!Valid(preset)) return;
  m_highlighted[static_cast<std::size_t>(preset)] = true;
  m_current = preset;
}

bool InitialPositionPresets::OnInitPosClicked(int cell) {
  if (m_ports.windows && m_ports.windows->IsPreviewPlaying()) m_ports.windows->RefreshCurrentPositionKeepFocus();
  if (!Valid(cell)) return false;
  MoveInitPosHighlight(cell, m_current);
  m_current = cell;
  if (m_ports.engine) {
    m_ports.engine->ApplyInitialPositionPreset(cell);
    for (int slot = 0; slot < kCharacterSlotCount; ++slot) {
      float x = 0.0f;
      float z = 0.0f;
      m_ports.engine->GetCharacterPosition(slot, &x, &z);
      if (m_ports.positions) m_ports.positions->SetPlacement(slot, x, z);
    }
  }
  if (m_ports.project) m_ports.project->SetInitialPositionPreset(cell);
  if (m_ports.recordPresetStep) m_ports.recordPresetStep();
  if (m_ports.windows) m_ports.windows->RefreshCurrentPositionKeepFocus();
  return true;
}

void InitialPositionPresets::ShowProjectPreset() {
  if (!m_ports.project) return;
  const int preset = m_ports.project->GetInitialPositionPreset();
  MoveInitPosHighlight(preset, m_current);
  // An out-of-range preset leaves no cell highlighted but keeps the current index.
  if (Valid(preset)) m_current = preset;
}

}  // namespace korvel::tabs
