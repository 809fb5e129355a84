#include "ostra/editor/costume_view.h"

#include <cstdio>
#include <cstring>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "editors/view/default_body.h"
#include "editors/wearing/part_selection.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_database.h"
#include "engine/character/character_files.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/wearing_rules.h"
#include "engine/package/id_data.h"
#include "engine/util/path_names.h"
#include "ostra/editor/ostra_texts.h"
#include "ostra/screen/costume_screen.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace ostra {

namespace {

using pindle::ShowEditorMessage;

constexpr int kSlot = 0;
constexpr int kIdDataBytes = 204148;
constexpr int kCharacterFile = 1;  // slot file kinds: the character file, the costume file
constexpr int kCostumeFile = 2;
// The two model groups' first instances take the character's frame scales.
constexpr int kFrameScaleInstances[2] = {0, 60};

std::string Cp(const std::string& utf8) { return os::Utf8ToCp932Path(utf8); }
std::string Utf8(const std::string& cp932) { return os::Cp932ToUtf8(cp932); }

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string FileNameOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A request field takes at most 259 bytes; a longer path is cut, never overrun.
void StoreField(char (&field)[editors::kRequestPathBytes], const std::string& cp932) {
  const size_t n = std::min(cp932.size(), size_t(editors::kRequestPathBytes - 1));
  std::memcpy(field, cp932.data(), n);
  field[n] = '\0';
}

std::string FieldText(const char (&field)[editors::kRequestPathBytes]) {
  return std::string(field, strnlen(field, editors::kRequestPathBytes - 1));
}

// OK was pressed and the character loaded: a character that failed leaves
// the slot, the costume's name and its history as they were (the dialog has
// told which file and why), so there is nothing to rebuild.
bool LoadedSomething(uint32_t flags) {
  return (flags & editors::kOpenResultDone) != 0 && !editors::OpenCharacterFailed(flags);
}

std::string SlotFilePath(int kind) {
  char path[kMaxPathBytes] = {};
  if (!GetSlotFilePath(kSlot, kind, path, sizeof path)) return {};
  return std::string(path, strnlen(path, sizeof path));
}

}  // namespace

editors::CharacterOpenOptions CostumeOpenOptions() {
  editors::CharacterOpenOptions options;
  options.captionUtf8 = kOstraTitle;
  options.costumeEditor = true;
  return options;
}

std::string DressFilePathFor(const std::string& chosen) {
  return EndsWith(chosen, kDressExtension) ? chosen : chosen + kDressExtension;
}

std::string CostumeTitle(const std::string& nameUtf8, int slot) {
  if (nameUtf8.empty()) return kOstraTitle;
  std::string character;
  const int number = GetCharacterDbNumber(slot);
  if (number != 0) {
    char name[kCharacterDbNameBytes] = {};
    if (number >= 1 && number < kCharacterDbEntryCount && IsCharacterDbEntryUsed(number) &&
        GetCharacterDbName(number, name, sizeof name) == S_OK)
      character = Utf8(name);
  } else {
    char path[kMaxPathBytes] = {};
    if (GetSlotFilePath(slot, kCharacterFile, path, sizeof path))
      character = FileNameOf(Utf8(std::string(path, strnlen(path, sizeof path))));
  }
  const std::string label = FileNameOf(nameUtf8);
  if (character.empty()) return label + " - " + kOstraTitle;
  return label + "(" + character + ") - " + kOstraTitle;
}

CostumeView::CostumeView(PindleSettings& settings, pindle::ViewServices services, CostumeServices costume)
    : EditorView(settings, std::move(services)),
      m_costume(std::move(costume)),
      m_input(*this),
      m_snapshot(std::make_unique<CharacterRecord>()) {
  Camera().SetHome(kCameraHome);
  ResetHistory();
}

CostumeView::~CostumeView() = default;

void CostumeView::ResetHistory() {
  m_history.assign(kIdDataBytes, 0);
  InitIdData(m_history.data());
}

// [SECTION] The costume screen in the shared view

pindle::EditorView::ScreenFreer CostumeView::InitScreenState() {
  CostumeScreen::InitPaletteState();
  EditScreen::SetPageShower(&CostumeScreen::ShowPage);
  return CostumeScreen::SavePaletteState;
}

void CostumeView::RebuildLists() {
  RebuildAllPartLists(kSlot);
  ScrollCurrentPartList(0);
  CostumeScreen::ReapplyPaletteMode();
}

