/*
 * Carries out the character editor's commands on one character slot: part clicks, new, open, save
 * and motion files. A command that changes what is shown turns m_drawing off, does its work,
 * reloads the character, rebuilds the part lists and turns m_drawing on again; a failed read must
 * turn it on too. m_filePath, m_hasFileName and m_modified together decide whether the user is
 * asked to save and where Save writes.
 */
#include "pindle/editor/character_view.h"

#include <cstdio>
#include <cstring>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "editors/view/default_body.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_files.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/wearing_rules.h"
#include "engine/package/id_data.h"
#include "engine/package/tv_data.h"
#include "pindle/rules/screen_pages.h"
#include "pindle/screen/pindle_screen.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace pindle {

namespace {

constexpr int kSlot = 0;
constexpr int kIdDataBytes = 204148;
constexpr int kOversizedCategory = 6;

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  // The size test comes first because compare throws when its start lies past the end, as the
  // wrapped s.size() - n would for a shorter string.
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Paths stay UTF-8 inside the view and are converted only here, for the file calls.
std::string Cp(const std::string& utf8) { return os::Utf8ToCp932Path(utf8); }

}  // namespace

// The match is case-sensitive: "a.chf" stays as it is, "a" becomes "a.chf" and "a.CHF" becomes
// "a.CHF.chf".
std::string CharacterFilePathFor(const std::string& chosen) {
  return EndsWith(chosen, ".chf") ? chosen : chosen + ".chf";
}

std::string TitleForPath(const std::string& pathUtf8) {
  if (pathUtf8.empty()) return kEditorTitle;
  // Searching bytes for a backslash works because the path is UTF-8, where no byte of a multi-byte
  // character equals an ASCII one.
  const size_t cut = pathUtf8.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? pathUtf8 : pathUtf8.substr(cut + 1);
  return name + " - " + kEditorTitle;
}

CharacterView::CharacterView(ScreenRules& rules, PindleSettings& settings, ViewServices services)
    : EditorView(settings, std::move(services)), m_rules(rules), m_input(rules, *this) {
  ResetHistory();
}

CharacterView::~CharacterView() = default;

// m_history is always kIdDataBytes long; the file reader and writer both work on this buffer, so a
// new character needs it started afresh.
void CharacterView::ResetHistory() {
  m_history.assign(kIdDataBytes, 0);
  InitIdData(m_history.data());
}

// Returns the function that undoes Init, so the caller can free the screen state later.
EditorView::ScreenFreer CharacterView::InitScreenState() {
  EditScreen::Init(PindleScreenDescription());
  EditScreen::InstallPageRules();
  return EditScreen::Shutdown;
}

void CharacterView::RebuildLists() {
  RebuildAllPartLists(kSlot);
  ScrollCurrentPartList(0);
}

// [SECTION] Part changes

void CharacterView::AfterPartChange(int element) {
  m_modified = true;
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  ScrollCurrentPartList(0);
  // The hover look comes after the lists are rebuilt, so it is drawn for the new contents.
  m_input.OnHover(element);
  m_drawing = true;
  ApplyFrameScales(kSlot, ShownFirst());
}

void CharacterView::PartCellClick(int cell, int element) {
  // The part number of the cell before the selection rebuilds the list.
  const PartList* list = nullptr;
  const EditScreenState& s = EditScreen::State();
  // Without a valid current list the part stays -1, which the range test below never matches.
  if (s.currentList >= 0 && s.currentList < kListCategoryCount) list = &s.lists[s.currentList];
  const int part = list ? GetPagePartEntry(*list, cell).part : -1;
  const int category = s.currentList;
  // A refused selection ends here, leaving the character unmodified and drawing on.
  if (!m_rules.SelectPart(cell)) return;
  m_drawing = false;
  if (category == kOversizedCategory && part >= 520 && part <= 523) {
    // show starts at 1, so the warning appears unless the stored flag clears it. The dialog's
    // answer becomes the new flag; without a dialog service nothing is written.
    uint8_t show = 1;
    ReadCheckDialogFlag(&show);
    if (show && Services().runOversizedWarning) WriteCheckDialogFlag(Services().runOversizedWarning());
  }
  AfterPartChange(element);
}

