/*
 * Carries out the stage page's actions on the project, the environment, the timeline and the
 * ports. The handlers for user choices change the state, record one undo step and then rebuild the
 * scene, while the loading and restoring paths reuse the same setters without recording.
 * ApplyStage reapplies the last preset, which overwrites the project's weather and time, so
 * callers that need the stored ones must read them first.
 */
#include "korvel/tabs/stage/stage_page.h"

#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/history_recorder.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::tabs {

namespace {

// Skips a port that is unset and drops any result, so ports whose answer matters are called
// directly instead.
template <typename F, typename... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

}  // namespace

int StagePage::ProjectStage() const { return m_project ? m_project->GetStageNo() : 0; }

bool StagePage::IsBackColorEnabled() const { return ProjectStage() == kCustomStage; }

// Returns false only when the user declines, before any item is touched. Without effect or camera
// items there is neither a question nor re-pointing.
bool StagePage::ConfirmStageChange(int oldSet, int newSet) {
  if (!m_model || !m_catalog || CountEffectAndCameraItems(*m_model) == 0) return true;
  if (m_ports.confirmStageChange && !m_ports.confirmStageChange()) return false;
  // The count is taken after the re-pointing, so it tells whether camera items are on the timeline
  // for the new stage.
  const int cameraItems = ApplyStageChangeToTimelines(*m_model, oldSet, newSet);
  if (cameraItems == 0) Call(m_ports.resetFixedCamera);
  Call(m_ports.repaintRows);
  return true;
}

void StagePage::OnApplyStage(int cell) {
  const bool ready = !m_ports.isStageReady || m_ports.isStageReady();
  // Stays empty when the stage is not ready, no catalogue is set or the cell is out of range. The
  // strips and the scene are still refreshed below.
  const std::optional<StageChangePlan> plan =
      ready && m_catalog ? PlanStageChange(*m_catalog, ProjectStage(), cell) : std::nullopt;
  if (plan) {
    if (m_project) m_project->SetPrevStageCameraSet(plan->oldSet);
    if (ConfirmStageChange(plan->oldSet, plan->newSet)) {
      ApplyStage(plan->newStage);
      RecordStep();
    }
  }
  Call(m_ports.resetContentStrips);
  Call(m_ports.rebuildScene);
}

void StagePage::ApplyStage(int stage) {
  Call(m_ports.clearTabPreview);
  // Has to precede ReapplyPreset, because the environment picks the light row by the project's
  // stage number.
  if (m_project) m_project->SetStageNo(stage);
  if (m_model) {
    // Items cut or copied on the old stage would paste content it lacks.
    if (timeline::TimelinePanel* p = m_model->GetTimelinePanel(timeline::panel::kCamera)) p->ClearClipboard();
    if (timeline::TimelinePanel* p = m_model->GetTimelinePanel(timeline::panel::kEffect)) p->ClearClipboard();
  }
  Call(m_ports.loadStage, stage);
  Call(m_ports.rebuildContentPages);
  Call(m_ports.rebuildStageTracks);
  ReapplyPreset();
  if (stage == kCustomStage && m_chosenColor == kDefaultStageColor) {
    m_shownColor = kDefaultStageColor;
    // The project keeps the colour shown, so that saving and undo give back
    // the blue and not black.
    if (m_project) m_project->SetBackColor(static_cast<int>(kDefaultStageColor));
  }
  ShowBackground();
}

void StagePage::ShowBackground() { Call(m_ports.setBackgroundColor, StageBackground(ProjectStage(), m_shownColor)); }

// With forceBlack the chosen colour and the project keep the given value, and only the shown
// colour becomes black. The colour is thus still there when the custom stage is used.
void StagePage::SetBackColor(uint32_t color, bool forceBlack) {
  m_chosenColor = m_shownColor = color;
  if (m_project) m_project->SetBackColor(static_cast<int>(color));
  if (forceBlack) m_shownColor = 0;
  Call(m_ports.setBackgroundColor, SplitColorRef(m_shownColor));
}

void StagePage::OnChangeBackColor(uint32_t color) {
  SetBackColor(color, false);
  RecordStep();
  Call(m_ports.rebuildScene);
}

// The time varies fastest: preset 7 is 7 % 3 = 1, evening, and 7 / 3 = 2, snow.
void StagePage::OnPresetChanged(int preset) {
  if (preset < 0 || preset >= kStagePresetCount) return;
  ApplyTimeAndWeather(preset % kTimesOfDay, preset / kTimesOfDay, true);
  RecordStep();
  Call(m_ports.rebuildScene);
}

void StagePage::ApplyTimeAndWeather(int time, int weather, bool updateCombo) {
  if (time < 0 || time >= kTimesOfDay || weather < 0 || weather >= kWeatherKinds) return;
  m_env.ApplyTimeAndWeather(time, weather);
  if (!updateCombo) return;
  // Weather 5 by day gives 15, which equals kStagePresetCount and is the first value without an
  // entry. A later ReapplyPreset then goes back to the last preset that had one.
  const int preset = weather * kTimesOfDay + time;
  // A weather only events give has no entry: the combo shows none and the
  // last preset stays.
  if (preset < kStagePresetCount) {
    m_lastPreset = preset;
    Call(m_ports.showPreset, preset);
  } else {
    Call(m_ports.showPreset, -1);
  }
}

// Leaves the shown colour and the project's colour alone; a later ApplyStage on the custom stage
// finds the default chosen and sets both.
void StagePage::ResetForNewProject() {
  ApplyTimeAndWeather(0, 0, true);
  m_chosenColor = kDefaultStageColor;
}

void StagePage::ShowProjectSettings() {
  if (!m_project) return;
  const int stage = m_project->GetStageNo();
  ApplyTimeAndWeather(m_project->GetTimeOfDay(), m_project->GetWeather(), true);
  SetBackColor(static_cast<uint32_t>(m_project->GetBackColor()), stage != kCustomStage);
}

void StagePage::ShowRestoredStage() {
  if (!m_project) return;
  // Time, weather and colour are copied before ApplyStage, which writes the last preset and
  // possibly the default colour into the project. Reading them afterwards would lose the restored
  // values.
  const int time = m_project->GetTimeOfDay();
  const int weather = m_project->GetWeather();
  const uint32_t color = static_cast<uint32_t>(m_project->GetBackColor());
  ApplyStage(m_project->GetStageNo());
  ApplyTimeAndWeather(time, weather, true);
  SetBackColor(color, m_project->GetStageNo() != kCustomStage);
  Call(m_ports.repaintRows);
  Call(m_ports.rebuildScene);
}

void StagePage::RecordStep() {
  if (m_history) m_history->RecordTimelineHistoryForLine(0, kOpStageChange, 1);
}

}  // namespace korvel::tabs
