/*
 * Keeps the files, labels and load state of the character slots in step with the engine and the
 * project. Loading runs through LoadSlot, which tries several sources for character and costume,
 * or through OnLoadButton, where a dialog has done the reading and its result flags decide what is
 * stored. m_slots holds the paths, m_current picks the slot the labels describe, and the project's
 * header value says whether a slot is in use. Paths and special names are CP932 and are compared
 * as bytes, while messages and operation names start as UTF-8.
 */
#include "korvel/tabs/project/character_slots.h"

#include <cstdio>
#include <cstring>

#include "engine/util/path_names.h"
#include "platform/os/cp932.h"

namespace korvel::tabs {
namespace {

using editors::CharacterLoadRequest;

constexpr const char* kCharacterLoadFailedUtf8 = "キャラクターのロードに失敗しました";
constexpr const char* kCostumeLoadFailedUtf8 = "衣装のロードに失敗しました";
constexpr int kCharacterStateLoaded = 15;
constexpr uint32_t kResultLoaded = editors::kOpenResultDone;
constexpr uint32_t kResultCancelled = editors::kOpenResultCancelled;
constexpr uint32_t kResultFromDatabase = 0x2;
constexpr uint32_t kResultDefaultCharacter = 0x8;
constexpr uint32_t kResultNoCostumeFile = 0x10;
constexpr uint32_t kResultCostumeNotFromDatabase = 0x20000000;
constexpr uint32_t kResultCharacterFileFailed = 0x80000000;

bool IsLoaded(uint32_t flags) { return (flags & kResultLoaded) != 0; }
// Any of bits 29 to 31: the dialog did not finish its work.
bool IsNotDone(uint32_t flags) { return flags >= 0x20000000u; }

// Bytes outside A to Z pass through unchanged, so the result does not depend on the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameNameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// A request field holds at most 259 bytes and its terminator.
void StoreRequestPath(char (&field)[editors::kRequestPathBytes], const std::string& path) {
  const std::size_t n = std::min(path.size(), sizeof(field) - 1);
  std::memcpy(field, path.data(), n);
  field[n] = '\0';
}

std::string SlotName(int slot) {
  char text[32];
  // Slots count from 0 in the code and from 1 on the screen: slot 0 is shown as 1.
  std::snprintf(text, sizeof(text), "キャラクター %d", slot + 1);
  return text;
}

}  // namespace

const std::string& DefaultCharacterName() {
  // Converted once and kept for the program's life, so the returned reference stays valid. Paths
  // are compared with this text, which makes it a marker as well as a label.
  static const std::string name = os::Utf8ToCp932("デフォルト");
  return name;
}

const std::string& NotLoadedLabel() {
  static const std::string label = os::Utf8ToCp932("読み込まれていません");
  return label;
}

const std::string& FluffyCharacterName() {
  static const std::string name = os::Utf8ToCp932("ふわふわ");
  return name;
}

// The title is compared with each entry's file name, but the whole entry is returned, as the
// engine needs it to open the file. The first match wins.
std::string FindPackagedFile(const std::vector<std::string>& packaged, const std::string& title) {
  if (title.empty()) return {};
  for (const std::string& entry : packaged)
    if (SameNameIgnoringAsciiCase(GetFileNameFromPath(entry), title)) return entry;
  return {};
}

float StageGroundOffset(const std::vector<StageRecord>& stages, int stageNo) {
  if (stages.empty()) return 0.0f;
  // The number 999 skips the search and takes the first stage's offset, as does a number that no
  // stage has.
  if (stageNo != 999)
    for (const StageRecord& row : stages)
      if (row.number == stageNo) return row.lightingOffset;
  return stages[0].lightingOffset;
}

std::string SlotFileLabel(const std::string& path) {
  if (path.empty() || path == NotLoadedLabel()) return NotLoadedLabel();
  return GetFileNameFromPath(path);
}

// [SECTION] slots and labels

const CharacterSlot& CharacterSlots::Slot(int slot) const {
  // A slot out of range yields slot 0, so the caller gets a valid reference in every case.
  return m_slots[slot >= 0 && slot < kCharacterSlotCount ? std::size_t(slot) : 0];
}

void CharacterSlots::SelectSlot(int slot) {
  if (slot < 0 || slot >= kCharacterSlotCount) return;
  m_current = slot;
  const CharacterSlot& s = m_slots[std::size_t(slot)];
  m_characterLabel = SlotFileLabel(s.characterPath);
  m_costumeLabel = SlotFileLabel(s.costumePath);
  // Here the button follows the loaded flag, while UpdateFileLabels goes by whether a path is set.
  // A slot with names taken from a project but not yet loaded therefore differs between the two.
  m_discardEnabled = s.loaded;
}

// Adding the count less one steps back without going below zero: from slot 0 the remainder is the
// last slot.
void CharacterSlots::OnPrevCharacter() { SelectSlot((m_current + kCharacterSlotCount - 1) % kCharacterSlotCount); }

void CharacterSlots::OnNextCharacter() { SelectSlot((m_current + 1) % kCharacterSlotCount); }

void CharacterSlots::SetCharacterFileName(int slot, int kind, const std::string& path) {
  // Changes the stored path alone; the labels stay as they are until SelectSlot or
  // UpdateFileLabels runs. Any kind other than 0 means the costume.
  if (slot < 0 || slot >= kCharacterSlotCount) return;
  (kind == 0 ? m_slots[std::size_t(slot)].characterPath : m_slots[std::size_t(slot)].costumePath) = path;
}

void CharacterSlots::UpdateFileLabels() {
  const CharacterSlot& s = m_slots[std::size_t(m_current)];
  m_characterLabel = SlotFileLabel(s.characterPath);
  m_costumeLabel = SlotFileLabel(s.costumePath);
  m_discardEnabled = !s.characterPath.empty() || !s.costumePath.empty();
}

void CharacterSlots::MarkThumbnailMade(int slot, bool made) {
  if (slot >= 0 && slot < kCharacterSlotCount) m_slots[std::size_t(slot)].thumbnailMade = made;
}

void CharacterSlots::Reset() {
  m_slots = {};
  m_current = 0;
  m_costumeFromCharacter = 0;
  UpdateFileLabels();
}

// [SECTION] loading every slot

const CharacterListEntry* CharacterSlots::DatabaseEntryNamed(const std::string& name) const {
  if (!m_ports.database) return nullptr;
  for (const CharacterListEntry& entry : *m_ports.database)
    if (name == std::string(entry.name, strnlen(entry.name, sizeof(entry.name)))) return &entry;
  return nullptr;
}

// Tries the sources in turn: the path as a file, the path as a database name, the default name as
// database number 0, and last the packages. It expects m_ports.engine to be set. The path is both
// input and output, since the last step shortens it.
bool CharacterSlots::LoadSlotCharacter(int slot, std::string& path) {
  CharacterSlotEngine& engine = *m_ports.engine;
  if (engine.LoadCharacterFile(slot, path, false)) return true;
  if (const CharacterListEntry* entry = DatabaseEntryNamed(path))
    if (engine.LoadCharacterDatabase(slot, entry->number)) return true;
  if (path == DefaultCharacterName() && engine.LoadCharacterDatabase(slot, 0)) return true;
  // A file moved away is looked for in the packages by its file name alone;
  // the slot then keeps only that name.
  const std::string title = GetFileNameFromPath(path);
  if (title.empty()) return false;
  const std::string packaged = m_ports.packagedCharacters ? FindPackagedFile(*m_ports.packagedCharacters, title) : "";
  const bool loaded = !packaged.empty() && engine.LoadCharacterFile(slot, packaged, true);
  // The path is shortened even when no package had the file, so the failure message in LoadSlot
  // shows the bare file name.
  path = title;
  return loaded;
}

// Runs after LoadSlotCharacter and relies on it twice: characterPath is the path as that call left
// it, and GetCharacterDbNumber asks about the character now in the slot.
bool CharacterSlots::LoadSlotCostume(int slot, const std::string& characterPath, std::string& path) {
  CharacterSlotEngine& engine = *m_ports.engine;
  if (engine.ReadDressFile(slot, path, false)) return true;
  // Taken before the path can change below. An empty path and the default name both mean that no
  // costume file was chosen.
  const bool noCostumeFile = path.empty() || path == DefaultCharacterName();
  bool loaded = false;
  if (const CharacterListEntry* entry = DatabaseEntryNamed(characterPath))
    loaded = engine.LoadCharacterDatabaseCostume(slot, entry->number);
  if (!loaded && characterPath == DefaultCharacterName()) {
    loaded = engine.LoadCharacterDatabaseCostume(slot, 0);
  } else if (loaded && noCostumeFile) {
    // The costume came with the database character, so it takes that character's name and a later
    // load finds it the same way.
    path = characterPath;
  } else if (!loaded && noCostumeFile) {
    // A character from a file that was loaded without a costume file wears
    // its own default costume, as the open dialog put it on.
    loaded = engine.LoadCharacterDatabaseCostume(slot, engine.GetCharacterDbNumber(slot));
  }
  if (loaded) return true;
  // Reached when neither the file nor a database costume loaded. As with the character, the path
  // keeps just the file name from here on.
  const std::string title = GetFileNameFromPath(path);
  if (title.empty()) return false;
  const std::string packaged = m_ports.packagedCostumes ? FindPackagedFile(*m_ports.packagedCostumes, title) : "";
  loaded = !packaged.empty() && engine.ReadDressFile(slot, packaged, true);
  path = title;
  return loaded;
}

bool CharacterSlots::LoadSlot(int slot) {
  CharacterSlotEngine& engine = *m_ports.engine;
  korvel::timeline::CEditData& project = *m_ports.project;
  CharacterSlot& s = m_slots[std::size_t(slot)];
  // The old character leaves before anything is read, so a failed load ends with an empty slot and
  // not with the earlier character.
  engine.UnloadCharacter(slot);
  // As the open dialog does before it loads: what an earlier load found
  // missing is not reported again for this one.
  engine.ForgetReplacedParts(slot);
  engine.SetCharacterVisible(slot, true);
  project.SetHeaderValue(slot, 1);
  project.SetCharacterState(slot, kCharacterStateLoaded);
  // The project keeps the paths as given, so that a later load can retry.
  project.SetCharacterFile(slot, 0, s.characterPath);
  project.SetCharacterFile(slot, 1, s.costumePath);
  bool failed = false;
  if (!LoadSlotCharacter(slot, s.characterPath)) {
    engine.ShowMessage(os::Utf8ToCp932(kCharacterLoadFailedUtf8), s.characterPath);
    failed = true;
  }
  // The costume is tried even after the character failed, so that one attempt reports both
  // problems.
  if (!LoadSlotCostume(slot, s.characterPath, s.costumePath)) {
    engine.ShowMessage(os::Utf8ToCp932(kCostumeLoadFailedUtf8), s.costumePath);
    failed = true;
  }
  // A record the scene refuses (it says why itself) leaves the slot as
  // empty as a file that could not be read.
  if (!failed && !engine.LoadCharacterEditData(slot)) failed = true;
  if (failed) {
    s.loaded = false;
    // Takes back the in-use mark set above. The file names stay in the project and in the slot, so
    // the load can be tried again.
    project.SetHeaderValue(slot, 0);
    engine.SetCharacterVisible(slot, false);
    return false;
  }
  engine.SetUpIdleMotion(slot, false);
  s.loaded = true;
  // A thumbnail of the slot's earlier character no longer counts.
  s.thumbnailMade = false;
  engine.AfterCharacterChanged(slot);
  return true;
}

void CharacterSlots::OnLoadCharacters() {
  if (!m_ports.engine || !m_ports.project) return;
  if (m_ports.windows && m_ports.windows->IsPreviewPlaying()) m_ports.windows->RefreshCurrentPositionKeepFocus();
  const int remembered = m_current;
  for (int slot = 0; slot < kCharacterSlotCount; ++slot) {
    const CharacterSlot& s = m_slots[std::size_t(slot)];
    // A slot with neither path is skipped and keeps what it holds; one path is enough to attempt
    // the load.
    if (s.characterPath.empty() && s.costumePath.empty()) continue;
    if (LoadSlot(slot)) m_current = slot;
  }
  // The loop moves m_current to each slot it loads, so the user's selection is put back here,
  // which also refreshes the labels from paths the load may have shortened.
  SelectSlot(remembered);
}

void CharacterSlots::TakeProjectSlotFiles(int slot) {
  for (int kind = 0; kind < 2; ++kind) {
    const std::string name = m_ports.project->GetCharacterFile(slot, kind);
    // A slot the project marks as used but without a name gets the default name, which
    // LoadSlotCharacter resolves to database number 0.
    SetCharacterFileName(slot, kind, name.empty() ? DefaultCharacterName() : name);
  }
}

void CharacterSlots::TakeProjectFiles() {
  // Reset returns the selection to slot 0, so it is kept aside first. This method fills in names
  // and loads nothing; OnLoadCharacters does that.
  const int current = m_current;
  Reset();
  if (m_ports.project)
    for (int slot = 0; slot < kCharacterSlotCount; ++slot)
      if (m_ports.project->GetHeaderValue(slot) != 0) TakeProjectSlotFiles(slot);
  SelectSlot(current);
}

void CharacterSlots::RestoreSlotFromProject(int slot) {
  if (!m_ports.engine || !m_ports.project || slot < 0 || slot >= kCharacterSlotCount) return;
  const korvel::timeline::CEditData& project = *m_ports.project;
  // The project decides: a slot it marks as unused is emptied, and one in use is loaded again and
  // placed. Placing follows only a successful load, as there is no character to move otherwise.
  if (project.GetHeaderValue(slot) == 0) {
    DiscardSlot(slot);
  } else {
    TakeProjectSlotFiles(slot);
    if (LoadSlot(slot)) PlaceAtInitialPosition(slot);
  }
  SelectSlot(m_current);
}

// [SECTION] loading one slot through the open dialog

void CharacterSlots::PlaceLoadedCharacter(int slot) {
  CharacterSlotEngine& engine = *m_ports.engine;
  engine.SetCharacterPosition(slot, 0.0f, 0.0f, 0.0f);
  // The dialog has already filled the slot's record; unloading first lets the scene take the
  // character afresh from it.
  engine.UnloadCharacter(slot);
  engine.LoadCharacterEditData(slot);
  engine.SetUpIdleMotion(slot, true);
  PlaceAtInitialPosition(slot);
}

void CharacterSlots::PlaceAtInitialPosition(int slot) {
  CharacterSlotEngine& engine = *m_ports.engine;
  korvel::timeline::CEditData& project = *m_ports.project;
  const korvel::timeline::InitialPlacement& placement = project.GetInitialPlacement();
  // The slot indexes the placement arrays directly, so callers must pass one that is in range.
  const float* p = placement.positions[slot];
  engine.SetCharacterPosition(slot, p[0], p[1], p[2]);
  if (m_ports.stages) engine.SetGroundOffset(slot, StageGroundOffset(*m_ports.stages, project.GetStageNo()));
  engine.SetCharacterYaw(slot, placement.directions[slot]);
}

void CharacterSlots::RecordSlotStep(int slot, const std::string& operationUtf8) {
  if (m_ports.windows) m_ports.windows->SetPendingOperationName(operationUtf8);
  if (m_ports.history) m_ports.history->RecordTimelineHistoryForLine(slot * 10, kOpCharacterSlotChange + slot, 1);
}

bool CharacterSlots::OnLoadButton(const CharacterOpenRunner& runner) {
  if (!m_ports.engine || !m_ports.project || !runner) return false;
  CharacterSlotEngine& engine = *m_ports.engine;
  korvel::timeline::CEditData& project = *m_ports.project;
  const int slot = m_current;
  CharacterSlot& s = m_slots[std::size_t(slot)];

  CharacterLoadRequest request;
  request.resultFlags = 0;
  request.fallback = s.characterPath.empty() && s.costumePath.empty() ? 1 : 0;
  request.slot = slot;
  // Copies are needed because handOver empties special names in the slot itself; the cancelled and
  // failed branches put them back.
  const std::string savedCharacter = s.characterPath;
  const std::string savedCostume = s.costumePath;
  if (request.fallback == 0) {
    // Special names and database characters are not files: the dialog gets
    // an empty field for them.
    auto handOver = [&engine](std::string& path, char (&field)[editors::kRequestPathBytes]) {
      if (path == FluffyCharacterName() || path == NotLoadedLabel() || path == DefaultCharacterName() ||
          engine.IsCharacterDbName(path)) {
        path.clear();
      } else {
        StoreRequestPath(field, path);
      }
    };
    handOver(s.characterPath, request.characterPath);
    handOver(s.costumePath, request.costumePath);
    // A slot can have paths while the project marks it as unused, for instance after a failed
    // load, so the fallback is decided again from the project.
    request.fallback = project.GetHeaderValue(slot) == 0 ? 1 : 0;
  }

  // The dialog works on the slot itself and answers in three places: the flags, the paths in the
  // request and the costume-source flag.
  const uint32_t flags = runner(request, &m_costumeFromCharacter);
  const std::string requestCharacter(request.characterPath, strnlen(request.characterPath, sizeof(request.characterPath)));
  const std::string requestCostume(request.costumePath, strnlen(request.costumePath, sizeof(request.costumePath)));

  if (IsLoaded(flags)) {
    // The default flags outrank the request's paths, and the database flag below replaces the
    // character label once more. The labels may hold whole paths at this stage, as they are copied
    // into the slot before being cut to file names at the end.
    if (flags & kResultDefaultCharacter) {
      m_characterLabel = DefaultCharacterName();
      s.characterPath = DefaultCharacterName();
    } else if (!requestCharacter.empty()) {
      m_characterLabel = requestCharacter;
    }
    if (flags & kResultNoCostumeFile) {
      m_costumeLabel = DefaultCharacterName();
      s.costumePath = DefaultCharacterName();
    } else if (!requestCostume.empty()) {
      m_costumeLabel = requestCostume;
    }
    if (flags & kResultFromDatabase) {
      m_characterLabel = engine.GetCharacterName(slot);
      // A costume without a name of its own is shown under the database character's name; one
      // chosen from a file keeps its label.
      if (m_costumeLabel.empty() || m_costumeLabel == NotLoadedLabel() || m_costumeLabel == DefaultCharacterName())
        m_costumeLabel = m_characterLabel;
    }
    if (!m_characterLabel.empty()) s.characterPath = m_characterLabel;
    if (!m_costumeLabel.empty()) s.costumePath = m_costumeLabel;

    PlaceLoadedCharacter(slot);

    // A database character is stored by its name; its costume by that name
    // too while the costume is the one that came with the character (the
    // costume-source flag), else by the costume file.
    project.SetCharacterFile(slot, 0, (flags & kResultFromDatabase) ? m_characterLabel : requestCharacter);
    project.SetCharacterFile(slot, 1,
                             (flags & kResultFromDatabase) && m_costumeFromCharacter == 1 ? m_costumeLabel
                                                                                          : requestCostume);
    engine.SetCharacterVisible(slot, true);
    project.SetHeaderValue(slot, 1);
    project.SetCharacterState(slot, kCharacterStateLoaded);
    m_discardEnabled = true;
    s.loaded = true;
    s.thumbnailMade = false;
    engine.AfterCharacterChanged(slot);
    char operation[48];
    std::snprintf(operation, sizeof(operation), "キャラクター %d読み込み", slot + 1);
    RecordSlotStep(slot, operation);
  } else if (flags == kResultCancelled) {
    // Cancelling returns at once, so the labels, the project and the history stay untouched. The
    // test is for equality: the cancel bit together with others counts as a failure.
    s.characterPath = savedCharacter;
    s.costumePath = savedCostume;
    return false;
  } else {
    // The dialog failed part-way, and the slot's record may hold part of what
    // it read: a slot that held a character loads it again from its own
    // files, at its placement; otherwise the slot is empty.
    s.characterPath = savedCharacter;
    s.costumePath = savedCostume;
    // Read before LoadSlot runs, because a failed load clears both values.
    const bool held = s.loaded && project.GetHeaderValue(slot) != 0;
    if (held && LoadSlot(slot)) {
      PlaceAtInitialPosition(slot);
    } else if (held || !IsNotDone(flags)) {
      // Two cases end here: the reload of a held character failed, or nothing was held and none of
      // bits 29 to 31 is set. With nothing held and such a bit set, the loaded flag stays as it
      // was.
      s.loaded = false;
    }
  }

  // Each label is rebuilt from the slot's path unless its own bit is set: bit 29 leaves the
  // costume label alone, bit 31 the character label.
  if ((flags & kResultCostumeNotFromDatabase) == 0) m_costumeLabel = SlotFileLabel(s.costumePath);
  if ((flags & kResultCharacterFileFailed) == 0) m_characterLabel = SlotFileLabel(s.characterPath);
  if (m_ports.windows) m_ports.windows->RefreshCurrentPositionKeepFocus();
  return IsLoaded(flags);
}

// [SECTION] discarding

void CharacterSlots::DiscardCharacter() { DiscardSlot(m_current); }

void CharacterSlots::DiscardSlot(int slot) {
  if (slot < 0 || slot >= kCharacterSlotCount) return;
  CharacterSlot& s = m_slots[std::size_t(slot)];
  // Undo may have emptied the project's slot already; the scene's character
  // still goes.
  if (m_ports.project && m_ports.engine && (s.loaded || m_ports.project->GetHeaderValue(slot) != 0)) {
    m_ports.engine->UnloadCharacter(slot);
    s.characterPath.clear();
    s.costumePath.clear();
    // Works on the selected slot, whichever slot is being discarded, and runs after the paths are
    // cleared so that the labels show the empty state.
    UpdateFileLabels();
    m_ports.engine->SetCharacterVisible(slot, false);
    m_ports.project->SetHeaderValue(slot, 0);
    m_ports.project->SetCharacterFile(slot, 0, std::string());
    m_ports.project->SetCharacterFile(slot, 1, std::string());
    s.loaded = false;
    s.thumbnailMade = false;
  }
  // The button belongs to the selected slot, so emptying another one must not switch it off.
  if (slot == m_current) m_discardEnabled = false;
}

bool CharacterSlots::OnDiscardCharacter(const std::function<bool(const std::string& nameUtf8)>& confirm) {
  if (m_ports.windows && m_ports.windows->IsPreviewPlaying()) m_ports.windows->RefreshCurrentPositionKeepFocus();
  const int slot = m_current;
  const std::string name = SlotName(slot);
  // An empty confirm function means no question is asked. Refusing leaves the slot and the history
  // as they were.
  if (confirm && !confirm(name)) return false;
  DiscardCharacter();
  // Recorded after the discard, so the step follows the change it names.
  RecordSlotStep(slot, name + "破棄");
  if (m_ports.windows) m_ports.windows->RefreshCurrentPositionKeepFocus();
  return true;
}

}  // namespace korvel::tabs
