#pragma once
// CEditData, the project state of the dance editor: everything about the piece
// that is not an item on a timeline row. The characters and costumes in use,
// the stage with its weather and time of day, the time frame (start, length,
// tempo, beats per bar, bar count, frame rate with the timeline's time base),
// the music and voice paths with volume and mute, the characters' initial
// placement, the eight editing options kept in the registry, the two picture
// tables by row kind, the user-face blocks and the identity block of the save
// container. One object per program; the main frame reaches it through
// EditDataAccess.
//
// [SECTION] lifetime and the new project
// [SECTION] project files and backups
// [SECTION] registry options
// [SECTION] picture tables and user faces
// [SECTION] media paths
// [SECTION] time values
// [SECTION] plain accessors
//
// Threads: the user-interface threads use the object. The playback thread
// reads volume and mute, which are atomics (the preview's mute button
// changes them while playing), and, as it steps, the music's path and start,
// the time frame, the tempo and the frame rate; the pages that change those
// pause a running playback first.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvel/shell/editor_access.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline/files/backup_writer.h"
#include "korvel/timeline/files/timeline_block.h"
#include "korvel/timeline/files/user_face_blocks.h"
#include "korvel/timeline/items/time_base.h"
#include "korvel/timeline/project/category_bitmap_table.h"
#include "korvel/timeline/project/edit_history.h"
#include "korvel/timeline/project/project_limits.h"
#include "korvel/timeline/project/project_reset_ports.h"

struct ContentCatalog;

namespace korvel::timeline {

struct ProjectFileImage;
class TimelineModel;

class CEditData : public korvel::shell::EditDataAccess {
 public:
  // [SECTION] lifetime and the new project
  // Builds the object: defaults, the registry options under keyPath (a
  // missing option is written with its default), the thumbnail table from the
  // catalogue (none: the catalogue's categories stay empty), the item picture
  // table, the user-face blocks. The new-project values of the time frame are
  // set by ResetProject.
  explicit CEditData(const ContentCatalog* catalog = nullptr,
                     const char* keyPath = korvel::shell::kEditorKeyPath);
  CEditData(const CEditData&) = delete;
  CEditData& operator=(const CEditData&) = delete;

  // The pages and the scene that ResetProject resets (not owned; null puts
  // the do-nothing ports back).
  void SetResetPorts(ProjectPagesPort* pages, ProjectScenePort* scene);

  // Turns the state into a new empty project and resets every page and list
  // that shows it; loadStage non-zero also loads stage 0 and its effects into
  // the scene. The registry options, the volume and the paths of the project,
  // item box and music stay. (Always succeeds, so it returns nothing.)
  void ResetProject(int loadStage) override;

  // The timeline panels that project files save and load (not owned; the
  // timeline window hands over its model, null when it goes). Without one,
  // the rows of the last loaded project and item box are kept as they were
  // read and saved again unchanged; a model handed over takes them.
  void SetTimelineModel(TimelineModel* model);
  TimelineModel* GetTimelineModel() const { return m_timeline; }

  // [SECTION] the edit history
  // The undo history of the rows; it records the panels of the model handed over.
  CEditHistory& History() { return m_history; }
  const CEditHistory& History() const { return m_history; }
  int GetHistoryPosition() const override { return m_history.GetIndex(); }
  int GetUnsavedChangeCount() const override { return m_history.GetUnsavedCount(); }

