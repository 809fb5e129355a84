/*
 * Keeps the current position, the zoom and the scroll offsets, and pushes each change out to the
 * panels, the strips, the sliders and the window. Position moves run through SetCurrentPosition,
 * which stores the value before anything that reads it is refreshed. A zoom choice runs through
 * OnZoomSelected and ApplyZoom and ends in ScrollTo. The horizontal slider model holds the scroll
 * position that UpdateTimelineGui reads back, so a change of view has to reach the slider or later
 * refreshes return to the old place.
 */
#include "korvel/timeline/controller/timeline_controller.h"

#include <algorithm>
#include <cstdio>

#include "engine/util/path_names.h"
#include "engine/util/trace.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"

namespace korvel::timeline {

namespace {

// The panels whose rows hold items of their own (the overviews list theirs).
constexpr int kEditingPanels = panel::kEvent + 1;
constexpr int kWheelStep = 16;
constexpr int kDragOriginShift = 16;

}  // namespace

TimelineController::TimelineController(CEditData& edit, TimelineViewPort& view, TimelineStripsPort& strips,
                                       TimelineHistoryRecorder* history)
    : m_edit(edit), m_view(view), m_strips(strips), m_history(history) {}

// [SECTION] current position

void TimelineController::SetCurrentPositionValue(int ticks) {
  // Unlike SetCurrentPosition there is no clamp to the project end, so the stored value may lie
  // beyond it.
  if (ticks >= 0) m_currentPosition = ticks;
}

void TimelineController::SetCurrentPosition(int position) {
  if (position < 0) return;
  const int limit = m_edit.GetStartTime() + m_edit.GetLength();
  position = std::min(position, limit);
  // The old flag is put back rather than set to true, so a move made while updates are already off
  // leaves them off.
  const bool updateWas = m_updateEnabled;
  m_updateEnabled = false;
  // Must precede the calls below: the caption and the strips' position mark are derived from this
  // member.
  m_currentPosition = position;
  ShowPositionCaption();
  m_view.PoseSceneAtCurrentPosition();
  UpdateTimelineGui();
  m_view.UpdatePreviewSeekBar();
  m_updateEnabled = updateWas;
}

int TimelineController::RefreshCurrentPosition() {
  SetCurrentPosition(m_currentPosition);
  return 0;
}

void TimelineController::RefreshCurrentPositionKeepFocus() {
  m_view.SaveFocus();
  SetCurrentPosition(m_currentPosition);
  m_view.RestoreFocus();
}

std::string TimelineController::PositionCaption() const {
  const std::string path = m_edit.GetProjectPath();
  const std::string name = path.empty() ? std::string(korvel::shell::kMainWindowTextUtf8)
                                        : os::Cp932ToUtf8(GetFileNameFromPath(path));
  // At least 1, so the division below cannot be by zero. The division rounds down: if a frame took
  // 4 ticks, position 11 would show frame 2.
  const int ticksPerFrame = std::max(m_edit.GetTimeBase().TicksPerFrame(), 1);
  return name + "　　　　　　現在位置のフレーム数:[" + std::to_string(m_currentPosition / ticksPerFrame) + "]";
}

// [SECTION] tabs and rows

TimelinePanel* TimelineController::CurrentPanel() const {
  if (m_model == nullptr || m_currentTab < 0) return nullptr;
  return m_model->GetTimelinePanel(m_currentTab);
}

void TimelineController::SetAllLinesDisabled(bool disabled) {
  TimelinePanel* panel = CurrentPanel();
  if (panel == nullptr) return;
  for (int i = 0; i < panel->GetLineCount(); ++i) {
    if (CCusCtrlTimeline* row = panel->GetLine(i)) row->SetDisabled(disabled);
  }
  m_tracksDirty = 1;
  m_view.BuildPlayTracks();
  UpdateTimelineGui();
}

// [SECTION] toolbar

void TimelineController::SetZoomIndex(int index) {
  if (index >= 0 && index < kZoomCount) m_zoomIndex = index;
}

void TimelineController::OnZoomSelected(int index) {
  // An index out of range leaves the old zoom in place. The steps below read m_zoomIndex, not
  // index, so they then apply the current zoom again.
  SetZoomIndex(index);
  m_view.SetRefreshPeriod(RefreshPeriodOf(m_zoomIndex));
  m_strips.SetZoomBitmap(IsFrameZoom(m_zoomIndex));
  ApplyZoom();
  m_view.RedrawWindow();
}

void TimelineController::ApplyZoom() {
  const double s = Scale();
  // Returning before the flag is cleared keeps a pending frame-rate change for the next call.
  if (s <= 0) return;
  const bool fpsChanged = m_edit.IsFpsChanged() != 0;
  // Read once and cleared here, so one frame-rate change snaps the rows a single time and later
  // zooms leave them alone.
  m_edit.SetFpsChanged(0);
  // Turns ticks into tenths of a frame. At 30 fps k is 2.5, so an end at 1200 ticks becomes 3000,
  // which is frame 300.
  const double k = m_edit.GetTimeBase().Fps() * 10 / 120.0;
  const int end = static_cast<int>((m_edit.GetStartTime() + m_edit.GetLength()) * k);
  const int startMark = static_cast<int>(m_edit.GetStartTime() * k);

  m_hSlider.SetScale(s);
  m_hSlider.SetRange(end);
  m_strips.SetScale(s);
  m_strips.SetEndMark(end);
  m_strips.SetLengthMark(startMark);
  if (m_model != nullptr) {
    m_model->SetScale(s);
    m_model->SetEndMark(end);
  }
  // A plain zoom leaves every item where it is; only a frame-rate change
  // moves items onto the new frames, inside its own undo step.
  const bool moved = fpsChanged && SnapRowsForFrameRate();

  // The slider's thumb still holds the unscaled position, so the left edge
  // keeps its time; from there the position mark goes to the middle.
  const int pos = ScrollCentringMark(Ruler(), m_hSlider.GetScrollPos(), m_currentPosition);
  ScrollTo(pos);
  m_view.ShowCurrentPanel();
  // moved can be true only together with fpsChanged, so a plain zoom does not rebuild the tracks
  // here.
  if (moved || fpsChanged) m_view.BuildPlayTracks();
}

bool TimelineController::SnapRowsForFrameRate() {
  if (m_model == nullptr) return false;
  bool moved = false;
  std::vector<int> keys;
  std::vector<ChangeList> lists;
  for (int index = 0; index < kEditingPanels; ++index) {
    TimelinePanel* panel = m_model->GetTimelinePanel(index);
    panel->SnapLinesToFrames();
    // The call stands left of the || so that it still runs for the remaining panels once moved is
    // true.
    moved = panel->NormalizeAllLines() || moved;
    for (int i = 0; i < panel->GetLineCount(); ++i) {
      CCusCtrlTimeline* row = panel->LineAt(i);
      if (row == nullptr) continue;
      ChangeList list;
      for (int n = 0; n < row->GetItemCount(); ++n) list.push_back({row->TimelineItemAt(n), false});
      // Key and list are pushed together and null rows add neither, so keys[i] belongs to
      // lists[i]. A row without items still adds an empty list.
      keys.push_back(row->GetHistoryKey());
      lists.push_back(std::move(list));
    }
  }
  // The step is recorded with the live preview on, as every recorded edit
  // rebuilds the scene; the option gets its value back afterwards.
  const int previewWas = m_edit.IsPreviewEnabled();
  m_edit.SetPreviewOption(1);
  // Recorded even when no item moved. With a null history the rows are still snapped, but no step
  // exists to undo it.
  if (m_history != nullptr) m_history->RecordTimelineHistory(keys, lists, kFrameRateChangeOpCode, 1);
  m_edit.SetPreviewOption(previewWas);
  return moved;
}

// Only stores values: the zoom takes effect at the next ApplyZoom, and the play speed stays as it
// was.
void TimelineController::ResetToolbar() {
  m_interpolationKind = 0;
  m_interpolationAxis = 0;
  m_zoomIndex = kInitialZoomIndex;
}

void TimelineController::SetPlaySpeedIndex(int index) {
  if (index >= 0 && index < static_cast<int>(kPlaySpeedTexts.size())) m_playSpeedIndex = index;
}

// 0x000A0005 gives length 5 to entry 0 and length 10 to entry 1.
void TimelineController::SetInterpolationLengths(uint32_t packed) {
  m_edit.SetInterpolationLength(0, static_cast<int>(packed & 0xFFFF));
  m_edit.SetInterpolationLength(1, static_cast<int>(packed >> 16));
}

// [SECTION] scrolling

RulerView TimelineController::Ruler() const {
  const TimeBase& time = m_edit.GetTimeBase();
  return {time.TicksPerFrame(), time.TicksPerFrameReal(), Scale(), m_view.RulerViewWidth()};
}

void TimelineController::ScrollTo(int pos) {
  if (TimelinePanel* panel = CurrentPanel()) panel->Relayout(pos, -1);
  // The thumb is in scaled units and the other calls take the unscaled scroll position: at scale
  // 3, pos 200 puts the thumb at 600.
  m_hSlider.SetSliderPos(static_cast<int>(pos * Scale()));
  m_hSlider.SetScrollPos(pos);
  m_strips.SetScrollPos(pos);
}

// The counterpart of ScrollTo for an unchanged scroll position: it reads the position from the
// slider and does not move the thumb.
void TimelineController::UpdateTimelineGui() {
  const int pos = ScrollPos();
  if (TimelinePanel* panel = CurrentPanel()) panel->Relayout(pos, -1);
  m_strips.SetScrollPos(pos);
  m_strips.RefreshPositionMark();
  m_hSlider.SetScrollPos(pos);
}

void TimelineController::KeepPositionVisible() {
  const int pos = ScrollPos();
  const int target = ScrollKeepingMarkVisible(Ruler(), pos, m_currentPosition);
  if (target == pos) return;
  ScrollTo(target);
}

void TimelineController::OnHScrollSlider(int code) {
  // Posing the scene at the current position pauses a running playback, so the view is scrolled
  // with the preview at rest.
  if (m_view.IsPlaying()) RefreshCurrentPosition();
  if (m_hSlider.TrackMax() < 0) return;
  const int x = m_hSlider.GetUnscaledPos();
  const int b = SliderStep(code, x, 0, m_hSlider.Range(), m_hSlider.Page());
  const double s = Scale();
  if (s <= 0) return;
  // Back from thumb units to a scroll position, the reverse of ScrollTo: 600 at scale 3 gives 200.
  const int scroll = static_cast<int>(b / s);
  if (TimelinePanel* panel = CurrentPanel()) panel->Relayout(scroll, -1);
  m_strips.SetScrollPos(scroll);
}

void TimelineController::OnVScrollSlider(int code) {
  const int value = SliderStep(code, m_vSlider.Pos(), 0, std::max(m_vSlider.Maximum(), 0), m_vSlider.Page());
  // The host moves by a difference, not to a place: from offset 40 to value 100 it moves 60.
  // m_panelScrollY must therefore match what the host has already moved.
  m_view.ScrollHost(value - m_panelScrollY);
  m_panelScrollY = value;
}

void TimelineController::OnStepScroll(bool forward, int step) {
  const int a = m_hSlider.GetUnscaledPos();
  const int before = m_hSlider.TrackPos();
  const int b = forward ? a + step : (a < 0 ? 0 : a - step);
  m_hSlider.SetSliderPos(b);
  // Setting the thumb alone moves no rows; this call carries its new place to the panel and the
  // strips.
  OnHScrollSlider(forward ? scroll_code::kLineForward : scroll_code::kLineBack);
  const int after = m_hSlider.TrackPos();
  // The shift follows the thumb's real movement, so at an end of the track, where before equals
  // after, the drag origin stays put.
  if (after < before) m_dragOriginX += kDragOriginShift;
  if (after > before) m_dragOriginX -= kDragOriginShift;
}

void TimelineController::UpdateLineScrollRange() {
  m_vSlider.UpdateRange();
  const int maximum = m_vSlider.Maximum();
  // The range has to be recomputed first, as its maximum is the new end. The scroll code below
  // then starts from this thumb position and moves the host.
  m_vSlider.SetPos(maximum);
  EngineTrace("MaxNum[%d]\n", maximum);
  OnVScrollSlider(scroll_code::kLineForward);
}

void TimelineController::ResetPanelScrollY() {
  if (m_panelScrollY != 0) m_view.ScrollHost(-m_panelScrollY);
  m_panelScrollY = 0;
}

void TimelineController::OnMouseWheel(int delta) {
  // The integer division comes first, so a delta under one notch of 120 counts as nothing. A delta
  // of 240 takes 32 off the position and -120 adds 16.
  m_wheelPos = std::max(0, m_wheelPos + delta / -120 * kWheelStep);
}

}  // namespace korvel::timeline
