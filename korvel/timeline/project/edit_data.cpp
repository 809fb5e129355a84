/*
 * Holds the dance editor's project state and brings it to its starting values: the constructor
 * reads the registry options and fills the picture tables, and ResetProject sets the new-project
 * values and passes them to the pages and the scene through two ports. The options travel between
 * memory and the registry through the one table that EditOptions builds. Music and voice open in
 * the same shared player, and a path it refuses is emptied in the project as well. Setters here
 * that get an index or value outside their range leave the state as it was, and the matching
 * getters answer 0 or an empty string.
 */
#include "korvel/timeline/project/edit_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/graphics/render_settings.h"
#include "engine/limits.h"
#include "engine/package/id_data.h"
#include "engine/sound/sound_system.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/media/media_player.h"
#include "korvel/resources/bitmap_ids.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace korvel::timeline {

namespace {

// These stand in for ports that were not given, so m_pages and m_scene are never null and
// ResetProject can call them without a test.
ProjectPagesPort g_noPages;
ProjectScenePort g_noScene;

constexpr const char* kTextThumbnailPath = "data/ui/Text01.bmp";
// The face category always has room for every face number below 256.
constexpr int kFaceThumbnailEntries = 256;
// Thumbnail categories filled with one fixed picture (text and event rows).
constexpr int kTextThumbnailCategory = 5;
constexpr int kEventThumbnailCategory = 6;

constexpr const char* kRegistryWriteFailedUtf8 = "レジストリに %s の書き込みに失敗しました。";

// The player's balance while the music plays: centred.
constexpr int32_t kBgmBalance = 50;

void ShowError(const std::string& textCp932) {
  os::ShowMessageBox(textCp932, os::Utf8ToCp932(korvel::shell::kAppTitleUtf8), os::MB_OK | os::MB_ICONERROR);
}

// A catalogue text field as a string (the reader guarantees the zero byte;
// the length is bounded all the same).
template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Makes one entry per record in the records' order, so an item's index in the catalogue list is
// also its index in the thumbnail category.
template <typename Record>
std::vector<CategoryBitmapEntry> PathEntries(const std::vector<Record>& records) {
  std::vector<CategoryBitmapEntry> entries(records.size());
  for (size_t i = 0; i < records.size(); ++i) entries[i].path = Text(records[i].thumbnail);
  return entries;
}

bool IsCharacter(int i) { return i >= 0 && i < kProjectCharacters; }

}  // namespace

// [SECTION] lifetime and the new project

CEditData::CEditData(const ContentCatalog* catalog, const char* keyPath)
    : m_keyPath(keyPath), m_catalog(catalog), m_pages(&g_noPages), m_scene(&g_noScene), m_idData(new uint8_t[kIdDataBytes]) {
  // A save before the first reset or load hands the container writer a valid block.
  InitIdData(m_idData.get());
  m_history.SetProject(this);
  // The result is not needed: after a failed registry access, the options not yet read keep the
  // defaults from their member initialisers.
  LoadEditSettings(m_keyPath);
  if (catalog) FillThumbnailTable(*catalog);
  FillItemBitmapTable();
  if (catalog) RebuildUserFaceBlocks(*catalog);
}

void CEditData::SetResetPorts(ProjectPagesPort* pages, ProjectScenePort* scene) {
  m_pages = pages ? pages : &g_noPages;
  m_scene = scene ? scene : &g_noScene;
}