void CostumeView::AfterPartsLoaded(int) {
  for (int instance : kFrameScaleInstances) ApplyFrameScales(kSlot, instance);
}

void CostumeView::WearChanged(int element) {
  m_drawing = false;
  m_modified = true;
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  ScrollCurrentPartList(0);
  m_input.OnHover(element);
  CostumeScreen::ReapplyPaletteMode();
  m_drawing = true;
}

// [SECTION] Snapshot and title

void CostumeView::TakeSnapshot() { CopyCharacterRecordOut(m_snapshot.get(), kSlot); }

bool CostumeView::CostumeEqualsSnapshot() const {
  const CharacterRecord* r = GetCharacterSlot(kSlot);
  return r && std::memcmp(r->Data() + chr::kCostume, m_snapshot->Data() + chr::kCostume, chr::kCostumeBytes) == 0;
}

void CostumeView::SetTitleFromPath(const std::string& nameUtf8) {
  if (Services().setWindowTitle) Services().setWindowTitle(CostumeTitle(nameUtf8, kSlot));
}

// [SECTION] New

bool CostumeView::QuerySaveChanges() {
  if (m_costumeName.empty() || !m_modified) return true;
  char text[1200];
  std::snprintf(text, sizeof text, pindle::kMsgSaveChangesFormat, m_costumeName.c_str());
  const int answer = ShowEditorMessage(text, os::MB_YESNOCANCEL | os::MB_ICONEXCLAMATION);
  if (answer == os::IDCANCEL) return false;
  if (answer == os::IDYES) return FileSave();
  return true;
}

void CostumeView::ShowNewCostume() {
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
}

void CostumeView::ShowScreenForCostume() {
  if (EditScreen::State().currentLayer == 0) {
    CostumeScreen::ShowPage(0);
    ResetCamera();
  }
  ScrollCurrentPartList(0);
  CostumeScreen::ReapplyPaletteMode();
}

void CostumeView::FileNew() {
  if (!QuerySaveChanges()) return;
  m_drawing = false;
  CostumeScreen::ResetCharacter();
  EditScreen::NewCostume();
  m_characterLoaded = true;
  ClearSlotFile(kSlot, kCostumeFile);
  CostumeScreen::LoadSliders(kSlot);
  TakeSnapshot();
  m_modified = false;
  ResetHistory();
  ShowNewCostume();
  m_hasPath = false;
  m_costumeName = kNewCostumeName;
  SetTitleFromPath(m_costumeName);
  ShowScreenForCostume();
  m_drawing = true;
}

// [SECTION] Open

uint32_t CostumeView::RunOpenDialog(const OpenDialogRun& run) {
  // 204,680 bytes: on the heap, not the stack.
  auto request = std::make_unique<editors::CharacterLoadRequest>();
  const bool keep = !m_characterLoaded || (!m_hasPath && CostumeEqualsSnapshot());
  request->fallback = keep ? 1 : 0;
  StoreField(request->characterPath, Cp(m_characterPath));
  if (!keep && m_hasPath) {
    StoreField(request->costumePath, Cp(m_costumeName));
    std::memcpy(request->idData, m_history.data(), m_history.size());
  }
  request->slot = kSlot;
  if (run) run(*request);
  const uint32_t flags = request->resultFlags;
  m_lastOpenResult = flags;
  if (LoadedSomething(flags)) {
    // The history travels with the costume file: a costume that was loaded
    // brings the block its file holds, and the next save continues it. A
    // failed load may have left part of a file in the request's block, so
    // the view keeps its own then.
    if (flags & editors::kOpenCostumeLoaded) std::memcpy(m_history.data(), request->idData, m_history.size());
    m_characterPath = Utf8(FieldText(request->characterPath));
    const std::string costume = Utf8(FieldText(request->costumePath));
    // A costume that could not be loaded keeps the name it had (an empty
    // name would let a modified costume close without the question).
    if (flags & editors::kOpenCostumeSettled)
      m_costumeName = kNewCostumeName;
    else if (!costume.empty())
      m_costumeName = costume;
    SetTitleFromPath(m_costumeName);
  }
  return flags;
}

void CostumeView::FileOpen() { OpenThrough(m_costume.runOpenDialog); }

