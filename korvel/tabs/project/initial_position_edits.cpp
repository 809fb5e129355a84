/*
 * Turns the typed placement texts into numbers per slot and passes each change on to the
 * character, the project and the windows. OnTextChanged applies a value at once; OnCommit cleans
 * the text, sends it through OnTextChanged and then compares the slot with its last recorded
 * values to decide on a history step. Values that arrive by another route, from the project or a
 * preset, are marked as recorded too, so that the next commit adds no step for them. The texts
 * exist once, for the current slot only.
 */
#include "korvel/tabs/project/initial_position_edits.h"

#include <cmath>

#include "korvel/tabs/shared/number_text.h"

namespace korvel::tabs {
namespace {

// Scene units to the field's tenths, cut toward zero: 1.25 gives 12 and -1.25 gives -12.
std::string TenthsText(float value) { return std::to_string(static_cast<int>(std::trunc(double(value) * 10.0))); }

}  // namespace

void InitialPositionEdits::SetCurrentSlot(int slot) {
  if (slot < 0 || slot >= kCharacterSlotCount) return;
  m_slot = slot;
  ShowSlotTexts();
}

void InitialPositionEdits::ShowSlotTexts() {
  const std::size_t s = Clamp(m_slot);
  m_texts[Index(PositionField::kX)] = TenthsText(m_x[s]);
  m_texts[Index(PositionField::kZ)] = TenthsText(m_z[s]);
  m_texts[Index(PositionField::kDirection)] = std::to_string(static_cast<int>(m_direction[s]));
}

void InitialPositionEdits::StoreInProject(int slot) {
  if (!m_ports.project) return;
  const std::size_t s = Clamp(slot);
  m_ports.project->SetInitialPosition(slot, 0, m_x[s]);
  // The page has no height field, so the stored height is written as 0.
  m_ports.project->SetInitialPosition(slot, 1, 0.0f);
  m_ports.project->SetInitialPosition(slot, 2, m_z[s]);
  m_ports.project->SetInitialDirection(slot, m_direction[s]);
}

std::optional<std::string> InitialPositionEdits::OnTextChanged(PositionField field, const std::string& text) {
  if (m_ports.windows && m_ports.windows->IsPreviewPlaying()) m_ports.windows->RefreshCurrentPositionKeepFocus();
  // Returns before the number check, so the stored value stays as it was while a negative number
  // is being typed.
  if (text == "-") return std::nullopt;
  const bool direction = field == PositionField::kDirection;
  const int limit = direction ? kDirectionEditLimit : kPositionEditLimit;
  const CheckedNumber checked = CheckNumberText(ToHalfWidth(text), m_texts[Index(field)], -limit, limit);
  const std::size_t s = Clamp(m_slot);
  // A reference into the slot's array, so the assignment below changes the page's own value.
  float& stored = direction ? m_direction[s] : (field == PositionField::kX ? m_x[s] : m_z[s]);
  // Compared as the float that is stored, so that a value typed again
  // (1.2 is no exact float) counts as unchanged.
  const float wanted = static_cast<float>(direction ? double(checked.value) : double(checked.value) / 10.0);
  // Leaves before the engine, project and windows are touched. With 1.2 stored, typing 12 gives 12
  // / 10.0, the same float, and ends here.
  if (stored == wanted) return std::nullopt;
  stored = wanted;
  m_texts[Index(field)] = checked.text;
  if (m_ports.engine) {
    if (direction)
      m_ports.engine->SetCharacterYaw(m_slot, m_direction[s]);
    else
      m_ports.engine->SetCharacterPosition(m_slot, m_x[s], 0.0f, m_z[s]);
  }
  StoreInProject(m_slot);
  if (m_ports.windows) m_ports.windows->RefreshCurrentPositionKeepFocus();
  return checked.text;
}

std::string InitialPositionEdits::OnCommit(PositionField field, const std::string& text) {
  const bool direction = field == PositionField::kDirection;
  const int limit = direction ? kDirectionEditLimit : kPositionEditLimit;
  // A position left empty (or at a lone minus) means 0; any other unusable
  // text gives the last valid one back.
  const bool emptyPosition = !direction && (text.empty() || text == "-");
  const CheckedNumber checked =
      CheckNumberText(emptyPosition ? std::string(1, '0') : ToHalfWidth(text), m_texts[Index(field)], -limit, limit);
  // Applies what typing alone did not: a position emptied while 1.2 was stored arrives here as 0
  // and moves the character.
  const std::optional<std::string> written = OnTextChanged(field, checked.text);
  m_texts[Index(field)] = written ? *written : checked.text;
  const std::size_t s = Clamp(m_slot);
  const std::array<float, 3> now{m_x[s], m_z[s], m_direction[s]};
  // All three values are compared, so several keystrokes, or changes in more than one field, make
  // one step, and a value typed away and back makes none.
  if (now != m_recorded[s]) {
    // Updated before the callback and even without one, so the same values are not recorded twice.
    m_recorded[s] = now;
    if (m_ports.recordPositionStep) m_ports.recordPositionStep(m_slot);
  }
  return m_texts[Index(field)];
}

void InitialPositionEdits::ReadFromProject() {
  if (!m_ports.project) return;
  const korvel::timeline::InitialPlacement& placement = m_ports.project->GetInitialPlacement();
  for (int slot = 0; slot < kCharacterSlotCount; ++slot) {
    const std::size_t s = std::size_t(slot);
    m_x[s] = placement.positions[slot][0];
    m_z[s] = placement.positions[slot][2];
    m_direction[s] = placement.directions[slot];
    // Loaded values count as recorded; otherwise the first commit after a load would add a step
    // with nothing changed.
    m_recorded[s] = {m_x[s], m_z[s], m_direction[s]};
  }
  ShowSlotTexts();
}

void InitialPositionEdits::SetPlacement(int slot, float x, float z) {
  if (slot < 0 || slot >= kCharacterSlotCount) return;
  const std::size_t s = std::size_t(slot);
  m_x[s] = x;
  m_z[s] = z;
  m_recorded[s] = {m_x[s], m_z[s], m_direction[s]};
  // The slot's direction is written along with the new position, unchanged. The character is not
  // moved here, as the preset has already placed it.
  StoreInProject(slot);
  ShowSlotTexts();
}

void InitialPositionEdits::RestoreInitialPosition(int slot) {
  if (!m_ports.project || slot < 0 || slot >= kCharacterSlotCount) return;
  const korvel::timeline::InitialPlacement& placement = m_ports.project->GetInitialPlacement();
  const std::size_t s = std::size_t(slot);
  m_x[s] = placement.positions[slot][0];
  m_z[s] = placement.positions[slot][2];
  m_direction[s] = placement.directions[slot];
  // Without this, the next commit would record the undo or redo itself as a new step.
  m_recorded[s] = {m_x[s], m_z[s], m_direction[s]};
  if (m_ports.engine) {
    m_ports.engine->SetCharacterPosition(slot, m_x[s], 0.0f, m_z[s]);
    m_ports.engine->SetCharacterYaw(slot, m_direction[s]);
  }
  if (m_ports.windows) m_ports.windows->RefreshCurrentPositionKeepFocus();
  // Shows the current slot, which need not be the one restored.
  ShowSlotTexts();
}

}  // namespace korvel::tabs
