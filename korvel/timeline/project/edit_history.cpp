#include "korvel/timeline/project/edit_history.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/project/history_list.h"

namespace korvel::timeline {

namespace {

constexpr int kFirstSettingCode = 15;
constexpr int kCaptionOnlyCode = 14;
constexpr int kRowDeleteCode = 5;
constexpr int kRowAddCode = 6;
// The setting codes put back here: BGM, voice, initial-position preset,
// initial positions, start and length, tempo, beats per bar.
constexpr int kFirstCharacterCode = 15;  // characters 1..3, then costumes 1..3
constexpr int kLastCostumeCode = 20;
constexpr int kBgmCode = 21;
constexpr int kVoiceCode = 22;
constexpr int kPresetCode = 23;
constexpr int kPlacementCode = 24;
constexpr int kStageCode = 25;
constexpr int kFrameRateCode = 26;
constexpr int kFrameCode = 27;
constexpr int kTempoCode = 28;
constexpr int kBeatCode = 29;

// The mirror slot of a panel index: 0..6 themselves, the item box 7, else -1.
int SlotOfPanel(int panelIndex) {
  if (panelIndex >= 0 && panelIndex <= panel::kEvent) return panelIndex;
  if (panelIndex == panel::kItemBox) return kItemBoxHistorySlot;
  return -1;
}

// The panel a key names: key / 10, the item box for every panel index above 9.
int PanelOfKey(int key) { return key / 10 > 9 ? panel::kItemBox : key / 10; }

// Only the first key counts for a row addition and the setting codes.
bool FirstKeyOnly(int code) { return code == kRowAddCode || code > kCaptionOnlyCode; }

std::vector<int> EntryPositions(TimelineModel& model, int key, const ChangeList& list) {
  std::vector<int> positions;
  TimelinePanel* p = model.GetTimelinePanel(PanelOfKey(key));
  const CCusCtrlTimeline* row = p ? p->LineAt(key % 10) : nullptr;
  for (const ChangeEntry& e : list) {
    if (e.IsMarker()) {
      positions.push_back(-1);
      continue;
    }
    const int inRow = row ? row->TimelineItemIndex(e.item) : -1;
    positions.push_back(inRow >= 0 ? inRow : e.item->m_ListIndex);
  }
  return positions;
}

// The panels a step touches, each once, in panel order: none for the other
// setting codes and the caption-only code.
std::vector<int> TouchedPanels(const std::vector<int>& keys, int code) {
  std::vector<int> panels;
  // A stage change re-points the effect and camera items to the new stage.
  if (code == kStageCode) return {panel::kEffect, panel::kCamera};
  // A frame-rate change snaps every item of the editing panels to the new
  // frames: undo gives back the rows from before the snap, and the mirror
  // takes the snapped rows for the steps that follow.
  if (code == kFrameRateCode) {
    for (int panelIndex = 0; panelIndex <= panel::kEvent; ++panelIndex) panels.push_back(panelIndex);
    return panels;
  }
  if (code >= kCaptionOnlyCode || code < 0 || code == kRowAddCode) return panels;
  for (int key : keys) {
    const int panelIndex = PanelOfKey(key);
    if (SlotOfPanel(panelIndex) >= 0 && std::find(panels.begin(), panels.end(), panelIndex) == panels.end())
      panels.push_back(panelIndex);
    if (FirstKeyOnly(code)) break;
  }
  std::sort(panels.begin(), panels.end());
  return panels;
}

// The words a stage step's caption takes for a weather and a time of day;
// empty for a value outside the tables.
const char* WeatherWord(int weather) {
  static constexpr const char* kWords[] = {"晴れ", "雨", "雪", "紙ふぶき", "桜の花びら", "葉っぱ", "紅葉"};
  return weather >= 0 && weather < static_cast<int>(std::size(kWords)) ? kWords[weather] : "";
}

const char* TimeOfDayWord(int timeOfDay) {
  static constexpr const char* kWords[] = {"昼", "夕", "夜"};
  return timeOfDay >= 0 && timeOfDay < static_cast<int>(std::size(kWords)) ? kWords[timeOfDay] : "";
}

constexpr int kCustomStage = 999;

}  // namespace

// [SECTION] captions

void StageStepCaption(const HistorySettings& before, const HistorySettings& after, std::string& operation,
                      std::string& content) {
  if (before.stageNo != after.stageNo) {
    operation = "ステージ変更";
    content += after.stageNo == kCustomStage ? std::string("カスタムステージ")
                                             : "ステージ" + std::to_string(after.stageNo + 1);
  } else if (before.backColor != after.backColor) {
    operation = "背景色変更";
    const uint32_t colour = static_cast<uint32_t>(after.backColor);
    content += "色：" + std::to_string(colour & 0xFF) + " " + std::to_string((colour >> 8) & 0xFF) + " " +
               std::to_string((colour >> 16) & 0xFF);
  } else {
    operation = "天候変更";
    content += std::string(WeatherWord(after.weather)) + TimeOfDayWord(after.timeOfDay);
  }
}

std::string HistoryContentCaption(const std::vector<int>& keys, const std::vector<ChangeList>& lists) {
  static constexpr const char* kPanelWords[] = {"Character1", "Character2", "Character3", "Effect", "Camera",
                                                "Text",       "Event",      "",           "",       "",
                                                "ItemBox"};
  static constexpr const char* kRowWords[] = {"Dance", "Face", "Lip"};
  if (keys.empty()) return {};
  const bool characterPanels = keys.front() / 10 < 3;
  auto word = [&](int key) {
    const int panelIndex = key / 10;
    std::string text = panelIndex >= 0 && panelIndex < static_cast<int>(std::size(kPanelWords))
                           ? kPanelWords[panelIndex]
                           : "";
    if (characterPanels) {
      const int row = key % 10;
      text += row >= 0 && row < 3 ? kRowWords[row] : "";
      text += std::to_string(panelIndex + 1);
    } else {
      text += std::to_string(key % 10 + 1);
    }
    return text;
  };
  if (lists.empty()) return word(keys.front());
  std::string caption;
  bool first = true;
  for (std::size_t i = 0; i < keys.size() && i < lists.size(); ++i) {
    const ChangeList& list = lists[i];
    if (list.empty() || (list.size() < 2 && list.front().IsMarker())) continue;
    if (!first) caption += ":";
    caption += word(keys[i]);
    first = false;
  }
  return caption;
}

// [SECTION] restoring panel rows

void RestorePanelRows(TimelineModel& model, int panelIndex, const std::vector<BlockRow>& rows) {
  TimelinePanel* p = model.GetTimelinePanel(panelIndex);
  if (p == nullptr || rows.empty()) return;
  p->ClearSelectionAll();
  const int wanted = static_cast<int>(rows.size());
  while (p->GetLineCount() > wanted && p->GetLineCount() > 1) {
    const int before = p->GetLineCount();
    p->RemoveLine(-1);
    if (p->GetLineCount() == before) break;
  }
  // Rows come back at the end: every row is refilled from its record below.
  while (p->GetLineCount() < wanted) {
    const int before = p->GetLineCount();
    p->InsertLine(-1);
    if (p->GetLineCount() == before) break;
  }
  for (int r = 0; r < p->GetLineCount() && r < wanted; ++r) {
    CCusCtrlTimeline* line = p->LineAt(r);
    if (line == nullptr) continue;
    const BlockRow& saved = rows[static_cast<std::size_t>(r)];
    line->ClearItems();
    line->SetFavorite(saved.favorite);
    line->SetDisabled(saved.disabled);
    std::vector<std::unique_ptr<DragItem>> items;
    for (const DragItem& item : saved.items) items.push_back(std::make_unique<DragItem>(item));
    line->AdoptItems(std::move(items));
  }
  // Camera items find their fade partners at the recorded row and position.
  if (panelIndex == panel::kCamera) {
    for (int r = 0; r < p->GetLineCount(); ++r) {
      const CCusCtrlTimeline* line = p->LineAt(r);
      for (int n = 0; line && n < line->GetItemCount(); ++n) {
        for (FadeLink& link : line->TimelineItemAt(n)->m_FadeLinks) {
          DragItem* partner = link.targetRow >= 0 ? p->GetItemAt(link.targetRow, link.targetIndex) : nullptr;
          link.pTarget = partner;
          if (partner == nullptr) link.targetRow = link.targetIndex = -1;
        }
      }
    }
  }
  p->ResetAllChangeLists();
  model.AllPanel().RebuildLineTable();
  model.FavoritePanel().RebuildLineTable();
  p->RelayoutCurrent();
}

// [SECTION] the history

HistorySettings CEditHistory::CaptureSettings() const {
  HistorySettings s;
  if (m_project == nullptr) return s;
  s.bgmPath = m_project->GetBgmPath();
  s.voicePath = m_project->GetVoicePath();
  s.preset = m_project->GetInitialPositionPreset();
  s.placement = m_project->GetInitialPlacement();
  s.startTime = m_project->GetStartTime();
  s.length = m_project->GetLength();
  s.tempo = m_project->GetTempo();
  s.beatsPerBar = m_project->GetBeatsPerBar();
  s.frameRate = m_project->GetFps();
  s.stageNo = m_project->GetStageNo();
  s.backColor = m_project->GetBackColor();
  s.weather = m_project->GetWeather();
  s.timeOfDay = m_project->GetTimeOfDay();
  for (int c = 0; c < kProjectCharacters; ++c) {
    s.characterInUse[static_cast<std::size_t>(c)] = m_project->GetHeaderValue(c);
    for (int kind = 0; kind < 2; ++kind)
      s.characterFiles[static_cast<std::size_t>(c)][static_cast<std::size_t>(kind)] =
          m_project->GetCharacterFile(c, kind);
  }
  return s;
}

// The setting of the code goes back into the project state and the mirror.
void CEditHistory::RestoreSettings(int code, const HistorySettings& s) {
  if (m_project == nullptr) return;
  HistorySettings& mirror = m_mirror->settings;
  if (code >= kFirstCharacterCode && code <= kLastCostumeCode) {
    // A slot's load or discard: its use and both of its files.
    const std::size_t c = static_cast<std::size_t>((code - kFirstCharacterCode) % kProjectCharacters);
    m_project->SetHeaderValue(static_cast<int>(c), s.characterInUse[c]);
    for (int kind = 0; kind < 2; ++kind)
      m_project->SetCharacterFile(static_cast<int>(c), kind, s.characterFiles[c][static_cast<std::size_t>(kind)]);
    mirror.characterInUse[c] = s.characterInUse[c];
    mirror.characterFiles[c] = s.characterFiles[c];
    return;
  }
  switch (code) {
    case kBgmCode:
      m_project->SetBgmPath(s.bgmPath);
      mirror.bgmPath = s.bgmPath;
      break;
    case kVoiceCode:
      m_project->SetVoicePath(s.voicePath);
      mirror.voicePath = s.voicePath;
      break;
    case kPresetCode:
      // A preset moves all three characters: their placement comes back with it.
      m_project->SetInitialPositionPreset(s.preset);
      mirror.preset = s.preset;
      [[fallthrough]];
    case kPlacementCode:
      for (int c = 0; c < kProjectCharacters; ++c) {
        for (int axis = 0; axis < 3; ++axis) m_project->SetInitialPosition(c, axis, s.placement.positions[c][axis]);
        m_project->SetInitialDirection(c, s.placement.directions[c]);
      }
      mirror.placement = s.placement;
      break;
    case kFrameRateCode:
      // The rows come back from the step itself, as they stood at that rate:
      // the timeline's next layout only follows the rate, it snaps nothing
      // and records no new step.
      if (m_project->SetFps(s.frameRate)) {
        m_project->GetTimeBase().SetFps(s.frameRate);
        m_project->SetFpsChanged(0);
        mirror.frameRate = s.frameRate;
      }
      break;
    case kFrameCode:
      m_project->SetStartTime(s.startTime);
      m_project->SetLength(s.length);
      mirror.startTime = s.startTime;
      mirror.length = s.length;
      break;
    case kTempoCode:
      if (m_project->SetTempo(s.tempo)) mirror.tempo = s.tempo;
      break;
    case kStageCode:
      m_project->SetStageNo(s.stageNo);
      m_project->SetBackColor(s.backColor);
      m_project->SetWeather(s.weather);
      m_project->SetTimeOfDay(s.timeOfDay);
      mirror.stageNo = s.stageNo;
      mirror.backColor = s.backColor;
      mirror.weather = s.weather;
      mirror.timeOfDay = s.timeOfDay;
      break;
    case kBeatCode:
      m_project->SetBeatsPerBar(s.beatsPerBar);
      mirror.beatsPerBar = s.beatsPerBar;
      break;
    default: break;
  }
}

void CEditHistory::MakeMirror() {
  m_mirror.emplace();
  // Every setting comes from the project as it stands, so that the first
  // undo of a setting step gives back the loaded value.
  m_mirror->settings = CaptureSettings();
  if (m_model == nullptr) return;
  for (int panelIndex = 0; panelIndex <= panel::kEvent; ++panelIndex)
    m_mirror->panels[static_cast<std::size_t>(panelIndex)] = CollectPanelRows(*m_model, panelIndex);
  m_mirror->panels[kItemBoxHistorySlot] = CollectPanelRows(*m_model, panel::kItemBox);
}

void CEditHistory::PushHistory(const std::vector<int>& keys, const std::vector<ChangeList>& lists, int code) {
  if (m_model == nullptr || keys.empty()) return;
  if (!m_mirror) MakeMirror();
  EditSnapshot after;
  after.code = code;
  after.operation = HistoryOperationWord(code);
  after.content = HistoryContentCaption(keys, lists);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    after.keys.push_back(keys[i]);
    if (FirstKeyOnly(code)) break;
    after.positions.push_back(i < lists.size() ? EntryPositions(*m_model, keys[i], lists[i]) : std::vector<int>{});
    // A row delete's list leads with the row it took away.
    if (code == kRowDeleteCode) after.positions.back().insert(after.positions.back().begin(), keys[i] % 10);
  }
  EditSnapshot before = after;
  for (int panelIndex : TouchedPanels(keys, code)) {
    std::vector<BlockRow>& mirrored = m_mirror->panels[static_cast<std::size_t>(SlotOfPanel(panelIndex))];
    before.panels.push_back({panelIndex, mirrored});
    after.panels.push_back({panelIndex, CollectPanelRows(*m_model, panelIndex)});
    mirrored = after.panels.back().rows;
  }
  if (code >= kFirstSettingCode) {
    after.settings = CaptureSettings();
    before.settings = m_mirror->settings;
    m_mirror->settings = after.settings;
    if (code == kStageCode) StageStepCaption(before.settings, after.settings, after.operation, after.content);
    before.operation = after.operation;
    before.content = after.content;
  }
  // A row addition is recorded before the panel shows its new row, which
  // comes empty at the end; the mirror counts it already.
  if (code == kRowAddCode) {
    const int slot = SlotOfPanel(PanelOfKey(keys.front()));
    if (slot >= 0 && m_mirror->panels[static_cast<std::size_t>(slot)].size() < static_cast<std::size_t>(kMaxBlockRows))
      m_mirror->panels[static_cast<std::size_t>(slot)].emplace_back();
  }
  if (m_list && m_list->HistoryWindowExists()) m_list->AddHistoryEntryAt(after.operation, after.content, m_index + 1);
  if (GetRecordCount() > m_index) {
    m_undo.resize(static_cast<std::size_t>(m_index));
    m_redo.resize(static_cast<std::size_t>(m_index));
    SelectListRow(m_index + 1);
    // The saved state was on the branch just cut off: no step leads back to it.
    if (m_savedIndex > m_index) m_savedIndex = kSavedStateLost;
  }
  m_undo.push_back(std::move(before));
  m_redo.push_back(std::move(after));
  ++m_index;
  if (GetRecordCount() > kMaxHistoryRecords) DropOldestRecord();
}

