/*
 * Holds the calculations behind the stage page: scrolling and hit-testing its strip, splitting
 * colours, and working out what a stage change means for the timeline. PlanStageChange finds the
 * old and new camera sets without altering anything, and ApplyStageChangeToTimelines later uses
 * the pair to re-point the effect and camera items.
 */
#include "korvel/tabs/stage/stage_page_model.h"

#include <algorithm>

#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/commands/item_menu_port.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::tabs {

// The last cell adds its width and not a full pitch, so the strip ends flush with it. Three cells
// span two pitches plus one cell width; if the client area is wider, the maximum is 0.
int StageStripMaximum(int count, int clientWidth) {
  if (count <= 0) return 0;
  return std::max((count - 1) * kStageCellPitch + kStageCellWidth - clientWidth, 0);
}

int ClampStageStripOffset(int offset, int count, int clientWidth) {
  // std::clamp needs its upper bound to be no less than the lower one, which the maximum's floor
  // of 0 guarantees.
  return std::clamp(offset, 0, StageStripMaximum(count, clientWidth));
}

int StageCellAt(int count, int offset, int clientHeight, int x, int y) {
  if (y <= kStageCellMargin || y >= clientHeight - kStageCellMargin) return -1;
  const int strip = x + offset;
  // Division rounds towards zero, so without this check a point just left of the strip would count
  // as cell 0.
  if (strip < 0) return -1;
  const int cell = strip / kStageCellPitch;
  const int inside = strip % kStageCellPitch;
  if (cell >= count || inside == 0 || inside >= kStageCellWidth) return -1;
  return cell;
}

// Indexed by weather * 3 + time, the numbering StagePage uses, so the order must not change on its
// own.
const std::array<const char*, kStagePresetCount> kStagePresetTexts = {
    " 晴れ(昼)", " 晴れ(夕)", " 晴れ(夜)", " 雨(昼)", " 雨(夕)", " 雨(夜)", " 雪(昼)", " 雪(夕)",
    " 雪(夜)", " 紙ふぶき(昼)", " 紙ふぶき(夕)", " 紙ふぶき(夜)", " 桜の花びら(昼)", " 桜の花びら(夕)",
    " 桜の花びら(夜)"};

// The lowest byte comes first and the top byte is ignored: 0x00FF8040 gives 64, 128, 255.
Rgb SplitColorRef(uint32_t c) {
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

Rgb StageBackground(int stage, uint32_t shownColor) {
  return stage == kCustomStage ? SplitColorRef(shownColor) : Rgb{};
}

namespace {

// Takes the first of several rows with one number, whereas StageRowFor takes the last for the
// day's light values.
const StageRecord* FirstRow(const ContentCatalog& catalog, int number) {
  for (const StageRecord& s : catalog.stages)
    if (s.number == number) return &s;
  return nullptr;
}

}  // namespace

std::optional<StageChangePlan> PlanStageChange(const ContentCatalog& catalog, int currentStage, int cell) {
  if (cell < 0 || cell >= static_cast<int>(catalog.stages.size())) return std::nullopt;
  StageChangePlan plan;
  plan.newStage = catalog.stages[static_cast<std::size_t>(cell)].number;
  const StageRecord* old = FirstRow(catalog, currentStage);
  // A stage without a row stands in as its own set number. The custom stage then yields 999, which
  // ApplyStageChangeToTimelines turns into 0.
  plan.oldSet = old ? old->cameraSet : currentStage;
  const StageRecord* next = FirstRow(catalog, plan.newStage);
  plan.newSet = next ? next->cameraSet : plan.newStage;
  return plan;
}

namespace {

// A missing panel counts as 0 and null rows are skipped.
int CountPanelItems(timeline::TimelineModel& model, int panelIndex) {
  int count = 0;
  timeline::TimelinePanel* panel = model.GetTimelinePanel(panelIndex);
  if (!panel) return 0;
  for (int i = 0; i < panel->GetLineCount(); ++i)
    if (const timeline::CCusCtrlTimeline* row = panel->GetLine(i)) count += row->GetItemCount();
  return count;
}

// The rows find the content in their host's catalogue. The play tracks are
// built again after a stage change, so no track entry is marked here.
void RemapPanel(timeline::TimelineModel& model, int panelIndex, int oldSet, int newSet) {
  timeline::TimelinePanel* panel = model.GetTimelinePanel(panelIndex);
  if (!panel) return;
  timeline::ItemMenuPort tracksRebuiltLater;
  for (int i = 0; i < panel->GetLineCount(); ++i)
    if (timeline::CCusCtrlTimeline* row = panel->GetLine(i))
      timeline::RetargetStageItems(*row, oldSet, newSet, tracksRebuiltLater);
}

}  // namespace

int CountEffectAndCameraItems(timeline::TimelineModel& model) {
  return CountPanelItems(model, timeline::panel::kEffect) + CountPanelItems(model, timeline::panel::kCamera);
}

// Returns the camera items present after both panels were re-pointed; the caller resets the fixed
// camera when there are none.
int ApplyStageChangeToTimelines(timeline::TimelineModel& model, int oldSet, int newSet) {
  if (oldSet == kCustomStage) oldSet = 0;
  if (newSet == kCustomStage) newSet = 0;
  RemapPanel(model, timeline::panel::kEffect, oldSet, newSet);
  RemapPanel(model, timeline::panel::kCamera, oldSet, newSet);
  return CountPanelItems(model, timeline::panel::kCamera);
}

}  // namespace korvel::tabs