void CEditData::ResetProject(int loadStage) {
  // Paths resolve against the program's folder, so no working-folder switch
  // brackets the reset.
  m_startTime = 0;
  m_length = kNewProjectLength;
  m_tempo = kNewProjectTempo;
  m_beatsPerBar = kNewProjectBeatsPerBar;
  m_barCount = kNewProjectBarCount;
  SetFps(kDefaultFps);
  // SetFps raises this flag when the old project ran at another rate, so it is cleared after that
  // call. The previous rate still names the old project's.
  m_fpsChanged = 0;
  m_timeBase.SetFps(kDefaultFps);
  m_bgmStartTime = 0;
  ForgetRefusedBgm();

  for (auto& files : m_characterFile)
    for (std::string& path : files) path.clear();
  m_backupSource.clear();

  m_initialPositionPreset = 0;
  // The property page's reset then places the characters at its first preset.
  m_initialPlacement = kDefaultInitialPlacement;

  m_stageNo = 0;
  m_appliedStage = -1;
  if (loadStage) m_scene->LoadStage(0);
  m_scene->ResetCamerasAndEffects(loadStage);
  m_pages->ResetPages();
  m_pages->ResetToolbarAndRows();

  for (int i = 0; i < kProjectCharacters; ++i) {
    m_characterInUse[i] = 0;
    m_characterState[i] = 0;
    m_scene->RemoveCharacter(i);
  }
  // The tempo was set to the new-project value above, so the scene does not get the old project's
  // tempo.
  m_scene->SetStageTempo(m_tempo);

  m_backColor = kNewProjectBackColor;
  m_pages->ResetStagePage(m_backColor);
  m_pages->ClearTimelines();

  // The block is filled again in place, so a pointer taken from IdData stays valid across a reset.
  InitIdData(m_idData.get());
  if (m_catalog) RebuildUserFaceBlocks(*m_catalog);
  m_heldBlock = EmptyTimelineBlock();
  m_nextTextSerial = 0;
  m_nextEventSerial = 0;
  m_scene->FreeMotionBuffers();
  m_pages->SelectFirstTabs();
  m_scene->PauseAndHideEffects();
}

// [SECTION] registry options

std::array<CEditData::EditOption, CEditData::kEditOptionCount> CEditData::EditOptions() {
  // The rows point into this object, and both loading and saving walk them in this order. The
  // defaults repeat the member initialisers and must stay equal to them, because a failed load
  // leaves the initialisers in force. DrawTempo is stored as a number, the others as on or off.
  return {{
      {"DrawTempo", &m_drawTempo, 0, false},
      {"StickTempo", &m_stickTempo, 0, true},
      {"StickKind0", &m_stickKind[0], 0, true},
      {"StickKind1", &m_stickKind[1], 0, true},
      {"StickKind2", &m_stickKind[2], 0, true},
      {"Preview", &m_preview, 1, true},
      {"Backup", &m_backup, 1, true},
      {"DataSave", &m_dataSave, 1, true},
  }};
}

int CEditData::LoadEditSettings(const char* keyPath) {
  bool anyMissing = false;
  for (const EditOption& o : EditOptions()) {
    int32_t value = o.defaultValue;
    int result;
    if (o.flag) {
      // The on/off options pass through a byte, which is what RegLoadBool fills; it starts as the
      // default and is widened back into value.
      uint8_t on = value != 0 ? 1 : 0;
      result = RegLoadBool(keyPath, o.name, &on);
      value = on;
    } else {
      result = RegLoadDword(keyPath, o.name, &value);
    }
    // Result 2 is a failed access. Leaving before the assignment keeps this option's value too,
    // and options found missing earlier in the loop are then not written.
    if (result == 2) return 1;
    // A missing value was created from the default, which the field takes.
    *o.field = result == 0 ? value : o.defaultValue;
    if (result == 1) anyMissing = true;
  }
  // A failed write shows its own message, and the load still counts as done because the fields
  // already hold their values.
  if (anyMissing) SaveEditSettings(keyPath);
  return 0;
}

int CEditData::SaveEditSettings(const char* keyPath) {
  for (const EditOption& o : EditOptions()) {
    int result;
    if (o.flag) {
      // A non-zero field is stored as 1, so 5 in memory is written as 1 while the field itself
      // stays 5.
      const uint8_t on = *o.field != 0 ? 1 : 0;
      result = RegSaveBool(keyPath, o.name, &on);
    } else {
      result = RegSaveDword(keyPath, o.name, o.field);
    }
    if (result == 2) {
      // The store only traces the failure; the user, who has just chosen the
      // options, is told. The options keep their new values in memory.
      char text[256];
      std::snprintf(text, sizeof text, kRegistryWriteFailedUtf8, o.name);
      ShowError(os::Utf8ToCp932Shown(text));
      return 1;
    }
  }
  return 0;
}

int CEditData::GetBeatSnapKind(int kind) const {
  return kind >= 0 && kind < static_cast<int>(m_stickKind.size()) ? m_stickKind[kind] : 0;
}

void CEditData::SetBeatSnapKind(int kind, int on) {
  if (kind >= 0 && kind < static_cast<int>(m_stickKind.size())) m_stickKind[kind] = on;
}