void CEditHistory::DropOldestRecord() {
  m_undo.pop_front();
  m_redo.pop_front();
  --m_index;
  // A save at the dropped step's start can no longer be reached.
  if (m_savedIndex != kSavedStateLost) m_savedIndex = m_savedIndex == 0 ? kSavedStateLost : m_savedIndex - 1;
  if (m_list && m_list->HistoryWindowExists()) m_list->RemoveHistoryRow(1);
}

int CEditHistory::GetUnsavedCount() const {
  if (m_savedIndex == kSavedStateLost) return m_index + 1;
  return m_index > m_savedIndex ? m_index - m_savedIndex : m_savedIndex - m_index;
}

void CEditHistory::Clear() {
  m_undo.clear();
  m_redo.clear();
  m_mirror.reset();
  m_index = 0;
  m_savedIndex = 0;
  if (m_list && m_list->HistoryWindowExists()) m_list->TruncateHistory(0);
}

void CEditHistory::ResetToCurrent() {
  Clear();
  MakeMirror();
  if (m_list && m_list->HistoryWindowExists()) m_list->AddHistoryEntryAt(HistoryListModel::kFirstOperation, "", 0);
}

bool CEditHistory::Undo(int redraw) {
  (void)redraw;  // the rows redraw themselves as they change
  if (m_restoring || m_index < 1 || m_index > GetRecordCount()) return false;
  --m_index;
  Restore(m_undo[static_cast<std::size_t>(m_index)], true);
  SelectListRow(m_index);
  return true;
}