  // [SECTION] project files and backups
  // Reads the project file (CP932 path) whole and checks every part of it
  // before anything changes; only then the project is reset and becomes the
  // file's. 0 when loaded; 1 when refused, after a message, with the open
  // project untouched. Missing content is flagged and its warnings shown
  // after the load (and kept in LastLoadWarnings).
  int OpenProjectFile(const std::string& pathCp932) override;
  // Writes the project to the path (CP932) through a temporary file and a
  // rename. True when the whole file was written; false after a message,
  // with the previous file as it was. A path of 260 bytes or more, or a
  // stored path longer than a project file holds, is refused.
  bool SaveProject(const std::string& pathCp932) override;
  // Writes the item box's rows to an item-box file (CP932 path) the same
  // way, with the project's identity block (which gets this save's record).
  // True when written; false after a message, the previous file kept.
  bool SaveItemBoxData(const std::string& pathCp932);
  // Reads an item-box file whole and checked, then replaces the item box's
  // rows with its rows. 0 when loaded; 1 when refused, after a message, with
  // the item box as it was. The project, its identity block included, is
  // not touched either way.
  int LoadItemBoxData(const std::string& pathCp932);
  // The automatic backup after an edit: the project is captured now and
  // written as backup 00 on the backup thread, after the older backups have
  // moved one place (see backup_writer.h). False when the project cannot be
  // captured (nothing is queued then). Neither the project's identity block
  // nor the recent files change.
  bool WriteAutoBackup();
  // Waits for the queued backups; true when each one since the previous wait
  // was written.
  bool WaitForBackups();
  // The project file that the opened backup was made from, as the backup
  // records it; empty for a project file, a new project and a backup that
  // does not say. Every automatic backup records the project file it is made
  // from: the project's own path, or this one while the project is a backup.
  std::string GetBackupSourcePath() const override { return m_backupSource; }
  // The warnings of the last load (UTF-8), in the order they were shown.
  const std::vector<std::string>& LastLoadWarnings() const { return m_loadWarnings; }
  // The text and event pages' next serial numbers as the project state keeps
  // them (the pages' own count wins when the project is saved).
  int32_t GetNextTextSerial() const { return m_nextTextSerial; }
  void SetNextTextSerial(int32_t serial) { m_nextTextSerial = serial; }
  int32_t GetNextEventSerial() const { return m_nextEventSerial; }
  void SetNextEventSerial(int32_t serial) { m_nextEventSerial = serial; }
  // Whether the voice-driven lip-sync is active (saved as a flag byte).
  bool IsVoiceLipSyncActive() const { return m_lipSyncOff == 0; }
  void SetVoiceLipSyncActive(bool active) { m_lipSyncOff = active ? 0 : 1; }

  // [SECTION] registry options
  // Reads "DrawTempo", "StickTempo", "StickKind0".."StickKind2", "Preview",
  // "Backup", "DataSave" in that order; a missing value takes its default and,
  // at the end, all eight are written. 1 at the first access that failed (the
  // later options keep their values), else 0.
  int LoadEditSettings(const char* keyPath);
  // Writes the eight options; 1 at the first write that failed, after a box
  // "レジストリに <name> の書き込みに失敗しました。", else 0.
  int SaveEditSettings(const char* keyPath);

  int GetBeatGuideMode() const { return m_drawTempo; }
  void SetBeatGuideMode(int mode) { m_drawTempo = mode; }
  int GetStickTempo() const override { return m_stickTempo; }
  void SetStickTempo(int on) { m_stickTempo = on; }
  // kind 0 the forward edge, 1 the backward edge, 2 the selection range; 0 outside.
  int GetBeatSnapKind(int kind) const;
  void SetBeatSnapKind(int kind, int on);
  // 1 when snapping is on and on for that kind.
  int IsBeatSnapOn(int kind) const;
  int IsPreviewEnabled() const override { return m_preview; }
  void SetPreviewOption(int on) { m_preview = on; }
  int IsBackupOn() const { return m_backup; }
  void SetBackupOption(int on) { m_backup = on; }
  int IsSaveConfirmOn() const { return m_dataSave; }
  int GetSaveConfirm() const override { return m_dataSave; }
  void SetSaveConfirmOption(int on) { m_dataSave = on; }

  // [SECTION] picture tables and user faces
  const CategoryBitmapTable& ThumbnailTable() const { return m_thumbnailTable; }
  const CategoryBitmapTable& ItemBitmapTable() const { return m_itemBitmapTable; }
  // Refills the thumbnail table from the catalogue.
  void FillThumbnailTable(const ContentCatalog& catalog);
  void SetThumbnailPath(int kind, int index, const char* pathCp932);
  // The item picture entry variant x n + state of category kind (n = 5 for
  // dance, 4 for camera, else 2); null outside the table.
  const CategoryBitmapEntry* GetItemBitmap(int kind, int variant, int state) const;
  // The index of that entry in its category, -1 outside the table.
  int ItemBitmapIndex(int kind, int variant, int state) const;

