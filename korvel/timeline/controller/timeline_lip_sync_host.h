#pragma once
// The dance editor's lip-sync host: the project's settings from the project
// state, the voice lists in the runtime track tables, the sequence file's
// segments made into lip items of the characters' lip rows and recorded as
// one undo step, the scene's mouth gain and the shared player's music. The
// windows' parts (the progress dialog, the pending caption, the rows'
// refresh, the page's discard button) are handlers the program sets; unset,
// a capture runs to its end without a dialog and the rest does nothing.
#include <functional>
#include <string>

#include "korvel/timeline/project/project_hosts.h"

class CCritSec;

namespace korvel::timeline {

class CCusCtrlTimeline;
struct PlayTrackTables;
class TimelineHistoryRecorder;

class TimelineLipSyncHost final : public EditDataLipSyncSettings {
 public:
  using CaptureDialog = std::function<bool(std::string_view captionCp932, uint8_t** points, int32_t* length)>;

  explicit TimelineLipSyncHost(CEditData& data) : EditDataLipSyncSettings(data) {}

  // The tables whose voice lists are rebuilt, and the lock that the playback
  // step holds while it walks them (not owned; null: none).
  void SetTrackTables(PlayTrackTables* tables, CCritSec* frameLock) {
    m_tables = tables;
    m_frameLock = frameLock;
  }
  // Where the rows' step is recorded (not owned; null: nothing is recorded).
  void SetRecorder(TimelineHistoryRecorder* recorder) { m_recorder = recorder; }
  void SetCaptureDialog(CaptureDialog dialog) { m_captureDialog = std::move(dialog); }
  // The history list's caption of the next step (UTF-8).
  void SetPendingNameHandler(std::function<void(const std::string&)> handler) { m_pendingName = std::move(handler); }
  void SetRowsChangedHandler(std::function<void()> handler) { m_rowsChanged = std::move(handler); }

  // Nothing to do here: the project page's labels enable 口パク破棄 exactly
  // while the project has a voice path, and they are shown again once the
  // failed voice's path is cleared.
  void DisableDiscardVoiceButton() override {}
  // Each character's voice list from the voice segment table.
  void RebuildVoiceLists() override;
  void ClearVoiceLists() override;
  // The uncovered segments of the table become lip items of the character's
  // lip row, collected in its change list for the step RecordRowsStep records.
  void InsertVoiceSegmentsAsLipItems(VoiceSegmentTable* table, int character) override;
  // One item-add step over the rows of the keys from their change lists,
  // under the caption; the change lists are freed and the rows refreshed.
  void RecordRowsStep(std::string_view captionCp932, const int* rowKeys, int keyCount) override;
  bool RunCaptureProgress(std::string_view captionCp932, uint8_t** points, int32_t* length) override;
  void SetMorphBlendGain(double gain) override;
  bool IsBgmOpen() const override;
  // The music opens in the player again; its waveform is not read again.
  void ReopenBgm() override;

 private:
  CCusCtrlTimeline* RowOfKey(int key);

  PlayTrackTables* m_tables = nullptr;
  CCritSec* m_frameLock = nullptr;
  TimelineHistoryRecorder* m_recorder = nullptr;
  CaptureDialog m_captureDialog;
  std::function<void(const std::string&)> m_pendingName;
  std::function<void()> m_rowsChanged;
};

}  // namespace korvel::timeline