void CharacterView::PartCellRightClick(int cell, int element) {
  if (!m_rules.RemovePart(cell)) return;
  m_drawing = false;
  AfterPartChange(element);
}

// [SECTION] Files

void CharacterView::SetTitleFromPath(const std::string& path) {
  if (Services().setWindowTitle) Services().setWindowTitle(TitleForPath(path));
}

// False means the calling command must stop: the user cancelled, or chose to save and the save did
// not succeed. This keeps unsaved changes from being replaced.
bool CharacterView::QuerySaveChanges() {
  if (m_filePath.empty() || !m_modified) return true;
  char text[1200];
  std::snprintf(text, sizeof text, kMsgSaveChangesFormat, m_filePath.c_str());
  const int answer = ShowEditorMessage(text, os::MB_YESNOCANCEL | os::MB_ICONEXCLAMATION);
  if (answer == os::IDCANCEL) return false;
  if (answer == os::IDYES) return SaveCharacterFile();
  return true;
}

void CharacterView::NewCharacter() {
  if (!QuerySaveChanges()) return;
  m_drawing = false;
  m_rules.ResetCharacter(kSlot);
  m_rules.NewCostume(kSlot);
  ClearSlotFile(kSlot, kCharacterFileKind);
  // The shaping bones get their names back before the sliders set their
  // scales: the new character is drawn, and saved, with the body its sliders
  // show, as it is when the file is opened again.
  ResetFrameScales(kSlot);
  m_rules.LoadSliders(kSlot);
  m_modified = false;
  ResetHistory();
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  ApplyFrameScales(kSlot, ShownFirst());
  // The placeholder name is not empty, so later changes still raise the save question, while the
  // cleared flag sends Save to Save As.
  m_hasFileName = false;
  m_filePath = kNewFileName;
  SetTitleFromPath(m_filePath);
  // Only layer 0 leads to page 0 and a camera reset; a page already open stays as the user left
  // it.
  if (EditScreen::State().currentLayer == 0) {
    m_rules.ShowPage(0);
    ResetCamera();
  }
  ScrollCurrentPartList(0);
  m_drawing = true;
}

void CharacterView::LoadCharacterFile() {
  if (!QuerySaveChanges()) return;
  // A missing dialog service gives an empty path and so counts as a cancelled choice.
  const std::string path = Services().chooseOpenFile ? Services().chooseOpenFile(kCharacterFilter) : std::string();
  if (path.empty()) return;
  ReadCharacterFile(path);
}

void CharacterView::OpenDocumentFile(const std::string& pathUtf8) {
  if (pathUtf8.empty() || !QuerySaveChanges()) return;
  ReadCharacterFile(pathUtf8);
}

