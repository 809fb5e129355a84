#include "editors/open_dialog/character_open_dialog_logic.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/character/character_database.h"
#include "engine/character/character_file_layout.h"
#include "engine/package/data_file_trouble.h"
#include "engine/character/character_files.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/wearing_rules.h"
#include "engine/package/byte_order.h"
#include "engine/package/tv_data.h"
#include "engine/util/trace.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"

namespace editors {
namespace {

constexpr const char* kFromFileEntryUtf8 = "ファイルから読み込む...";
constexpr const char* kMsgCharacterLoadFailed = "キャラクターデータのロードに失敗しました";
constexpr const char* kMsgCostumeLoadFailed = "衣装データのロードに失敗しました";

// A database entry that did not load: the words alone.
void ShowLoadFailure(const char* textUtf8, const char* captionUtf8) {
  os::ShowMessageBoxUtf8(textUtf8, captionUtf8, os::MB_OK);
}

// A file that did not load: the words, what is wrong with the file (a loader
// expecting the container kind refused it) and its path.
void ShowFileLoadFailure(const char* textUtf8, const char* captionUtf8, const std::string& pathCp932,
                         uint8_t expectedKind) {
  const char* reason = DataFileTroubleText(DiagnoseDataFile(pathCp932.c_str(), expectedKind), expectedKind);
  os::ShowMessageBoxUtf8(os::FailureMessageText(textUtf8, reason, os::Cp932ToUtf8(pathCp932)), captionUtf8, os::MB_OK);
}

// A chosen file whose path the request field cannot hold (its CP932 bytes:
// a character CP932 lacks takes seven) is refused where it is chosen, with
// the invalid-name text, rather than cut and loaded as another name.
bool FitsRequestField(const std::string& pathCp932, const char* captionUtf8) {
  if (pathCp932.size() < size_t(kRequestPathBytes)) return true;
  os::ShowMessageBoxUtf8(os::InvalidNameText(os::Cp932ToUtf8(pathCp932), os::kPathTooLongText), captionUtf8,
                         os::MB_OK | os::MB_ICONERROR);
  return false;
}

// A request field takes at most 259 bytes; a longer path is cut, never overrun.
void StorePath(char (&field)[kRequestPathBytes], const std::string& path) {
  const size_t n = std::min(path.size(), size_t(kRequestPathBytes - 1));
  std::memcpy(field, path.data(), n);
  field[n] = '\0';
}

std::string FieldText(const char* field, size_t bytes) { return std::string(field, strnlen(field, bytes)); }

bool FileExists(const std::string& pathCp932) {
  if (pathCp932.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(os::ToFileSystemPath(pathCp932), ec);
}

// The folder part of a CP932 path, with its separator ("" when there is none).
// A trail byte of a double-byte character may equal '\\', so the scan walks
// characters, not bytes.
size_t FolderLength(const std::string& pathCp932) {
  size_t folder = 0;
  for (size_t i = 0; i < pathCp932.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(pathCp932[i]);
    if (os::IsCp932LeadByte(c) && i + 1 < pathCp932.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') folder = i + 1;
  }
  return folder;
}

}  // namespace

int ChooseFileKeepingDirectory(const OpenFileChooser& chooser, const char* filterCp932, std::string* out) {
  out->clear();
  std::error_code ec;
  const std::filesystem::path saved = std::filesystem::current_path(ec);
  if (ec || !chooser) return 2;
  std::string chosen;
  const int answer = chooser(filterCp932, &chosen);
  std::filesystem::current_path(saved, ec);
  if (ec || answer != 1) return 2;
  *out = std::move(chosen);
  return 1;
}

CharacterOpenForm::CharacterOpenForm(CharacterLoadRequest& request, int32_t* costumeFromCharacter,
                                     const CharacterOpenOptions& options)
    : m_request(request), m_options(options), m_costumeFromCharacter(costumeFromCharacter) {
  m_request.resultFlags = kOpenResultCancelled;
}

void CharacterOpenForm::Init() {
  m_names.assign(1, os::Utf8ToCp932(kFromFileEntryUtf8));
  m_dbNumbers.assign(1, 0);
  for (int n = 1; n < kCharacterDbEntryCount; ++n) {
    char name[kCharacterDbNameBytes];
    if (!IsCharacterDbEntryUsed(n) || GetCharacterDbName(n, name, sizeof name) != S_OK) continue;
    if (m_options.costumeEditor && GetCharacterDbFlag(n) != 0) continue;
    m_names.emplace_back(name);
    m_dbNumbers.push_back(n);
  }
  m_selection = EntryOfDbNumber(GetCharacterDbNumber(m_request.slot));
  ApplyEntryRule();
  m_characterPath = m_selection != 0 ? std::string() : FieldText(m_request.characterPath, kRequestPathBytes);
  m_costumePath = FieldText(m_request.costumePath, kRequestPathBytes);
  EngineTrace("[FileDialog]キャラ(%s)   衣装(%s) ======================\n", m_characterPath.c_str(), m_costumePath.c_str());
}

int CharacterOpenForm::EntryDbNumber(int entry) const {
  return entry >= 0 && entry < int(m_dbNumbers.size()) ? m_dbNumbers[size_t(entry)] : 0;
}

int CharacterOpenForm::EntryOfDbNumber(int number) const {
  if (number <= 0) return 0;
  for (size_t i = 1; i < m_dbNumbers.size(); ++i) {
    if (m_dbNumbers[i] == number) return int(i);
  }
  return 0;
}

void CharacterOpenForm::Select(int entry) {
  m_selection = entry >= 0 && entry < int(m_dbNumbers.size()) ? entry : 0;
  ApplyEntryRule();
  // A database character takes the file's place: its locked field shows no
  // path, as when the dialog opens on one and as OK leaves it.
  if (!m_characterEditable) m_characterPath.clear();
}

// Entry 0 lets the user type or browse a character file; a database character
// takes the field away, and one that wears its own default costume the
// costume field as well.
void CharacterOpenForm::ApplyEntryRule() {
  const int number = EntryDbNumber(m_selection);
  m_characterEditable = number == 0;
  m_costumeEditable = number == 0 || GetCharacterDbFlag(number) == 0;
}

void CharacterOpenForm::SetCostumePath(std::string path) {
  m_costumePath = std::move(path);
  if (m_followCostume) PeekCostume();
}

void CharacterOpenForm::SetFollowsCostumeCharacter(bool on) {
  m_followCostume = on;
  if (m_followCostume) PeekCostume();
}

// Which character the costume file was made for: its character file (where it
// was, else beside the costume) or its database character.
void CharacterOpenForm::PeekCostume() {
  if (m_costumePath.empty() || !CheckTvDataTag(m_costumePath.c_str())) return;
  std::vector<char> payload(chf::kPayloadBytes);
  char* data = payload.data();
  uint32_t size = uint32_t(chf::kPayloadBytes);
  uint8_t kind = 0;
  if (ReadTvData(&data, &size, nullptr, &kind, m_costumePath.c_str()) != S_OK) return;
  if (kind != kTvKindCostume || size != chf::kPayloadBytes) return;

  // The payload's path is only a hint: at most 259 bytes, whether or not it ends.
  const std::string source = FieldText(payload.data() + chf::kSourcePath, chf::kSourcePathBytes - 1);
  if (!source.empty()) {
    std::string found;
    if (FileExists(source)) {
      found = source;
    } else {
      const std::string beside = m_costumePath.substr(0, FolderLength(m_costumePath)) + source.substr(FolderLength(source));
      if (FileExists(beside)) found = beside;
    }
    m_characterPath = found;
    Select(0);
    return;
  }
  // A costume made on a database character selects that character; one that
  // names no character at all (made on the default character, or an older
  // record) leaves the character as it was chosen.
  const auto* record = reinterpret_cast<const uint8_t*>(payload.data() + chf::kCharacter);
  const int32_t dbNumber = pkgbytes::LoadI32(record + chr::kDbNumber);
  if (record[chr::kVersion] != 3 || dbNumber == 0) return;
  const int entry = EntryOfDbNumber(dbNumber);
  if (entry != 0) Select(entry);
  m_characterPath.clear();
}

bool CharacterOpenForm::BrowseCharacter(const OpenFileChooser& chooser) {
  std::string path;
  if (ChooseFileKeepingDirectory(chooser, kCharacterFileFilter, &path) != 1) return false;
  if (!FitsRequestField(path, m_options.captionUtf8)) return false;
  m_characterPath = path;
  return true;
}

bool CharacterOpenForm::BrowseCostume(const OpenFileChooser& chooser) {
  std::string path;
  if (ChooseFileKeepingDirectory(chooser, kCostumeFileFilter, &path) != 1) return false;
  if (!FitsRequestField(path, m_options.captionUtf8)) return false;
  SetCostumePath(path);
  return true;
}

void CharacterOpenForm::SetCostumeFlag(int32_t value) {
  if (m_costumeFromCharacter) *m_costumeFromCharacter = value;
}

uint32_t CharacterOpenForm::LoadCharacter(int number) {
  const int slot = m_request.slot;
  if (number != 0) {
    StorePath(m_request.characterPath, std::string());
    if (LoadCharacterDatabase(slot, number) < 0) {
      EngineTrace("READERR[%d]\n", number);
      ShowLoadFailure(kMsgCharacterLoadFailed, m_options.captionUtf8);
      return kOpenCharacterDatabaseFailed;
    }
    return kOpenCharacterFromDatabase;
  }
  if (m_characterPath.empty()) {
    LoadCharacterDatabase(slot, 0);
    StorePath(m_request.characterPath, std::string());
    return kOpenCharacterDefault;
  }
  if (LoadCharacterFileFromDisk(slot, m_characterPath.c_str(), false) < 0) {
    EngineTrace("READERR[%s]\n", m_characterPath.c_str());
    ShowFileLoadFailure(kMsgCharacterLoadFailed, m_options.captionUtf8, m_characterPath, kTvKindCharacter);
    // The costume editor dresses the character it shows: the default one in
    // its place would drop that character even with nothing else to lose.
    if (m_request.fallback == 0 || m_options.costumeEditor) return kOpenCharacterFileFailed;
    LoadCharacterDatabase(slot, 0);
    StorePath(m_request.characterPath, std::string());
    return kOpenCharacterDefault;
  }
  StorePath(m_request.characterPath, m_characterPath);
  return kOpenCharacterFromFile;
}

uint32_t CharacterOpenForm::LoadCostume(int number, uint32_t character) {
  const int slot = m_request.slot;
  if (number != 0 && GetCharacterDbFlag(number) != 0) {
    SetCostumeFlag(1);
    const int32_t dbNumber = GetCharacterDbNumber(slot);
    if (LoadDefaultCostume(slot, dbNumber) != 0) {
      EngineTrace("READERR[%d]\n", dbNumber);
      ShowLoadFailure(kMsgCostumeLoadFailed, m_options.captionUtf8);
    }
    StorePath(m_request.costumePath, std::string());
    return character + kOpenCostumeSettled;
  }
  const bool characterFailed = int32_t(character) < 0;
  // A costume that came with the database character stays when no character
  // could be loaded in its place.
  if (CostumeFlag() == 1 && characterFailed) return character + kOpenCostumeUnsettled;
  // Without a costume file the slot wears its character's default costume,
  // never the costume of the character it showed before: the project then
  // names no costume, and reopening it puts on the same default.
  if (m_costumePath.empty()) {
    SetCostumeFlag(0);
    return character + PutOnDefaultCostume();
  }
  if (ReadDressFile(slot, m_request.idData, m_costumePath.c_str(), false) >= 0) {
    SetCostumeFlag(0);
    EngineTrace("LOAD OK[%s]\n", m_costumePath.c_str());
    StorePath(m_request.costumePath, m_costumePath);
    return character + kOpenCostumeLoaded;
  }
  EngineTrace("READERR[%s]\n", m_costumePath.c_str());
  ShowFileLoadFailure(kMsgCostumeLoadFailed, m_options.captionUtf8, m_costumePath, kTvKindCostume);
  if (CostumeFlag() == 1) {  // the character loaded: the skip above did not apply
    SetCostumeFlag(0);
    return character + PutOnDefaultCostume();
  }
  if (m_request.fallback != 0) return character + PutOnDefaultCostume();
  return character + kOpenCostumeUnsettled;
}

uint32_t CharacterOpenForm::PutOnDefaultCostume() {
  LoadPresetCostume(m_request.slot, GetCharacterDbNumber(m_request.slot));
  StorePath(m_request.costumePath, std::string());
  return kOpenCostumeSettled;
}

uint32_t CharacterOpenForm::LoadCostumeForCostumeEditor() {
  if (m_costumePath.empty()) return PutOnDefaultCostume();
  if (ReadDressFile(m_request.slot, m_request.idData, m_costumePath.c_str(), false) >= 0) {
    StorePath(m_request.costumePath, m_costumePath);
    return kOpenCostumeLoaded;
  }
  EngineTrace("READERR[%s]\n", m_costumePath.c_str());
  ShowFileLoadFailure(kMsgCostumeLoadFailed, m_options.captionUtf8, m_costumePath, kTvKindCostume);
  if (m_request.fallback != 0) return PutOnDefaultCostume();
  return kOpenCostumeUnsettled;
}

bool CharacterOpenForm::PathsFit() const {
  // A database character loads no file: its field is empty.
  return FitsRequestField(m_characterPath, m_options.captionUtf8) &&
         FitsRequestField(m_costumePath, m_options.captionUtf8);
}

uint32_t CharacterOpenForm::Accept() {
  // A path cut to the field's size would name another file: the loaded
  // character or costume would be kept, and saved, under it.
  if (!PathsFit()) return Cancel();
  const int number = EntryDbNumber(m_selection);
  SetSlotReplacedFlag(m_request.slot, 0, 0);
  SetSlotReplacedFlag(m_request.slot, 1, 0);
  const uint32_t character = LoadCharacter(number);
  uint32_t costume = 0;
  if (!m_options.costumeEditor)
    costume = LoadCostume(number, character);
  else if (OpenCharacterFailed(character))
    // The costume stays as it is worn, edits and all: neither a new costume
    // nor its file read again from the disk takes its place.
    costume = character | kOpenCostumeUnsettled;
  else
    costume = character | LoadCostumeForCostumeEditor();
  m_request.resultFlags = costume | kOpenResultDone;
  return m_request.resultFlags;
}

uint32_t CharacterOpenForm::Cancel() {
  m_request.resultFlags = kOpenResultCancelled;
  return m_request.resultFlags;
}

}  // namespace editors
