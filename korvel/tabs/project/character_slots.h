#pragma once
// The three character slots of the project page without widgets: the current
// slot and its stepping, each slot's character and costume paths, the labels
// the page shows, loading every slot through its fallback chain, loading one
// slot through the open dialog, and discarding a slot. The engine and scene
// calls go through CharacterSlotEngine so that tests can record them; the
// project state is written directly. Paths and labels are CP932.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_records.h"
#include "editors/open_dialog/character_open_dialog_logic.h"
#include "korvel/shell/editor_access.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::tabs {

inline constexpr int kCharacterSlotCount = 3;
// History operation of a slot's load or discard: 15 + slot.
inline constexpr int kOpCharacterSlotChange = 15;

// The page's special names (CP932).
const std::string& DefaultCharacterName();  // "デフォルト"
const std::string& NotLoadedLabel();        // "読み込まれていません"
const std::string& FluffyCharacterName();   // "ふわふわ"

// The engine and scene as the slots use them. Loaders return true on success.
class CharacterSlotEngine {
 public:
  virtual ~CharacterSlotEngine() = default;
  // packaged: the path names a package entry instead of a file.
  virtual bool LoadCharacterFile(int slot, const std::string& path, bool packaged) = 0;
  virtual bool LoadCharacterDatabase(int slot, int number) = 0;
  virtual bool ReadDressFile(int slot, const std::string& path, bool packaged) = 0;
  // The costume of database entry number (0: the default costume).
  virtual bool LoadCharacterDatabaseCostume(int slot, int number) = 0;
  virtual bool IsCharacterDbName(const std::string& name) = 0;
  // The slot's record: its name and database number.
  virtual std::string GetCharacterName(int slot) = 0;
  virtual int GetCharacterDbNumber(int slot) = 0;

  virtual void UnloadCharacter(int slot) = 0;
  // Forgets which parts of the slot's last load were missing and replaced,
  // so that the scene's report of the next load speaks of that load only.
  virtual void ForgetReplacedParts(int slot) = 0;
  virtual bool LoadCharacterEditData(int slot) = 0;
  virtual void SetCharacterVisible(int slot, bool visible) = 0;
  // The idle motion on the body's track 0 (looping when asked), shown,
  // started, the toes fixed and the animation paused.
  virtual void SetUpIdleMotion(int slot, bool looping) = 0;
  virtual void SetCharacterPosition(int slot, float x, float y, float z) = 0;
  // The body's height offset and its yaw (pitch and roll kept).
  virtual void SetGroundOffset(int slot, float offset) = 0;
  virtual void SetCharacterYaw(int slot, float degrees) = 0;
  // The catalogue's initial-position preset (by row) places all three
  // characters; the x and z a character now stands at.
  virtual void ApplyInitialPositionPreset(int preset) = 0;
  virtual void GetCharacterPosition(int slot, float* x, float* z) = 0;
  // The timeline's part after a slot changed: the idle base measured, the
  // slot's track rebuilt and its events reapplied.
  virtual void AfterCharacterChanged(int slot) = 0;
  // A message box with the page as owner: CP932 text and caption, OK.
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};

// Runs the open dialog modally on the request; its result flags.
using CharacterOpenRunner = std::function<uint32_t(editors::CharacterLoadRequest&, int32_t* costumeFromCharacter)>;

struct CharacterSlotPorts {
  korvel::timeline::CEditData* project = nullptr;
  CharacterSlotEngine* engine = nullptr;
  // The catalogue's lists: database characters, packaged .chf and .drf paths.
  const std::vector<CharacterListEntry>* database = nullptr;
  const std::vector<std::string>* packagedCharacters = nullptr;
  const std::vector<std::string>* packagedCostumes = nullptr;
  // Stage rows: the ground offset of the project's stage.
  const std::vector<StageRecord>* stages = nullptr;
  korvel::timeline::TimelineHistoryRecorder* history = nullptr;
  korvel::shell::EditorWindowsAccess* windows = nullptr;
};

