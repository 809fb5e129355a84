#pragma once
// The character slots' engine calls in the program: the character files and
// database, the scene's characters and the body instance's idle motion.
#include <functional>

#include "korvel/tabs/project/character_slots.h"

namespace korvel::tabs {

class EngineCharacterSlotEngine final : public CharacterSlotEngine {
 public:
  // afterChanged (may be empty) is the timeline's part after a slot changed.
  explicit EngineCharacterSlotEngine(std::function<void(int slot)> afterChanged = {})
      : m_afterChanged(std::move(afterChanged)) {}

  void SetAfterChanged(std::function<void(int slot)> afterChanged) { m_afterChanged = std::move(afterChanged); }

  bool LoadCharacterFile(int slot, const std::string& path, bool packaged) override;
  bool LoadCharacterDatabase(int slot, int number) override;
  bool ReadDressFile(int slot, const std::string& path, bool packaged) override;
  bool LoadCharacterDatabaseCostume(int slot, int number) override;
  bool IsCharacterDbName(const std::string& name) override;
  std::string GetCharacterName(int slot) override;
  int GetCharacterDbNumber(int slot) override;
  void UnloadCharacter(int slot) override;
  void ForgetReplacedParts(int slot) override;
  bool LoadCharacterEditData(int slot) override;
  void SetCharacterVisible(int slot, bool visible) override;
  void SetUpIdleMotion(int slot, bool looping) override;
  void SetCharacterPosition(int slot, float x, float y, float z) override;
  void SetGroundOffset(int slot, float offset) override;
  void SetCharacterYaw(int slot, float degrees) override;
  void ApplyInitialPositionPreset(int preset) override;
  void GetCharacterPosition(int slot, float* x, float* z) override;
  void AfterCharacterChanged(int slot) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;

 private:
  std::function<void(int slot)> m_afterChanged;
};

}  // namespace korvel::tabs