// A kind outside the table reads as 0 and so counts as off. With the kind on but m_stickTempo 0,
// the answer is 0 as well.
int CEditData::IsBeatSnapOn(int kind) const { return GetBeatSnapKind(kind) != 0 && m_stickTempo != 0 ? 1 : 0; }

// [SECTION] picture tables and user faces

void CEditData::FillThumbnailTable(const ContentCatalog& catalog) {
  // Refilling drops the old entries: pointers taken from the table before are no longer valid,
  // paths set through SetThumbnailPath are lost, and revisions start at 0 again.
  m_thumbnailTable.Clear();
  m_thumbnailTable.Assign(0, PathEntries(catalog.danceItems));
  std::vector<CategoryBitmapEntry> faces(kFaceThumbnailEntries);
  // With 40 faces the other 216 entries stay with empty paths, and SetThumbnailPath can fill them
  // later, since it only changes entries that exist. With 300 faces the last 44 get no entry.
  const size_t faceCount = std::min(catalog.faces.size(), faces.size());
  for (size_t i = 0; i < faceCount; ++i) faces[i].path = Text(catalog.faces[i].thumbnailKey);
  m_thumbnailTable.Assign(1, std::move(faces));
  m_thumbnailTable.Assign(2, PathEntries(catalog.lipItems));
  m_thumbnailTable.Assign(3, PathEntries(catalog.effects));
  m_thumbnailTable.Assign(4, PathEntries(catalog.cameras));
  for (int category : {kTextThumbnailCategory, kEventThumbnailCategory})
    m_thumbnailTable.Assign(category, {CategoryBitmapEntry{kTextThumbnailPath}});
}

void CEditData::SetThumbnailPath(int kind, int index, const char* pathCp932) {
  // A null path becomes an empty one here, because a std::string must not be built from a null
  // pointer.
  m_thumbnailTable.SetPath(kind, index, pathCp932 ? pathCp932 : "");
}

void CEditData::FillItemBitmapTable() {
  for (int kind = 0; kind < korvel::res::kItemBitmapKindCount; ++kind) {
    const korvel::res::ItemBitmapKind& k = korvel::res::kItemBitmapKinds[kind];
    std::vector<CategoryBitmapEntry> entries(k.count);
    for (int i = 0; i < k.count; ++i) entries[i].resourceId = k.ids[i];
    m_itemBitmapTable.Assign(kind, std::move(entries));
  }
}

int CEditData::ItemBitmapIndex(int kind, int variant, int state) const {
  if (kind < 0 || kind >= korvel::res::kItemBitmapKindCount) return -1;
  // Five pictures a group for dance, four for camera, two for the others.
  const int n = korvel::res::kItemBitmapKinds[kind].perGroup;
  // A state past the group would name another variant's picture.
  if (variant < 0 || state < 0 || state >= n) return -1;
  // With five pictures a group, variant 2 and state 3 give 2 x 5 + 3 = 13. State 5 would give 15,
  // which is state 0 of variant 3.
  const int index = variant * n + state;
  return index < m_itemBitmapTable.Count(kind) ? index : -1;
}

const CategoryBitmapEntry* CEditData::GetItemBitmap(int kind, int variant, int state) const {
  // An index of -1 needs no test here, because Entry answers it with null.
  return m_itemBitmapTable.Entry(kind, ItemBitmapIndex(kind, variant, state));
}

// [SECTION] media paths

namespace {

// Opens the path in the shared player; a path the player refuses is emptied.
HRESULT OpenInPlayer(std::string& pathCp932) {
  if (pathCp932.empty()) return 0;
  const HRESULT result = LoadAudioFile(nullptr, pathCp932.c_str());
  if (result < 0) {
    // The reference is to the project's own path member, so a caller that wants to name the
    // refused file must copy the path before the call.
    pathCp932.clear();
    return E_FAIL;
  }
  return result;
}

}  // namespace

int32_t CEditData::OpenBgmFile() {
  // OpenInPlayer also returns 0 for an empty path, so this test is what keeps the volume from
  // being set when nothing was opened.
  if (m_bgmPath.empty()) return 0;
  const HRESULT result = OpenInPlayer(m_bgmPath);
  if (result < 0) return result;
  // SetVolume stores its value unchecked, so it is limited here: 130 becomes 100. The player takes
  // the percentage and the sound slots a fraction, so 50 reaches them as 0.5.
  const int32_t volume = IsMuted() == 1 ? 0 : std::clamp(GetVolume(), 0, 100);
  SetMediaVolume(volume, kBgmBalance);
  for (int slot = 0; slot < kProjectSoundSlots; ++slot) SetSoundVolume(static_cast<short>(slot), volume / 100.0f);
  return result;
}

