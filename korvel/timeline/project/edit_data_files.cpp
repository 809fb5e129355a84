// CEditData's files: saving and opening projects, the automatic backups and
// the item-box files.
// [SECTION] saving
// [SECTION] automatic backups
// [SECTION] opening
// [SECTION] the item box
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/limits.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/media/media_player.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/shell/stored_path.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/project/image_event_pictures.h"
#include "korvel/timeline/files/project_file.h"
#include "korvel/timeline/project/project_media_paths.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "platform/os/file_io.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"

namespace korvel::timeline {

namespace {

constexpr const char* kSaveFailedUtf8 = "エディットデータのセーブに失敗しました\n";
constexpr const char* kBeatProjectUtf8 = "拍単位編集のセーブファイルが選択されました\n拍単位からフレーム単位へ変更します";
constexpr const char* kMissingStageUtf8 = "持っていないステージがあります。\nステージの動作が変わる可能性があります。";
// A path the project file format and the program's buffers hold (bytes, with the terminator).
constexpr std::size_t kMaxProjectPathBytes = 260;

// The save failure text: why the last save on this thread failed and the path.
std::string SaveFailedText(const std::string& pathCp932) {
  return os::Utf8ToCp932Shown(
      os::FailureMessageText(kSaveFailedUtf8, os::LastSaveErrorText(), os::Cp932ToUtf8(pathCp932)));
}

void ShowBox(const std::string& textCp932, const std::string& captionCp932, unsigned icon) {
  const std::string caption = captionCp932.empty() ? os::Utf8ToCp932(korvel::shell::kAppTitleUtf8) : captionCp932;
  os::ShowMessageBox(textCp932, caption, os::MB_OK | icon);
}

// A path of 260 bytes or more (as the program holds it: CP932, seven bytes
// for a character CP932 lacks) is refused with a message naming it.
bool CheckSavePath(const std::string& pathCp932) {
  if (!pathCp932.empty() && pathCp932.size() < kMaxProjectPathBytes) return true;
  ShowBox(korvel::shell::InvalidNameTextCp932(pathCp932), {}, os::MB_ICONERROR);
  return false;
}

// A refused read's message, captioned with the path when it names the file;
// the plain read failure says beneath its words why and which file, whole.
void ShowReadError(const ProjectReadError& error, const std::string& pathCp932) {
  if (error.captionIsPath) {
    ShowBox(os::Utf8ToCp932Shown(error.textUtf8), pathCp932, os::MB_ICONEXCLAMATION);
    return;
  }
  ShowBox(os::Utf8ToCp932Shown(os::FailureMessageText(error.textUtf8, error.reasonUtf8, os::Cp932ToUtf8(pathCp932))),
          {}, os::MB_ICONERROR);
}

std::vector<UserItemEntry> UserItemTable(const ContentCatalog* catalog) {
  if (catalog != nullptr && catalog->userItems.size() == static_cast<std::size_t>(kUserItemTableEntries)) {
    return catalog->userItems;
  }
  return std::vector<UserItemEntry>(kUserItemTableEntries);
}

int CountItems(const std::vector<BlockRow>& rows) {
  int n = 0;
  for (const BlockRow& row : rows) n += static_cast<int>(row.items.size());
  return n;
}

}  // namespace

// [SECTION] saving

void CEditData::SetTimelineModel(TimelineModel* model) {
  m_timeline = model;
  m_history.SetModel(model);
  if (model == nullptr) {
    m_history.Clear();
    return;
  }
  ClearTimelinePanels(*model);
  ApplyTimelineBlock(*model, m_heldBlock);
  ApplyItemBoxBlock(*model, m_heldItemBox);
  m_heldBlock = EmptyTimelineBlock();
  m_heldItemBox = ItemBoxBlock{std::vector<BlockRow>(1)};
  m_history.ResetToCurrent();
}

bool CEditData::CaptureProject(ProjectPayload& p, const std::string& sourcePath) {
  // The property page keeps its placement in the project state, and the text
  // page its next serial number.
  const InitialPlacement& placement = m_initialPlacement;
  const int32_t textSerial = m_nextTextSerial;

  for (int i = 0; i < kProjectCharacters; ++i) {
    p.characterInUse[i] = m_characterInUse[i];
    p.slots[i].characterPath = m_characterFile[i][0];
    p.slots[i].costumePath = m_characterFile[i][1];
    std::copy(std::begin(placement.positions[i]), std::end(placement.positions[i]), p.slots[i].position);
    p.tail.direction[i] = placement.directions[i];
  }
  p.settings = {m_initialPositionPreset, m_stageNo, m_startTime, m_length, m_tempo,
                m_beatsPerBar,           m_barCount, m_fps,      static_cast<uint32_t>(m_backColor)};
  p.voicePath = m_voicePath;
  p.bgmPath = ProjectBgmPath();
  p.tail.volume = GetVolume();
  p.tail.mute = IsMuted();
  p.tail.waveScale = m_waveScale;
  p.tail.weather = m_weather;
  p.tail.timeOfDay = m_timeOfDay;
  p.tail.interpolationLength[0] = m_interpolationLength[0];
  p.tail.interpolationLength[1] = m_interpolationLength[1];
  p.tail.bgmStartTime = m_bgmStartTime;
  p.tail.lipSyncOff = m_lipSyncOff;
  p.userItems = UserItemTable(m_catalog);
  if (sourcePath.size() <= kProjectPathMaxBytes) p.sourcePath = sourcePath;

  std::string error;
  if (!CheckProjectPayload(p, error)) return false;
  const CatalogFaceNames faces(m_catalog);
  // The panels are written out as they stand, without a copy of their items.
  if (m_timeline) return EncodeTimelineRows(*m_timeline, textSerial, faces, p.timelineBlock, error);
  TimelineBlock held = m_heldBlock;
  held.nextTextSerial = textSerial;
  return EncodeTimelineBlock(held, faces, p.timelineBlock, error);
}

bool CEditData::EncodeProject(std::vector<uint8_t>& out) {
  ProjectPayload p;
  std::string error;
  return CaptureProject(p) && EncodeProjectPayload(p, out, error);
}

// The first path the project holds that its file cannot store, if any: the
// pick dialogs refuse such names, so this guards the ones that came another way.
const std::string* CEditData::UnstorablePath() const {
  for (const auto& slot : m_characterFile)
    for (const std::string& path : slot)
      if (!korvel::shell::StoredPathFits(path)) return &path;
  for (const std::string* path : {&m_voicePath, &ProjectBgmPath()})
    if (!korvel::shell::StoredPathFits(*path)) return path;
  return nullptr;
}

// The save failure text, the project's path and the stored path that does not
// fit with the invalid-name text.
std::string CEditData::UnstorablePathText(const std::string& pathCp932, const std::string& unstorable) const {
  return os::Utf8ToCp932Shown(os::FailureMessageText(kSaveFailedUtf8, {}, os::Cp932ToUtf8(pathCp932))) + "\n\n" +
         korvel::shell::InvalidNameTextCp932(unstorable);
}

bool CEditData::SaveProject(const std::string& pathCp932) {
  if (!CheckSavePath(pathCp932)) return false;
  if (const std::string* unstorable = UnstorablePath()) {
    ShowBox(UnstorablePathText(pathCp932, *unstorable), {}, os::MB_ICONERROR);
    return false;
  }
  std::vector<uint8_t> payload;
  // A project whose stored paths do not fit the file is not written at all,
  // nor one the container cannot take: the previous file stays either way.
  if (!EncodeProject(payload) || !WriteEditDataFile(pathCp932, payload, m_idData.get())) {
    ShowBox(SaveFailedText(pathCp932), {}, os::MB_ICONERROR);
    return false;
  }
  m_history.MarkSaved();
  return true;
}

// [SECTION] automatic backups

bool CEditData::WriteAutoBackup() {
  // A path the backup cannot store is told once, until a backup goes through
  // again, rather than at every edit or not at all.
  if (const std::string* unstorable = UnstorablePath()) {
    if (!m_backupRefusalShown) ShowBox(UnstorablePathText(korvel::shell::BackupFilePath(0), *unstorable), {}, os::MB_ICONERROR);
    m_backupRefusalShown = true;
    return false;
  }
  m_backupRefusalShown = false;
  // A project opened from a backup still belongs to the file that backup was made from.
  const std::string path = GetProjectPath();
  const std::string source = path.empty() || korvel::shell::IsBackupFilePath(path) ? m_backupSource : path;
  auto captured = std::make_unique<ProjectPayload>();
  if (!CaptureProject(*captured, source)) return false;
  m_backups.Queue(std::move(captured), std::vector<uint8_t>(m_idData.get(), m_idData.get() + kIdDataBytes));
  return true;
}

bool CEditData::WaitForBackups() { return m_backups.Wait(); }

// [SECTION] opening

int CEditData::OpenProjectFile(const std::string& pathCp932) {
  ProjectReadContext context;
  const CatalogFaceNames faces(m_catalog);
  context.faces = &faces;
  if (m_catalog != nullptr) {
    context.userItems = GetUserItemTable(*m_catalog);
    context.userItemCount = static_cast<int>(m_catalog->userItems.size());
    context.customCameras = &m_catalog->customCameras;
  }
  ProjectFileImage image;
  ProjectReadError error;
  if (!ReadProjectFile(pathCp932, context, image, error)) {
    ShowReadError(error, pathCp932);
    return 1;
  }
  ApplyProjectImage(image, pathCp932);
  return 0;
}

void CEditData::ApplyProjectImage(ProjectFileImage& image, const std::string& pathCp932) {
  const ProjectPayload& p = image.payload;
  const ProjectSettingsRecord& s = p.settings;
  const bool inBeats = p.version == kProjectVersionInBeats;
  if (inBeats) ShowBox(os::Utf8ToCp932(kBeatProjectUtf8), pathCp932, os::MB_ICONINFORMATION);
  ResetProject(0);

  for (int i = 0; i < kProjectCharacters; ++i) {
    m_characterInUse[i] = p.characterInUse[i];
    // The names of slots not in use are not taken.
    m_characterFile[i][0] = p.characterInUse[i] != 0 ? p.slots[i].characterPath : std::string();
    m_characterFile[i][1] = p.characterInUse[i] != 0 ? p.slots[i].costumePath : std::string();
    for (int axis = 0; axis < 3; ++axis) m_initialPlacement.positions[i][axis] = p.slots[i].position[axis];
    m_initialPlacement.directions[i] = p.tail.direction[i];
    m_scene->PlaceCharacter(i, p.slots[i].position[0], 0.0f, p.slots[i].position[2]);
  }
  m_initialPositionPreset = s.presetIndex;

  // A stage the installation lacks plays on stage 0, after a warning.
  m_stageNo = s.stageNo;
  m_appliedStage = -1;
  bool missingStage = false;
  if (m_catalog != nullptr && s.stageNo != -1 &&
      FindCatalogRecordIndex(*m_catalog, kKindStage, s.stageNo) < 0) {
    missingStage = true;
    m_stageNo = 0;
  }
  if (m_stageNo != -1) m_scene->LoadStage(m_stageNo);
  m_scene->LoadStageContent(m_stageNo);

  m_startTime = s.startTime;
  m_length = s.length;
  if (inBeats) {
    // The beat-based start and end, six ticks a unit, give the length in
    // whole seconds; the start is kept as stored.
    const int64_t ticks = (static_cast<int64_t>(s.length) - s.startTime) * 6;
    m_length = static_cast<int32_t>(std::min<int64_t>(ticks / kTicksPerSecond * kTicksPerSecond, INT32_MAX));
  }
  // The tempo range is the property page's; a file's tempo beyond it plays at its end.
  SetTempo(std::clamp(s.tempo, kMinTempo, kMaxTempo));
  m_beatsPerBar = s.beatsPerBar;
  // The bar count is kept as saved, so that a load and a save give it back.
  m_barCount = s.barCount;
  SetFps(s.fps);
  m_previousFps = s.fps;
  m_fpsChanged = 0;
  m_timeBase.SetFps(s.fps);
  m_backColor = static_cast<int32_t>(s.backColor);

  m_voicePath = MapProjectMediaPath(p.voicePath, pathCp932);
  ClearBgmPath();
  ForgetRefusedBgm();
  m_bgmPath = MapProjectMediaPath(p.bgmPath, pathCp932);
  m_bgmLengthSeconds = 0;
  const std::string bgm = m_bgmPath;
  if (!m_bgmPath.empty() && OpenBgmFile() >= 0 && !m_bgmPath.empty()) {
    m_bgmLengthSeconds = static_cast<int32_t>(std::trunc(GetMediaDuration()));
    m_scene->OnBgmOpened();
  } else if (!bgm.empty()) {
    // The player told why; the movie's start tells it again.
    m_refusedBgmPath = bgm;
    m_refusedBgmReason = MediaFailureReason();
  }
  m_lastBgmPath = m_bgmPath;
  m_eventBgm = false;

  m_volume.store(p.tail.volume);
  m_mute.store(p.tail.mute);
  m_waveScale = p.tail.waveScale;
  m_weather = p.tail.weather;
  m_timeOfDay = p.tail.timeOfDay;
  m_interpolationLength = {p.tail.interpolationLength[0], p.tail.interpolationLength[1]};
  if (inBeats) m_interpolationLength = {0, 60};
  m_bgmStartTime = p.tail.bgmStartTime;
  m_lipSyncOff = p.tail.lipSyncOff != 0 ? 1 : 0;
  std::memcpy(m_idData.get(), image.idData.data(), kIdDataBytes);
  m_backupSource = p.sourcePath;

  // An old project has no image events and leaves the picture lists alone.
  if (!inBeats) LoadImageEventPictures(image.block);
  m_nextTextSerial = image.block.nextTextSerial;
  m_nextEventSerial = CountItems(image.block.events);
  if (m_timeline != nullptr) {
    ClearTimelinePanels(*m_timeline);
    ApplyTimelineBlock(*m_timeline, image.block, inBeats ? BlockApply::kNormalized : BlockApply::kAsSaved);
    m_heldBlock = EmptyTimelineBlock();
  } else {
    m_heldBlock = std::move(image.block);
  }
  // The content warnings come with the rows, the stage warning at the end.
  m_loadWarnings = image.warnings;
  for (const std::string& warning : m_loadWarnings) ShowBox(os::Utf8ToCp932Shown(warning), {}, os::MB_ICONEXCLAMATION);
  m_pages->ShowLoadedProject();

  if (!m_voicePath.empty() && m_lipSyncOff == 0) m_scene->RebuildVoiceLipSync();
  m_scene->SetStageTempo(m_tempo);
  if (missingStage) {
    m_pages->MoveStageItemsToFirstStage(s.stageNo);
    ShowBox(os::Utf8ToCp932(kMissingStageUtf8), {}, os::MB_ICONEXCLAMATION);
    m_loadWarnings.emplace_back(kMissingStageUtf8);
  }
  m_pages->ClearTimelines();
  m_scene->FreeMotionBuffers();
}

// [SECTION] the item box

bool CEditData::SaveItemBoxData(const std::string& pathCp932) {
  if (!CheckSavePath(pathCp932)) return false;
  const ItemBoxBlock block = m_timeline ? CollectItemBoxBlock(*m_timeline) : m_heldItemBox;
  std::vector<uint8_t> payload;
  std::string error;
  if (!EncodeItemBoxPayload(block, CatalogFaceNames(m_catalog), payload, error) ||
      !WriteEditDataFile(pathCp932, payload, m_idData.get())) {
    ShowBox(SaveFailedText(pathCp932), {}, os::MB_ICONERROR);
    return false;
  }
  // The item box is a file of its own: the project's edits stay unsaved.
  return true;
}

int CEditData::LoadItemBoxData(const std::string& pathCp932) {
  ItemBoxBlock block;
  ProjectReadError error;
  if (!ReadItemBoxFile(pathCp932, CatalogFaceNames(m_catalog), block, error)) {
    ShowReadError(error, pathCp932);
    return 1;
  }
  if (m_timeline != nullptr) {
    ApplyItemBoxBlock(*m_timeline, block);
  } else {
    m_heldItemBox = std::move(block);
  }
  m_scene->FreeMotionBuffers();
  return 0;
}

}  // namespace korvel::timeline