  void RebuildUserFaceBlocks(const ContentCatalog& catalog) { m_userFaces.Rebuild(catalog); }
  // Block n (face 128 + n), null outside 0..127. The blocks follow the
  // catalogue's user faces: once the face list has been read again (a face
  // saved or deleted in the face editor) they are rebuilt from it first.
  uint8_t* GetUserFaceBlock(int n);

  // The save container's identity block (kIdDataBytes).
  uint8_t* IdData() { return m_idData.get(); }

  // [SECTION] media paths
  // Opens the music path in the shared media player. 0 at once for an empty
  // path; when the player fails the path is emptied and E_FAIL returned;
  // otherwise the player and sound slots 0..9 get the volume (silence while
  // muted) and the player's result is returned.
  int32_t OpenBgmFile();
  // The voice path the same way, without the volume.
  int32_t OpenVoiceFile();
  // Empties the music path and closes the shared player.
  void ClearBgmPath();
  void RestoreBgmPath() override {
    m_bgmPath = m_lastBgmPath;
    m_eventBgm = false;
  }
  // A music change at the position plays its file in the music path; the
  // project keeps its own music (the one last chosen or opened), which the
  // project file and the backups store, until RestoreBgmPath puts it back.
  void SetEventBgmPath(const std::string& pathCp932) {
    m_bgmPath = pathCp932;
    m_eventBgm = true;
  }
  // The music the project's files store.
  const std::string& ProjectBgmPath() const { return m_eventBgm ? m_lastBgmPath : m_bgmPath; }
  // The project's own music when the player refused it as the project was
  // opened (the music path is emptied then), and why (UTF-8): a movie with
  // its music asked for is not made without it. Both empty once music is
  // chosen or discarded, or another project is opened or made.
  const std::string& GetRefusedBgmPath() const { return m_refusedBgmPath; }
  const std::string& GetRefusedBgmReason() const { return m_refusedBgmReason; }
  void ForgetRefusedBgm() {
    m_refusedBgmPath.clear();
    m_refusedBgmReason.clear();
  }

  // [SECTION] time values
  // 60 / tempo / 0.05: one beat in twentieths of a second.
  double GetBeatLength() const;
  // A different rate marks the change and keeps the previous one; an equal
  // rate changes nothing. A rate that is no whole divisor of 120 ticks is
  // refused (false).
  bool SetFps(int fps);
  // The timeline's time base (ticks and frames), set for the project's rate
  // when a project is created or loaded.
  TimeBase& GetTimeBase() { return m_timeBase; }
  const TimeBase& GetTimeBase() const { return m_timeBase; }

  // [SECTION] plain accessors
  int GetHeaderValue(int i) const;
  void SetHeaderValue(int i, int v);
  int GetCharacterState(int i) const;
  void SetCharacterState(int i, int v);
  // kind 0 the character file, 1 the costume file; "" outside.
  std::string GetCharacterFile(int i, int kind) const;
  void SetCharacterFile(int i, int kind, const std::string& pathCp932);
  int GetBackColor() const { return m_backColor; }
  void SetBackColor(int color) { m_backColor = color; }
  int GetStageNo() const override { return m_stageNo; }
  void SetStageNo(int stage) { m_stageNo = stage; }
  int GetAppliedStage() const { return m_appliedStage; }
  void SetAppliedStage(int stage) { m_appliedStage = stage; }
  // The camera set of the stage a stage change replaced.
  int GetPrevStageCameraSet() const { return m_prevStageCameraSet; }
  void SetPrevStageCameraSet(int set) { m_prevStageCameraSet = set; }
  int GetWeather() const { return m_weather; }
  void SetWeather(int weather) { m_weather = weather; }
  int GetTimeOfDay() const { return m_timeOfDay; }
  void SetTimeOfDay(int time) { m_timeOfDay = time; }
  int GetBgmStartTime() const { return m_bgmStartTime; }
  void SetBgmStartTime(int ticks) { m_bgmStartTime = ticks; }
  int GetStartTime() const { return m_startTime; }
  void SetStartTime(int ticks) { m_startTime = ticks; }
  int GetLength() const override { return m_length; }
  void SetLength(int ticks) { m_length = ticks; }
  // i 0 or 1; 0 outside.
  int GetInterpolationLength(int i) const;
  void SetInterpolationLength(int i, int ticks);

