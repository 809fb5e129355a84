#pragma once
// The project page's initial placement fields without widgets: the X and Z
// edits (a tenth of a scene unit each, -5000..5000) and the direction edit
// (degrees, -360..360) of the current slot. A changed value moves or turns
// the character at once and is kept in the project state; one history step
// is recorded when the field is committed (Enter or focus loss) with a value
// other than the one last recorded, not for every keystroke.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "korvel/tabs/project/character_slots.h"

namespace korvel::tabs {

enum class PositionField { kX = 0, kZ = 1, kDirection = 2 };

// History operations: a preset picked for all three, one slot's placement.
inline constexpr int kOpInitialPositionPreset = 23;
inline constexpr int kOpInitialPosition = 24;

inline constexpr int kPositionEditLimit = 5000;
inline constexpr int kDirectionEditLimit = 360;

struct InitialPositionPorts {
  korvel::timeline::CEditData* project = nullptr;
  CharacterSlotEngine* engine = nullptr;
  // Records the step "初期座標変更" for the slot's lines (may be empty).
  std::function<void(int slot)> recordPositionStep;
  korvel::shell::EditorWindowsAccess* windows = nullptr;
};

class InitialPositionEdits {
 public:
  explicit InitialPositionEdits(InitialPositionPorts ports) : m_ports(std::move(ports)) {}

  // The slot whose values the fields show (0..2); the texts follow.
  void SetCurrentSlot(int slot);
  int CurrentSlot() const { return m_slot; }
  // What the field shows.
  const std::string& Text(PositionField field) const { return m_texts[Index(field)]; }

  // A text change. Returns the text to write into the field, or nothing when
  // the field keeps the text as typed ("-" on its way to a negative number,
  // or a value equal to the stored one, so an emptied field stays empty).
  std::optional<std::string> OnTextChanged(PositionField field, const std::string& text);
  // Enter or focus loss: an empty or "-" position becomes 0, an unusable
  // direction its last valid text; then the step is recorded when the value
  // changed since the last one. Returns the text the field shows.
  std::string OnCommit(PositionField field, const std::string& text);

  // The project state's values of every slot into the page (a new or loaded
  // project), without moving anything.
  void ReadFromProject();
  // A preset placed the slot's character at (x, 0, z): the page and the
  // project keep it, as recorded (the preset's own step covers it).
  void SetPlacement(int slot, float x, float z);
  // Undo and redo: the slot's stored project values back in the page and on
  // the character; the fields show the current slot again.
  void RestoreInitialPosition(int slot);

  float X(int slot) const { return m_x[Clamp(slot)]; }
  float Z(int slot) const { return m_z[Clamp(slot)]; }
  float Direction(int slot) const { return m_direction[Clamp(slot)]; }

 private:
  static std::size_t Index(PositionField f) { return static_cast<std::size_t>(f); }
  static std::size_t Clamp(int slot) { return slot >= 0 && slot < kCharacterSlotCount ? std::size_t(slot) : 0; }
  void ShowSlotTexts();
  void StoreInProject(int slot);

  InitialPositionPorts m_ports;
  int m_slot = 0;
  std::array<float, kCharacterSlotCount> m_x{};
  std::array<float, kCharacterSlotCount> m_z{};
  std::array<float, kCharacterSlotCount> m_direction{};
  // The values of the last recorded step, per slot: x, z, direction.
  std::array<std::array<float, 3>, kCharacterSlotCount> m_recorded{};
  std::array<std::string, 3> m_texts{"0", "0", "0"};
};

}  // namespace korvel::tabs