int32_t CEditData::OpenVoiceFile() { return OpenInPlayer(m_voicePath); }

void CEditData::ClearBgmPath() {
  // The project's own music in m_lastBgmPath is left alone, so RestoreBgmPath can bring it back.
  m_bgmPath.clear();
  CloseMedia();
}

// [SECTION] time values

double CEditData::GetBeatLength() const {
  // A tempo below the minimum, zero included, is replaced so that the division holds. At tempo 120
  // a beat is 0.5 seconds, which gives 10.
  const int tempo = m_tempo >= kMinTempo ? m_tempo : kNewProjectTempo;
  return 60.0 / tempo / 0.05;
}

bool CEditData::SetFps(int fps) {
  // A frame must last a whole number of ticks: 30 gives 4 ticks a frame, while 50 leaves a
  // remainder and is refused. Zero is caught first, as the remainder by zero is undefined. The
  // time base is not changed here; ResetProject sets it with a call of its own.
  if (fps <= 0 || kTicksPerSecond % fps != 0) return false;
  if (fps == m_fps) return true;
  m_fpsChanged = 1;
  m_previousFps = m_fps;
  m_fps = fps;
  return true;
}

// [SECTION] plain accessors

uint8_t* CEditData::GetUserFaceBlock(int n) {
  // Comparing at each request means that nobody has to tell this object when the face list was
  // read again.
  if (m_catalog && !m_userFaces.Follows(*m_catalog)) RebuildUserFaceBlocks(*m_catalog);
  return m_userFaces.Block(n);
}

// The header value is the character's number in m_characterInUse, which ResetProject sets to 0.
int CEditData::GetHeaderValue(int i) const { return IsCharacter(i) ? m_characterInUse[i] : 0; }

void CEditData::SetHeaderValue(int i, int v) {
  if (IsCharacter(i)) m_characterInUse[i] = v;
}

int CEditData::GetCharacterState(int i) const { return IsCharacter(i) ? m_characterState[i] : 0; }

void CEditData::SetCharacterState(int i, int v) {
  if (IsCharacter(i)) m_characterState[i] = v;
}

std::string CEditData::GetCharacterFile(int i, int kind) const {
  return IsCharacter(i) && (kind == 0 || kind == 1) ? m_characterFile[i][kind] : std::string();
}

void CEditData::SetCharacterFile(int i, int kind, const std::string& pathCp932) {
  if (IsCharacter(i) && (kind == 0 || kind == 1)) m_characterFile[i][kind] = pathCp932;
}

int CEditData::GetInterpolationLength(int i) const { return i == 0 || i == 1 ? m_interpolationLength[i] : 0; }

void CEditData::SetInterpolationLength(int i, int ticks) {
  if (i == 0 || i == 1) m_interpolationLength[i] = ticks;
}

bool CEditData::SetTempo(int bpm) {
  if (bpm < kMinTempo || bpm > kMaxTempo) return false;
  // Only the stored number changes; the scene is not told from here, as it is in ResetProject.
  m_tempo = bpm;
  return true;
}

int CEditData::GetInitialPosition(int i, int axis) const {
  if (!IsCharacter(i) || axis < 0 || axis > 2) return 0;
  // The cast cuts toward zero, so 12.9 reads as 12 and -0.5 as 0. Writing a read value back loses
  // the fraction; GetInitialPlacement gives the exact numbers.
  return static_cast<int>(m_initialPlacement.positions[i][axis]);
}

void CEditData::SetInitialPosition(int i, int axis, float value) {
  if (IsCharacter(i) && axis >= 0 && axis <= 2) m_initialPlacement.positions[i][axis] = value;
}

int CEditData::GetInitialDirection(int i) const {
  return IsCharacter(i) ? static_cast<int>(m_initialPlacement.directions[i]) : 0;
}

void CEditData::SetInitialDirection(int i, float degrees) {
  // The angle is kept as given and not brought into one turn, so 450 stays 450.
  if (IsCharacter(i)) m_initialPlacement.directions[i] = degrees;
}

}  // namespace korvel::timeline