  std::string GetProjectPath() const override { return m_projectPath; }
  void SetProjectPath(const std::string& pathCp932) override { m_projectPath = pathCp932; }
  std::string GetItemBoxPath() const { return m_itemBoxPath; }
  void SetItemBoxPath(const std::string& pathCp932) { m_itemBoxPath = pathCp932; }
  std::string GetBgmPath() const { return m_bgmPath; }
  void SetBgmPath(const std::string& pathCp932) { m_bgmPath = pathCp932; }
  std::string GetVoicePath() const { return m_voicePath; }
  void SetVoicePath(const std::string& pathCp932) { m_voicePath = pathCp932; }
  std::string GetLastBgmPath() const { return m_lastBgmPath; }
  // The project's own music: a music change no longer stands in for it.
  void SetLastBgmPath(const std::string& pathCp932) {
    m_lastBgmPath = pathCp932;
    m_eventBgm = false;
  }
  int GetBgmLengthSeconds() const { return m_bgmLengthSeconds; }
  void SetBgmLength(int seconds) override { m_bgmLengthSeconds = seconds; }

  int GetTempo() const { return m_tempo; }
  // Tempos outside kMinTempo..kMaxTempo are refused (false): every beat
  // computation divides by the tempo.
  bool SetTempo(int bpm);
  int GetBeatsPerBar() const { return m_beatsPerBar; }
  void SetBeatsPerBar(int beats) { m_beatsPerBar = beats; }
  int GetBarCount() const { return m_barCount; }
  void SetBarCount(int bars) { m_barCount = bars; }
  int GetVolume() const override { return m_volume.load(); }
  void SetVolume(int percent) { m_volume.store(percent); }
  int IsMuted() const { return m_mute.load(); }
  void SetMute(int mute) { m_mute.store(mute); }
  // 1 while a movie is written: playback and the scene at a position leave
  // the live music and the sound events alone. The playback thread reads it.
  int IsMovieOutputActive() const { return m_movieOutput.load(); }
  void SetMovieOutputActive(int active) { m_movieOutput.store(active); }
  int GetWaveScale() const { return m_waveScale; }
  void SetWaveScale(int scale) { m_waveScale = scale; }
  int GetFps() const override { return m_fps; }
  int GetPreviousFps() const { return m_previousFps; }
  int IsFpsChanged() const { return m_fpsChanged; }
  void SetFpsChanged(int changed) { m_fpsChanged = changed; }
  int GetScreenProjection() const { return m_screenProjection; }
  void SetScreenProjection(int flag) override { m_screenProjection = flag; }
  // 1 when a picture is projected and the project shows stage 0.
  int IsScreenProjectionShown() const { return m_screenProjection == 1 && m_stageNo == 0 ? 1 : 0; }
  int GetInitialPositionPreset() const { return m_initialPositionPreset; }
  void SetInitialPositionPreset(int preset) { m_initialPositionPreset = preset; }
  // Truncated to int; 0 outside (character 0..2, axis 0 x, 1 y, 2 z).
  int GetInitialPosition(int i, int axis) const;
  void SetInitialPosition(int i, int axis, float value);
  int GetInitialDirection(int i) const;
  const InitialPlacement& GetInitialPlacement() const { return m_initialPlacement; }
  void SetInitialDirection(int i, float degrees);