void CostumeView::OpenDocumentFile(const std::string& pathUtf8) {
  if (pathUtf8.empty()) return;
  const bool character = GetExtensionLower(GetFileNameFromPath(pathUtf8)) == "chf";
  OpenThrough([&](editors::CharacterLoadRequest& request) {
    editors::CharacterOpenForm form(request, nullptr, CostumeOpenOptions());
    form.Init();
    if (character) {
      form.Select(0);
      form.SetCharacterPath(Cp(pathUtf8));
      form.SetCostumePath("");
    } else {
      form.SetFollowsCostumeCharacter(true);
      form.SetCostumePath(Cp(pathUtf8));
    }
    return form.Accept();
  });
}

void CostumeView::OpenThrough(const OpenDialogRun& run) {
  if (!QuerySaveChanges()) return;
  m_drawing = false;
  m_lastOpenResult = kOpenNotRun;
  auto before = std::make_unique<CharacterRecord>();
  CopyCharacterRecordOut(before.get(), kSlot);

  const uint32_t flags = RunOpenDialog(run);
  bool removed = false;
  if (LoadedSomething(flags)) {
    const CharacterRecord* r = GetCharacterSlot(kSlot);
    const bool touched =
        (r && std::memcmp(r->Data() + chr::kCostume, before->Data() + chr::kCostume, chr::kCostumeBytes) != 0) ||
        (flags & (editors::kOpenCostumeLoaded | editors::kOpenCostumeSettled)) != 0;
    const int worn = CountWornCostumeItems(kSlot);
    if (!ApplyWearingRules(kSlot)) {
      CopyCharacterRecordIn(kSlot, before.get());
      m_drawing = true;
      ShowEditorMessage(pindle::kMsgInvalidData, os::MB_OK);
      return;
    }
    removed = CountWornCostumeItems(kSlot) != worn;
    if (pindle::WrittenBeforeSliders(kSlot)) pindle::StoreDefaultBody(kSlot);
    m_characterLoaded = true;
    if (flags & editors::kOpenCostumeSettled) m_hasPath = false;
    EditScreen::EnsureInnerWear(kSlot);
    CostumeScreen::LoadSliders(kSlot);
    if (touched) {
      TakeSnapshot();
      m_modified = false;
    }
    ShowNewCostume();
    if (!SlotFilePath(kCostumeFile).empty()) m_hasPath = true;
    ShowScreenForCostume();
  }
  m_drawing = true;
  const bool characterMissing = GetSlotReplacedFlag(kSlot, 0) != 0;
  const bool costumeMissing = GetSlotReplacedFlag(kSlot, 1) != 0;
  if (characterMissing) ShowEditorMessage(kMsgCharacterPartsMissing, os::MB_OK);
  if (costumeMissing) ShowEditorMessage(kMsgCostumePartsMissing, os::MB_OK);
  if (!characterMissing && !costumeMissing && removed) {
    ShowEditorMessage(kMsgCostumeItemsRemoved, os::MB_OK);
    m_modified = true;
  }
}

// [SECTION] Save

bool CostumeView::WriteTo(const std::string& pathUtf8) {
  PrepareCharacterForSave(kSlot);
  return WriteDressFile(kSlot, Cp(pathUtf8).c_str(), m_history.data()) == S_OK;
}

bool CostumeView::FileSave() {
  if (!m_hasPath) return FileSaveAs();
  // Only a written file takes the snapshot and clears Modified: after a
  // failed save the question on closing still protects the changes.
  if (!WriteTo(m_costumeName)) {
    pindle::ShowSaveFailed(m_costumeName);
    return false;
  }
  TakeSnapshot();
  m_modified = false;
  return true;
}

bool CostumeView::FileSaveAs() {
  const std::string initial = m_hasPath ? m_costumeName : std::string();
  const std::string chosen =
      Services().chooseSaveFile ? Services().chooseSaveFile(kDressFilter, initial) : std::string();
  if (chosen.empty()) return false;
  const std::string path = DressFilePathFor(chosen);
  if (EditScreen::FileExists(Cp(path).c_str())) {
    char text[1200];
    std::snprintf(text, sizeof text, pindle::kMsgOverwriteFormat, path.c_str());
    if (ShowEditorMessage(text, os::MB_YESNO, pindle::kCaptionOverwrite) != os::IDYES) return false;
  }
  // The file's name is taken only once it is written, so a failed Save As of
  // a new costume never leaves Save aiming at a name that holds nothing.
  if (!WriteTo(path)) {
    pindle::ShowSaveFailed(path);
    return false;
  }
  m_hasPath = true;
  TakeSnapshot();
  m_modified = false;
  m_costumeName = path;
  SetTitleFromPath(m_costumeName);
  return true;
}

}  // namespace ostra