struct CharacterSlot {
  std::string characterPath;
  std::string costumePath;
  bool loaded = false;
  bool thumbnailMade = false;
};

// The packaged entry whose file name equals the title (ASCII case ignored);
// empty when none does.
std::string FindPackagedFile(const std::vector<std::string>& packaged, const std::string& title);
// The stage row's character height offset: the row with that number, row 0
// for a custom stage (999) or a number without a row; 0 without rows.
float StageGroundOffset(const std::vector<StageRecord>& stages, int stageNo);
// The label of a path: "読み込まれていません" for an empty path, else its file name.
std::string SlotFileLabel(const std::string& path);

class CharacterSlots {
 public:
  explicit CharacterSlots(CharacterSlotPorts ports) : m_ports(ports) {}

  int Current() const { return m_current; }
  korvel::timeline::CEditData* Project() const { return m_ports.project; }
  // Slot 0..2 (others: slot 0).
  const CharacterSlot& Slot(int slot) const;
  const std::string& CharacterLabel() const { return m_characterLabel; }
  const std::string& CostumeLabel() const { return m_costumeLabel; }
  // The discard button is enabled.
  bool DiscardEnabled() const { return m_discardEnabled; }
  int32_t* CostumeSourceFlag() { return &m_costumeFromCharacter; }

  // "≪" and "≫": the previous or next slot, wrapping round.
  void OnPrevCharacter();
  void OnNextCharacter();
  void SelectSlot(int slot);
  // Stores a path for a later load (kind 0 character, 1 costume); nothing else.
  void SetCharacterFileName(int slot, int kind, const std::string& path);
  // The current slot's labels from its paths.
  void UpdateFileLabels();
  void MarkThumbnailMade(int slot, bool made);

  // Loads every slot that has a path through the fallback chains; a slot that
  // fails ends hidden and not in use, the others still load.
  void OnLoadCharacters();
  // Runs the open dialog for the current slot and loads its result; one
  // history step when something was loaded. True when loaded.
  bool OnLoadButton(const CharacterOpenRunner& runner);
  // Empties the current slot after confirm (given the caption "キャラクター n")
  // answers yes; one history step. True when discarded.
  bool OnDiscardCharacter(const std::function<bool(const std::string& nameUtf8)>& confirm);
  // Empties the current slot (undo, redo and a new project use it too).
  void DiscardCharacter();
  void DiscardSlot(int slot);
  // A project was loaded: the slots in use take its files as their paths
  // (an empty name as "デフォルト"), the others are empty; the current slot
  // stays. Loads nothing (OnLoadCharacters does).
  void TakeProjectFiles();
  // Undo and redo of a slot's step: the slot as the project state now holds
  // it, loaded at its initial placement or emptied.
  void RestoreSlotFromProject(int slot);
  // Every slot empty and slot 0 current, the project untouched.
  void Reset();

 private:
  bool LoadSlotCharacter(int slot, std::string& path);
  bool LoadSlotCostume(int slot, const std::string& characterPath, std::string& path);
  void TakeProjectSlotFiles(int slot);
  const CharacterListEntry* DatabaseEntryNamed(const std::string& name) const;
  void PlaceLoadedCharacter(int slot);
  void PlaceAtInitialPosition(int slot);
  // One slot through its fallback chains; false when it ended empty.
  bool LoadSlot(int slot);
  void RecordSlotStep(int slot, const std::string& operationUtf8);

  CharacterSlotPorts m_ports;
  std::array<CharacterSlot, kCharacterSlotCount> m_slots{};
  int m_current = 0;
  std::string m_characterLabel = NotLoadedLabel();
  std::string m_costumeLabel = NotLoadedLabel();
  bool m_discardEnabled = false;
  int32_t m_costumeFromCharacter = 0;
};

}  // namespace korvel::tabs