void CharacterView::ReadCharacterFile(const std::string& path) {
  CharacterRecord before;
  CopyCharacterRecordOut(&before, kSlot);
  m_drawing = false;
  // The leading :: picks the global reader; the member function of the same name would hide it.
  const HRESULT read = ::LoadCharacterFile(kSlot, m_history.data(), Cp(path).c_str(), false);
  if (read != 0) {
    // A reader that failed may have left part of the file in the slot: the
    // character from before the command comes back whole.
    CopyCharacterRecordIn(kSlot, &before);
    m_drawing = true;
    ShowLoadFailed(path, kTvKindCharacter);
    return;
  }
  // The file was read but its parts cannot be worn as recorded, so the earlier character returns
  // just as after a failed read.
  if (!ApplyWearingRules(kSlot)) {
    ShowEditorMessage(kMsgInvalidData, os::MB_OK);
    CopyCharacterRecordIn(kSlot, &before);
    m_drawing = true;
    return;
  }
  if (GetSlotReplacedFlag(kSlot, 0) || GetSlotReplacedFlag(kSlot, 1)) ShowEditorMessage(kMsgMissingParts, os::MB_OK);
  if (GetCharacterDbNumber(kSlot) != 0) {
    m_rules.ResetCharacter(kSlot);
  } else {
    // The face lists are rebuilt for the loaded character before CheckDatabase runs.
    RebuildFacePartLists(kSlot);
    if (!m_rules.CheckDatabase(kSlot)) m_rules.ResetCharacter(kSlot);
  }
  // The default body must be stored before LoadSliders below, which takes the slider values from
  // the character.
  if (WrittenBeforeSliders(kSlot)) StoreDefaultBody(kSlot);
  m_rules.NewCostume(kSlot);
  ClearSlotFile(kSlot, kCharacterFileKind);
  if (CharacterRecord* r = GetCharacterSlot(kSlot); r && r->ByteAt(chr::kFlagByte) != 0) {
    // A character on special frame scales opens on the body page's preset
    // tab: showing a slider tab would reset the scales the file brought.
    CharacterRecord kept;
    CopyCharacterRecordOut(&kept, kSlot);
    m_rules.ShowPage(0);
    m_rules.SelectTab(4);
    // Putting the copy back undoes whatever the page and tab change did to the record. The flag
    // byte then ends as 1, whichever non-zero value it had.
    CopyCharacterRecordIn(kSlot, &kept);
    GetCharacterSlot(kSlot)->SetByteAt(chr::kFlagByte, 1);
  }
  m_rules.LoadSliders(kSlot);
  m_modified = false;
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  m_hasFileName = true;
  m_filePath = path;
  SetTitleFromPath(m_filePath);
  ApplyFrameScales(kSlot, ShownFirst());
  if (EditScreen::State().currentLayer == 0) {
    m_rules.ShowPage(0);
    ResetCamera();
  }
  ScrollCurrentPartList(0);
  m_drawing = true;
}

// Preparing changes the character in the slot itself, not a copy. The writer reports success as 0.
bool CharacterView::WriteTo(const std::string& pathUtf8) {
  m_rules.PrepareCharacterForSave(kSlot);
  return WriteCharacterFile(kSlot, kCharacterFileKind, m_history.data(), Cp(pathUtf8).c_str()) == 0;
}

bool CharacterView::SaveCharacterFile() {
  if (!m_hasFileName) return SaveCharacterFileAs();
  // Only a written file clears Modified: after a failed save the question on
  // closing still protects the changes.
  if (!WriteTo(m_filePath)) {
    ShowSaveFailed(m_filePath);
    return false;
  }
  m_modified = false;
  return true;
}

bool CharacterView::SaveCharacterFileAs() {
  const std::string initial = m_hasFileName ? m_filePath : std::string();
  const std::string chosen =
      Services().chooseSaveFile ? Services().chooseSaveFile(kCharacterFilter, initial) : std::string();
  if (chosen.empty()) return false;
  const std::string path = CharacterFilePathFor(chosen);
  // The question is asked for the completed name: choosing "hero" tests "hero.chf", which the file
  // dialog was not given.
  if (EditScreen::FileExists(Cp(path).c_str())) {
    char text[1200];
    std::snprintf(text, sizeof text, kMsgOverwriteFormat, path.c_str());
    if (ShowEditorMessage(text, os::MB_YESNO, kCaptionOverwrite) != os::IDYES) return false;
  }
  // The name is taken only once the file is written, so a failed Save As of a
  // new character never leaves Save aiming at a name that holds nothing.
  if (!WriteTo(path)) {
    ShowSaveFailed(path);
    return false;
  }
  m_hasFileName = true;
  m_modified = false;
  m_filePath = path;
  SetTitleFromPath(m_filePath);
  return true;
}

void CharacterView::LoadMotionFile() {
  const std::string path = Services().chooseOpenFile ? Services().chooseOpenFile(kMotionFilter) : std::string();
  if (path.empty()) return;
  // The motion path is set before ReloadCharacter so that the reload can use it. The character's
  // file name and m_modified stay untouched, so there is no save question.
  SetMotionPath(path);
  m_drawing = false;
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  if (EditScreen::State().currentLayer == 0) {
    m_rules.ShowPage(0);
    ResetCamera();
  }
  ScrollCurrentPartList(0);
  m_drawing = true;
}

}  // namespace pindle