bool CEditHistory::Redo(int redraw) {
  (void)redraw;
  if (m_restoring || m_index < 0 || m_index >= GetRecordCount()) return false;
  Restore(m_redo[static_cast<std::size_t>(m_index)], false);
  ++m_index;
  SelectListRow(m_index);
  return true;
}

void CEditHistory::Restore(const EditSnapshot& record, bool undo) {
  if (m_model == nullptr) return;
  m_restoring = true;
  if (!m_mirror) MakeMirror();
  // A row addition: undo takes the panel's last row away, redo adds one at the end.
  if (record.code == kRowAddCode && !record.keys.empty()) {
    const int panelIndex = PanelOfKey(record.keys.front());
    if (TimelinePanel* p = m_model->GetTimelinePanel(panelIndex); p && SlotOfPanel(panelIndex) >= 0) {
      if (undo) {
        if (p->GetLineCount() > 1) p->RemoveLine(-1);
      } else {
        p->AddLines(1);
      }
      m_model->AllPanel().RebuildLineTable();
      m_model->FavoritePanel().RebuildLineTable();
      m_mirror->panels[static_cast<std::size_t>(SlotOfPanel(panelIndex))] = CollectPanelRows(*m_model, panelIndex);
    }
  }
  if (record.code >= kFirstSettingCode) RestoreSettings(record.code, record.settings);
  for (const SnapshotPanelBlock& block : record.panels) {
    RestorePanelRows(*m_model, block.panelIndex, block.rows);
    m_mirror->panels[static_cast<std::size_t>(SlotOfPanel(block.panelIndex))] =
        CollectPanelRows(*m_model, block.panelIndex);
  }
  // The pages and the scene show the setting once its rows are back too.
  if (record.code >= kFirstSettingCode && m_settingRestored)
    m_settingRestored(record.code, record.keys.empty() ? -1 : record.keys.front());
  m_restoring = false;
}

void CEditHistory::SelectListRow(int row) {
  if (m_list && m_list->HistoryWindowExists()) m_list->SelectHistoryRow(row);
}

}  // namespace korvel::timeline