 private:
  // The eight registry options in their stored order.
  struct EditOption {
    const char* name;
    int32_t* field;
    int32_t defaultValue;
    bool flag;  // stored as a DWORD that reads as on only when it is 1
  };
  static constexpr size_t kEditOptionCount = 8;
  std::array<EditOption, kEditOptionCount> EditOptions();
  void FillItemBitmapTable();
  // The project as its file stores it, the timeline already as the block's
  // bytes; false when the file cannot store it. sourcePath: for a backup,
  // the project file it is made from.
  bool CaptureProject(ProjectPayload& p, const std::string& sourcePath = {});
  // The captured project's payload bytes.
  bool EncodeProject(std::vector<uint8_t>& out);
  const std::string* UnstorablePath() const;
  std::string UnstorablePathText(const std::string& pathCp932, const std::string& unstorable) const;
  void ApplyProjectImage(ProjectFileImage& image, const std::string& pathCp932);

  const char* m_keyPath;
  const ContentCatalog* m_catalog;
  TimelineModel* m_timeline = nullptr;
  TimelineBlock m_heldBlock = EmptyTimelineBlock();  // the rows while no model is attached
  ItemBoxBlock m_heldItemBox{std::vector<BlockRow>(1)};
  std::vector<std::string> m_loadWarnings;
  std::string m_backupSource;  // CP932
  int32_t m_nextTextSerial = 0;
  int32_t m_nextEventSerial = 0;
  uint8_t m_lipSyncOff = 1;
  ProjectPagesPort* m_pages;
  ProjectScenePort* m_scene;
  TimeBase m_timeBase;

  CategoryBitmapTable m_thumbnailTable;
  CategoryBitmapTable m_itemBitmapTable;
  std::array<int32_t, kProjectCharacters> m_characterInUse{};
  std::array<int32_t, kProjectCharacters> m_characterState{};
  std::array<std::array<std::string, 2>, kProjectCharacters> m_characterFile;
  int32_t m_backColor = 0;
  int32_t m_stageNo = 0;
  int32_t m_appliedStage = -1;
  int32_t m_prevStageCameraSet = 0;
  int32_t m_weather = 0;
  int32_t m_timeOfDay = 0;
  int32_t m_bgmStartTime = 0;
  int32_t m_startTime = 0;
  int32_t m_length = kNewProjectLength;
  std::array<int32_t, 2> m_interpolationLength = {0, 60};
  std::string m_projectPath;
  std::string m_itemBoxPath;
  std::string m_bgmPath;
  std::string m_voicePath;
  std::string m_lastBgmPath;
  std::string m_refusedBgmPath;  // CP932, as the project file names it
  std::string m_refusedBgmReason;
  bool m_eventBgm = false;  // m_bgmPath holds a music change's file
  int32_t m_bgmLengthSeconds = 0;
  int32_t m_tempo = kNewProjectTempo;
  int32_t m_beatsPerBar = kNewProjectBeatsPerBar;
  int32_t m_barCount = kNewProjectBarCount;
  std::atomic<int32_t> m_volume{100};
  std::atomic<int32_t> m_mute{0};
  std::atomic<int32_t> m_movieOutput{0};
  int32_t m_waveScale = 0;
  int32_t m_fps = kDefaultFps;
  int32_t m_previousFps = kDefaultFps;
  int32_t m_fpsChanged = 0;
  int32_t m_screenProjection = 0;
  int32_t m_initialPositionPreset = 0;
  InitialPlacement m_initialPlacement = kDefaultInitialPlacement;
  std::unique_ptr<uint8_t[]> m_idData;

  // The registry options, with their defaults.
  int32_t m_drawTempo = 0;
  int32_t m_stickTempo = 0;
  std::array<int32_t, 3> m_stickKind{};
  int32_t m_preview = 1;
  int32_t m_backup = 1;
  int32_t m_dataSave = 1;

  UserFaceBlocks m_userFaces;
  CEditHistory m_history;
  // The backups were refused for a path they cannot store, and the user told.
  bool m_backupRefusalShown = false;
  BackupWriter m_backups;  // last: its thread ends before anything else goes
};

}  // namespace korvel::timeline
