#pragma once
// The character and costume open dialog "読み込み" without its widgets: which
// character one slot shows (a database character, a character file or the
// default character) and which costume file it wears. The form keeps the
// fields and the enabled states of the controls; OK loads both into the slot
// and reports in a flag word what happened. Paths are CP932.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/limits.h"

namespace editors {

// [SECTION] Result flags
inline constexpr uint32_t kOpenResultCancelled = 0x10000000;  // cancel, and before OK
inline constexpr uint32_t kOpenResultDone = 0x1000000;        // added on OK
inline constexpr uint32_t kOpenCharacterFromFile = 1;
inline constexpr uint32_t kOpenCharacterFromDatabase = 2;
inline constexpr uint32_t kOpenCharacterDefault = 9;
inline constexpr uint32_t kOpenCharacterDatabaseFailed = 0x40000000;
inline constexpr uint32_t kOpenCharacterFileFailed = 0x80000001;
inline constexpr uint32_t kOpenCostumeSettled = 0x10;     // without loading a costume file
inline constexpr uint32_t kOpenCostumeLoaded = 4;
inline constexpr uint32_t kOpenCostumeUnsettled = 0x20000000;

// The character did not load (the database character or the file): the slot keeps the one it had.
inline constexpr bool OpenCharacterFailed(uint32_t flags) {
  return (flags & (kOpenCharacterDatabaseFailed | (kOpenCharacterFileFailed & ~kOpenCharacterFromFile))) != 0;
}

inline constexpr int kRequestPathBytes = 260;

// What the caller asks for and gets back, fields in the order callers fill them.
struct CharacterLoadRequest {
  uint32_t resultFlags = kOpenResultCancelled;
  // Not 0: a failed character file falls back to the default character and a
  // failed costume file clears costumePath.
  int32_t fallback = 0;
  char characterPath[kRequestPathBytes] = {};  // in: the slot's file; out: the file loaded
  char costumePath[kRequestPathBytes] = {};
  int32_t slot = 0;                            // 0..2
  uint8_t idData[kIdDataBytes] = {};           // filled from the costume file
};

// The browse filters (the programs' filter form).
inline constexpr const char* kCharacterFileFilter = "Tevora Character Files (*.chf)|*.chf||";
inline constexpr const char* kCostumeFileFilter = "Tevora Dress Files (*.drf)|*.drf||";

// The standard open-file dialog as the form runs it: given the filter, 1 with
// the chosen path in *out, or 2 for a cancel.
using OpenFileChooser = std::function<int(const char* filterCp932, std::string* out)>;

// What differs between the editors that run the dialog.
struct CharacterOpenOptions {
  // Caption of the dialog's message boxes: the program's title (UTF-8).
  const char* captionUtf8 = "";
  // The costume editor's form: database characters that keep their own
  // costume are not offered; whenever no costume file is loaded the
  // character's default costume is put on, whatever costume the slot's
  // previous database character came with; and a character that does not
  // load leaves the slot's character and costume as they were, without a
  // fallback and without the costume step.
  bool costumeEditor = false;
};

class CharacterOpenForm {
 public:
  // costumeFromCharacter (may be null) is the caller's flag: 1 while the
  // slot's costume is the default costume of a database character.
  // Both must outlive the form. Sets the result to "cancelled".
  CharacterOpenForm(CharacterLoadRequest& request, int32_t* costumeFromCharacter, const CharacterOpenOptions& options);

  // Fills the entries, selects the slot's database character (else entry 0),
  // applies the entry's rule and fills the two path fields.
  void Init();
  const CharacterOpenOptions& Options() const { return m_options; }

  // [SECTION] The controls
  // Entry 0 "ファイルから読み込む..." and the used database characters in number
  // order (CP932 names).
  const std::vector<std::string>& EntryNames() const { return m_names; }
  int EntryDbNumber(int entry) const;
  int Selection() const { return m_selection; }
  // Selects an entry (outside the list: entry 0) and applies its rule; a
  // database character empties the character path.
  void Select(int entry);
  const std::string& CharacterPath() const { return m_characterPath; }
  const std::string& CostumePath() const { return m_costumePath; }
  void SetCharacterPath(std::string path) { m_characterPath = std::move(path); }
  // A text change of the costume field: runs the costume peek when the
  // costume's character is followed.
  void SetCostumePath(std::string path);
  bool FollowsCostumeCharacter() const { return m_followCostume; }
  // A click on the check box; runs the costume peek when it becomes checked.
  void SetFollowsCostumeCharacter(bool on);
  bool CharacterFieldEditable() const { return m_characterEditable; }
  bool CharacterBrowseEnabled() const { return m_characterEditable; }
  bool CostumeFieldEditable() const { return m_costumeEditable; }
  bool CostumeBrowseEnabled() const { return m_costumeEditable; }

  // The browse buttons: the chooser runs with the process's current directory
  // saved before and restored after; a choice after which it cannot be
  // restored counts as cancelled. On a choice the path goes into the field
  // (a costume then runs the peek). True when a path was taken.
  bool BrowseCharacter(const OpenFileChooser& chooser);
  bool BrowseCostume(const OpenFileChooser& chooser);

  // [SECTION] Closing
  // Whether the paths to be loaded fit the request's fields, as a chosen path
  // must; the first one that does not is told in a message box. A typed path
  // is only checked here.
  bool PathsFit() const;
  // OK: loads the character and the costume into the slot and sets the
  // request's result flags (which it returns). Paths that do not fit load
  // nothing: the result is "cancelled".
  uint32_t Accept();
  // Cancel: "cancelled", nothing loaded.
  uint32_t Cancel();

 private:
  void ApplyEntryRule();
  void PeekCostume();
  int EntryOfDbNumber(int number) const;
  uint32_t LoadCharacter(int number);
  uint32_t LoadCostume(int number, uint32_t character);
  uint32_t LoadCostumeForCostumeEditor();
  // The character's default costume, for want of a costume file.
  uint32_t PutOnDefaultCostume();
  int32_t CostumeFlag() const { return m_costumeFromCharacter ? *m_costumeFromCharacter : 0; }
  void SetCostumeFlag(int32_t value);

  CharacterLoadRequest& m_request;
  CharacterOpenOptions m_options;
  int32_t* m_costumeFromCharacter;
  std::string m_characterPath;
  std::string m_costumePath;
  std::vector<std::string> m_names;
  std::vector<int> m_dbNumbers;  // per entry; 0 for entry 0
  int m_selection = 0;
  bool m_followCostume = false;
  bool m_characterEditable = true;
  bool m_costumeEditable = true;
};

// Runs the chooser with the current directory saved before and restored after;
// 2 (and an empty out) when the directory cannot be read or restored.
int ChooseFileKeepingDirectory(const OpenFileChooser& chooser, const char* filterCp932, std::string* out);

}  // namespace editors
