/*
 * Connects lip-sync work to the runtime voice lists and the timeline rows. The voice lists change
 * under the frame lock. Lip items go into a row first; a later recording step gathers the change
 * lists of the rows it is given, then frees them, so insertion must come before recording.
 */
#include "korvel/timeline/controller/timeline_lip_sync_host.h"

#include <vector>

#include "korvel/media/voice_segments.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/scene_state.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/history_recorder.h"
#include "korvel/timeline/tracks/play_voice_track.h"
#include "korvel/timeline/tracks/voice_lip_items.h"
#include "platform/os/cp932.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {

namespace {
constexpr int kLipRow = 2;
constexpr int kCharacters = 3;
}  // namespace

// A key is panel * 10 + row: 12 gives panel 1, row 2, the lip row of character 1. Negative keys
// and panels past kEvent give null.
CCusCtrlTimeline* TimelineLipSyncHost::RowOfKey(int key) {
  TimelineModel* model = Data().GetTimelineModel();
  if (model == nullptr || key < 0 || key / 10 > panel::kEvent) return nullptr;
  return model->GetTimelineLine(key / 10, key % 10);
}

void TimelineLipSyncHost::RebuildVoiceLists() {
  VoiceSegmentTable* voice = GetVoiceSegmentTable();
  if (m_tables == nullptr || voice == nullptr) return;
  CCritSecLock lock(m_frameLock);
  for (int c = 0; c < kCharacters; ++c) BuildVoiceSegmentTrack(*m_tables, *voice, c);
}

void TimelineLipSyncHost::ClearVoiceLists() {
  if (m_tables == nullptr) return;
  CCritSecLock lock(m_frameLock);
  for (int c = 0; c < kCharacters; ++c) m_tables->List(kFirstVoiceList + c).clear();
}

void TimelineLipSyncHost::InsertVoiceSegmentsAsLipItems(VoiceSegmentTable* table, int character) {
  if (table == nullptr || character < 0 || character >= kCharacters) return;
  if (CCusCtrlTimeline* row = RowOfKey(character * 10 + kLipRow)) AddVoiceLipItems(*row, *table);
}

// Keys that find no row are skipped in all three vectors together, so keys and lists stay matched
// by index. The caption is handed over before the step is recorded.
void TimelineLipSyncHost::RecordRowsStep(std::string_view captionCp932, const int* rowKeys, int keyCount) {
  std::vector<int> keys;
  std::vector<ChangeList> lists;
  std::vector<CCusCtrlTimeline*> rows;
  for (int n = 0; rowKeys != nullptr && n < keyCount; ++n) {
    CCusCtrlTimeline* row = RowOfKey(rowKeys[n]);
    if (row == nullptr) continue;
    keys.push_back(rowKeys[n]);
    lists.push_back(row->GetChangeList());
    rows.push_back(row);
  }
  if (keys.empty()) return;
  if (m_recorder != nullptr) {
    if (m_pendingName) m_pendingName(os::Cp932ToUtf8(captionCp932));
    m_recorder->RecordTimelineHistory(keys, lists, op_code::kItemAdd, 1);
  }
  // Freed only after the recorder has had the lists, and also when there is no recorder.
  for (CCusCtrlTimeline* row : rows) row->FreeChangeList();
  if (m_rowsChanged) m_rowsChanged();
}

bool TimelineLipSyncHost::RunCaptureProgress(std::string_view captionCp932, uint8_t** points, int32_t* length) {
  if (m_captureDialog) return m_captureDialog(captionCp932, points, length);
  return RunWaveformCaptureToEnd(points, length);
}

// The korvel:: qualifier is needed: the bare name would find this method again and recurse without
// end.
void TimelineLipSyncHost::SetMorphBlendGain(double gain) { korvel::SetMorphBlendGain(gain); }

bool TimelineLipSyncHost::IsBgmOpen() const { return korvel::IsBgmOpen() != 0; }

void TimelineLipSyncHost::ReopenBgm() { Data().OpenBgmFile(); }

}  // namespace korvel::timeline
