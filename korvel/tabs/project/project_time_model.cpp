/*
 * Keeps the page's time and tempo fields as texts and carries edits from them into the project.
 * Typing is checked against the last valid text and stores at most the value that field stands
 * for. RecalcTimeFields later derives the dependent fields and compares them with the last applied
 * texts to decide whether length, bars, beats and tempo are written; leaving the tempo field goes
 * through ApplyBpm instead. Loading runs from project to fields and ends by marking all texts
 * applied. Frame and tick conversions depend on m_fps, so the rate is set before any frame field
 * is filled.
 */
#include "korvel/tabs/project/project_time_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "korvel/tabs/shared/number_text.h"

namespace korvel::tabs {
namespace {

using korvel::timeline::kTicksPerSecond;

constexpr int kSecondsPerMinute = 60;
constexpr int kMaxBars = 65535;
constexpr int kMaxBpm = 999;
constexpr int kMaxBeatsPerBar = 128;

// The page's defaults without a timeline window.
constexpr int kDefaultBpm = 120;
constexpr int kDefaultBeats = 1;
// The defaults describe one span: 600 bars of one beat at tempo 120 last 300 seconds, which is
// 9000 frames at 30 a second and 36000 ticks at 120 a second.
constexpr int kDefaultBars = 600;
constexpr int kDefaultFrames = 9000;
constexpr int kDefaultEndTicks = 36000;

// At 120 ticks a second these rates give 5, 4 and 2 ticks per frame, so the integer division in
// TicksPerFrame loses nothing.
bool IsListedFps(int fps) { return fps == 24 || fps == 30 || fps == 60; }

}  // namespace

NumberEditCheck ValidateNumberEdit(const std::string& text, const std::string& lastValid, int minimum, int maximum) {
  const CheckedNumber checked = CheckNumberText(ToHalfWidth(text), lastValid, minimum, maximum);
  return {checked.text, checked.value, checked.restored ? -1 : 0};
}

int CaretAfterCheck(int caret, const NumberEditCheck& check) { return std::max(0, caret + check.caretShift); }

int BarsForSpan(int bpm, double startSeconds, double endSeconds, int beatsPerBar) {
  if (bpm <= 0 || beatsPerBar <= 0) return 0;
  // From 0 to 5 seconds at tempo 120 with 4 beats per bar this is 10 / 4 = 2.5, returned as 2; a
  // span of 1 second gives 0.5 and returns 1.
  const double bars = (bpm * (endSeconds / 60.0) - bpm * (startSeconds / 60.0)) / beatsPerBar;
  if (bars > 0.0 && bars < 1.0) return 1;
  return static_cast<int>(std::trunc(bars));
}

ProjectTimeModel::ProjectTimeModel(ProjectTimePorts ports) : m_ports(std::move(ports)) {
  // The last applied texts are not filled here, so until a reset or load marks them, a
  // recalculation finds every field changed.
  m_texts.fill("0");
  m_lastValid.fill("0");
}

int ProjectTimeModel::Value(TimeField f) const { return std::atoi(m_texts[Index(f)].c_str()); }

// Leaves the last applied text alone, so a recalculation can still tell that the field differs
// from what was applied.
void ProjectTimeModel::Set(TimeField f, int value) {
  m_texts[Index(f)] = std::to_string(value);
  m_lastValid[Index(f)] = m_texts[Index(f)];
}

int ProjectTimeModel::Maximum(TimeField field) const {
  switch (field) {
    case TimeField::kStartMinutes:
    case TimeField::kStartSeconds:
    case TimeField::kEndMinutes:
    // 59 minutes and 59 seconds make 3599 seconds, exactly kMaxProjectSeconds.
    case TimeField::kEndSeconds: return 59;
    case TimeField::kBpm: return kMaxBpm;
    case TimeField::kBars: return kMaxBars;
    case TimeField::kBeatsPerBar: return kMaxBeatsPerBar;
    case TimeField::kFrameCount:
    // The limit follows the rate shown: 107970 frames at 30 a second, 215940 at 60.
    case TimeField::kBgmStartFrame: return kMaxProjectTicks / TicksPerFrame();
  }
  return 0;
}

void ProjectTimeModel::RefreshIfPlaying() {
  if (PlayingUnpaused()) m_ports.windows->RefreshCurrentPositionKeepFocus();
}

void ProjectTimeModel::RefreshKeepFocus() {
  if (m_ports.windows) m_ports.windows->RefreshCurrentPositionKeepFocus();
}

void ProjectTimeModel::MarkAllApplied() {
  m_lastValid = m_texts;
  m_lastApplied = m_texts;
}

void ProjectTimeModel::StoreBgmStart() {
  if (m_ports.project) m_ports.project->SetBgmStartTime(Value(TimeField::kBgmStartFrame) * TicksPerFrame());
}

// [SECTION] typing and leaving a field

NumberEditCheck ProjectTimeModel::OnTextChanged(TimeField field, const std::string& text) {
  RefreshIfPlaying();
  const NumberEditCheck check = ValidateNumberEdit(text, m_lastValid[Index(field)], 0, Maximum(field));
  m_texts[Index(field)] = check.text;
  // Only the valid copy moves on here; the applied copy must stay old, or leaving the field would
  // find nothing to recalculate.
  m_lastValid[Index(field)] = check.text;
  korvel::timeline::CEditData* project = m_ports.project;
  const int start = Value(TimeField::kStartMinutes) * kSecondsPerMinute + Value(TimeField::kStartSeconds);
  const int end = Value(TimeField::kEndMinutes) * kSecondsPerMinute + Value(TimeField::kEndSeconds);
  switch (field) {
    case TimeField::kStartMinutes:
    case TimeField::kStartSeconds:
      // The length is not adjusted while the start is typed; the recalculation on leaving settles
      // both.
      if (project) project->SetStartTime(start * kTicksPerSecond);
      break;
    case TimeField::kEndMinutes:
    case TimeField::kEndSeconds:
      // While the end is typed it may lie before the start for a moment; the
      // project never takes a negative length (leaving the field fixes both).
      if (project && end >= start) project->SetLength((end - start) * kTicksPerSecond);
      break;
    case TimeField::kFrameCount:
      if (project) project->SetLength(Value(TimeField::kFrameCount) * TicksPerFrame());
      break;
    case TimeField::kBeatsPerBar:
      if (m_ports.setMultiBeat) m_ports.setMultiBeat(Value(TimeField::kBeatsPerBar) > 1);
      break;
    case TimeField::kBgmStartFrame:
      StoreBgmStart();
      // Unlike the refresh at the top, this one also runs when playback is stopped, after the new
      // music start has been stored.
      RefreshKeepFocus();
      break;
    case TimeField::kBpm:
    case TimeField::kBars: break;
  }
  return check;
}

void ProjectTimeModel::OnFocusLost(TimeField field) {
  // Beats per bar and the music start are handled before the playback test below, so they take
  // effect even while the preview plays.
  if (field == TimeField::kBeatsPerBar) {
    if (Value(TimeField::kBeatsPerBar) <= 0) Set(TimeField::kBeatsPerBar, 1);
    RecalcTimeFields(RecalcReason::kTime);
    return;
  }
  if (field == TimeField::kBgmStartFrame) {
    RefreshIfPlaying();
    const NumberEditCheck check =
        ValidateNumberEdit(Text(field), m_lastValid[Index(field)], 0, Maximum(field));
    Set(field, check.value);
    StoreBgmStart();
    // The music start is stored first because the segments are rebuilt from it.
    if (m_ports.project && !m_ports.project->GetVoicePath().empty()) Call(m_ports.rebuildVoiceSegments);
    RefreshKeepFocus();
    return;
  }
  // Leaving a field while playback runs changes nothing until it stops.
  if (PlayingUnpaused()) return;
  if (field == TimeField::kBpm) {
    ApplyBpm();
    return;
  }
  OnEnter(field);
}

void ProjectTimeModel::OnEnter(TimeField field) {
  switch (field) {
    case TimeField::kBars: RecalcTimeFields(RecalcReason::kBars); break;
    case TimeField::kFrameCount: RecalcTimeFields(RecalcReason::kFrameCount); break;
    case TimeField::kBpm:
      // Tempo is the one case here that tests playback; the other recalculations run regardless.
      if (!PlayingUnpaused()) ApplyBpm();
      break;
    case TimeField::kBgmStartFrame: break;
    default: RecalcTimeFields(RecalcReason::kTime); break;
  }
}

void ProjectTimeModel::OnFrameRateSelected(int fps) {
  if (!IsListedFps(fps)) return;
  RefreshIfPlaying();
  ApplyFrameRate(fps);
}

// [SECTION] recalculation

void ProjectTimeModel::RecalcTimeFields(RecalcReason reason) {
  // Tempo and beats are raised to at least 1 before they serve as divisors below.
  if (Value(TimeField::kBpm) <= 0) Set(TimeField::kBpm, 1);
  if (Value(TimeField::kBeatsPerBar) <= 0) Set(TimeField::kBeatsPerBar, 1);
  const int bpm = Value(TimeField::kBpm);
  const int beats = Value(TimeField::kBeatsPerBar);
  // Read now because the frame field is overwritten with whole seconds further down.
  const int frames = Value(TimeField::kFrameCount);
  int start = Value(TimeField::kStartMinutes) * kSecondsPerMinute + Value(TimeField::kStartSeconds);
  int end = reason == RecalcReason::kFrameCount
                ? start + frames / m_fps
                : Value(TimeField::kEndMinutes) * kSecondsPerMinute + Value(TimeField::kEndSeconds);
  // An unchanged bar count must not move the end: 5 seconds at tempo 120 with 4 beats show as 2
  // bars, and going back from 2 bars would cut the span to 4 seconds.
  if (reason == RecalcReason::kBars && Text(TimeField::kBars) != m_lastApplied[Index(TimeField::kBars)]) {
    // Three bars of 4 beats at tempo 120 put the end 0.5 * 3 * 4 = 6 seconds after the start.
    end = static_cast<int>(std::trunc(start + 60.0 / bpm * Value(TimeField::kBars) * beats));
  }
  end = std::min(end, kMaxProjectSeconds);
  // A start beyond the end is pulled back to it, so the span is never negative: start 10 and end 5
  // both become 5.
  if (end < start) start = end;

  Set(TimeField::kStartMinutes, start / kSecondsPerMinute);
  Set(TimeField::kStartSeconds, start % kSecondsPerMinute);
  Set(TimeField::kEndMinutes, end / kSecondsPerMinute);
  Set(TimeField::kEndSeconds, end % kSecondsPerMinute);
  Set(TimeField::kBars, BarsForSpan(bpm, start, end, beats));
  Set(TimeField::kFrameCount, (end - start) * m_fps);
  // The start is written on every pass; the other values reach the project only when a field
  // differs from its applied text.
  if (m_ports.project) m_ports.project->SetStartTime(start * kTicksPerSecond);

  bool changed = false;
  for (TimeField f : {TimeField::kEndMinutes, TimeField::kEndSeconds, TimeField::kStartMinutes,
                      TimeField::kStartSeconds, TimeField::kBpm, TimeField::kBars, TimeField::kBeatsPerBar,
                      TimeField::kFrameCount})
    changed = changed || Text(f) != m_lastApplied[Index(f)];
  if (changed) ApplyTempoToProject(false);

  // Frames typed keep their exact count; the whole seconds above only place
  // the end.
  if (reason == RecalcReason::kFrameCount) {
    // This has to follow ApplyTempoToProject, which writes whole seconds. At 30 frames a second,
    // 100 typed frames place the end 3 seconds on and store 360 ticks; here the field returns to
    // 100 and the length becomes 400 ticks.
    Set(TimeField::kFrameCount, frames);
    m_lastApplied[Index(TimeField::kFrameCount)] = Text(TimeField::kFrameCount);
    if (m_ports.project) m_ports.project->SetLength(frames * TicksPerFrame());
  }
}

void ProjectTimeModel::ApplyTempoToProject(bool keepLength) {
  for (TimeField f : {TimeField::kBpm, TimeField::kBars, TimeField::kBeatsPerBar, TimeField::kStartMinutes,
                      TimeField::kEndMinutes, TimeField::kStartSeconds, TimeField::kEndSeconds,
                      TimeField::kFrameCount})
    m_lastApplied[Index(f)] = Text(f);
  const int beats = Value(TimeField::kBeatsPerBar);
  // The texts already count as applied at this point, even when there is no project to write to.
  if (beats == 0 || !m_ports.project) return;
  korvel::timeline::CEditData& project = *m_ports.project;
  // Rewriting the length from minutes and seconds drops fractions of a second: 400 ticks show as 3
  // seconds and would come back as 360. A caller that only shows the project therefore passes
  // true.
  if (!keepLength) {
    const int start = Value(TimeField::kStartMinutes) * kSecondsPerMinute + Value(TimeField::kStartSeconds);
    const int end = Value(TimeField::kEndMinutes) * kSecondsPerMinute + Value(TimeField::kEndSeconds);
    project.SetLength(std::max(0, end - start) * kTicksPerSecond);
  }
  project.SetBeatsPerBar(beats);
  project.SetBarCount(Value(TimeField::kBars));
  project.SetTempo(Value(TimeField::kBpm));
  if (TimelineExists()) {
    Call(m_ports.requestLayout);
    Call(m_ports.repaintPreview);
  }
}

// A new tempo keeps start, end and length and changes only the bars: one minute with 4 beats per
// bar holds 30 bars at tempo 120 and 22 at 90.
void ProjectTimeModel::ApplyBpm() {
  if (Value(TimeField::kBpm) <= 0) Set(TimeField::kBpm, 1);
  const int bpm = Value(TimeField::kBpm);
  const int start = Value(TimeField::kStartMinutes) * kSecondsPerMinute + Value(TimeField::kStartSeconds);
  const int end = Value(TimeField::kEndMinutes) * kSecondsPerMinute + Value(TimeField::kEndSeconds);
  // The same bars as a recalculation gives, beats per bar included.
  Set(TimeField::kBars, BarsForSpan(bpm, start, end, std::max(1, Value(TimeField::kBeatsPerBar))));
  // Only these two fields are marked applied, so pending edits in the others are still noticed by
  // the next recalculation.
  m_lastApplied[Index(TimeField::kBpm)] = Text(TimeField::kBpm);
  m_lastApplied[Index(TimeField::kBars)] = Text(TimeField::kBars);
  if (m_ports.project) {
    m_ports.project->SetTempo(bpm);
    m_ports.project->SetBarCount(Value(TimeField::kBars));
  }
  Call(m_ports.redrawTempoStrip);
  RefreshKeepFocus();
}

void ProjectTimeModel::ApplyFrameRate(int newFps) {
  if (!IsListedFps(newFps)) return;
  const int oldFps = m_previousFps;
  // From 24 to 60 the factor is 2.5, so 101 frames become 252 after truncation.
  const double factor = static_cast<double>(newFps) / oldFps;
  Set(TimeField::kFrameCount, static_cast<int>(std::trunc(Value(TimeField::kFrameCount) * factor)));
  Set(TimeField::kBgmStartFrame, static_cast<int>(std::trunc(factor * Value(TimeField::kBgmStartFrame))));
  // The frame count still stands for the project's length, now in other frames.
  m_lastApplied[Index(TimeField::kFrameCount)] = Text(TimeField::kFrameCount);
  m_fps = newFps;
  // Each path that sets m_fps sets this too; a stale value would give the next conversion the
  // wrong factor.
  m_previousFps = newFps;
  if (m_ports.project) {
    m_ports.project->SetFps(newFps);
    m_ports.project->GetTimeBase().SetFps(newFps);
  }
  Call(m_ports.requestLayout);
  if (m_ports.frameRateChanged) m_ports.frameRateChanged(newFps);
}

// [SECTION] reset and setters

void ProjectTimeModel::ResetFromProject() {
  korvel::timeline::CEditData* project = m_ports.project;
  if (project && TimelineExists()) {
    // The rate is settled first because the ticks per frame, and with them both frame fields, are
    // derived from it.
    m_fps = IsListedFps(project->GetFps()) ? project->GetFps() : korvel::timeline::kDefaultFps;
    const int tpf = TicksPerFrame();
    const int frames = project->GetLength() / tpf;
    Set(TimeField::kBpm, project->GetTempo());
    Set(TimeField::kBeatsPerBar, project->GetBeatsPerBar());
    // The length is already the span from the start; bars count whole bars.
    Set(TimeField::kBars,
        BarsForSpan(project->GetTempo(), 0.0, static_cast<double>(frames) / m_fps, project->GetBeatsPerBar()));
    Set(TimeField::kFrameCount, frames);
    Set(TimeField::kBgmStartFrame, project->GetBgmStartTime() / tpf);
    SetStartTime(project->GetStartTime());
    SetEndTime(project->GetStartTime() + project->GetLength());
  } else {
    // Without a project or timeline window only the fields take the defaults; nothing is written
    // to the project.
    m_fps = korvel::timeline::kDefaultFps;
    Set(TimeField::kBpm, kDefaultBpm);
    Set(TimeField::kBeatsPerBar, kDefaultBeats);
    Set(TimeField::kBars, kDefaultBars);
    Set(TimeField::kFrameCount, kDefaultFrames);
    Set(TimeField::kBgmStartFrame, 0);
    SetStartTime(0);
    SetEndTime(kDefaultEndTicks);
  }
  m_previousFps = m_fps;
  MarkAllApplied();
}

void ProjectTimeModel::ShowProject() {
  korvel::timeline::CEditData* project = m_ports.project;
  if (!project) return;
  // Comes first since the frame count and music start below are converted at this rate; an
  // unlisted rate leaves the previous one in place.
  SetFrameRate(project->GetFps());
  SetBpmText(project->GetTempo());
  SetBarCountText(project->GetBarCount());
  SetFrameCountText(project->GetLength() / TicksPerFrame());
  SetStartTime(project->GetStartTime());
  SetEndTime(project->GetStartTime() + project->GetLength());
  ShowBgmStartFrame();
  // SetBeat writes tempo, bars and beats back to the project, so those fields must already show
  // the project's values; called earlier, it would store the old texts. Passing true preserves a
  // length that is not whole seconds.
  SetBeat(project->GetBeatsPerBar(), true);
  MarkAllApplied();
}

void ProjectTimeModel::FollowRestoredFrameRate() {
  // The fields are read again rather than converted by a factor, and m_fps then holds the restored
  // rate that the callback receives.
  ShowProject();
  Call(m_ports.requestLayout);
  if (m_ports.frameRateChanged) m_ports.frameRateChanged(m_fps);
}

// This and the next three setters change the shown and last valid texts only, neither the project
// nor the applied copy.
void ProjectTimeModel::SetBpmText(int bpm) {
  RefreshIfPlaying();
  Set(TimeField::kBpm, bpm);
}

void ProjectTimeModel::SetBarCountText(int bars) {
  RefreshIfPlaying();
  Set(TimeField::kBars, bars);
}

void ProjectTimeModel::SetFrameCountText(int frames) {
  RefreshIfPlaying();
  Set(TimeField::kFrameCount, frames);
}

void ProjectTimeModel::SetBeatText(int beats) {
  RefreshIfPlaying();
  Set(TimeField::kBeatsPerBar, beats);
}

void ProjectTimeModel::SetBeat(int beats, bool keepLength) {
  RefreshIfPlaying();
  Set(TimeField::kBeatsPerBar, beats);
  // Unlike SetBeatText, this applies the tempo fields to the project at once, so they have to be
  // current when it is called.
  ApplyTempoToProject(keepLength);
  if (m_ports.setMultiBeat) m_ports.setMultiBeat(beats > 1);
}

void ProjectTimeModel::SetFrameRate(int fps) {
  RefreshIfPlaying();
  if (!IsListedFps(fps)) return;
  m_fps = fps;
  m_previousFps = fps;
}

void ProjectTimeModel::ShowTime(TimeField minutes, TimeField seconds, int ticks) {
  // Part seconds are dropped and the clamp keeps the minutes within 59: 36000 ticks are 300
  // seconds, shown as 5 and 0.
  const int whole = std::clamp(ticks / kTicksPerSecond, 0, kMaxProjectSeconds);
  Set(minutes, whole / kSecondsPerMinute);
  Set(seconds, whole % kSecondsPerMinute);
}

void ProjectTimeModel::SetStartTime(int ticks) { ShowTime(TimeField::kStartMinutes, TimeField::kStartSeconds, ticks); }

void ProjectTimeModel::SetEndTime(int ticks) { ShowTime(TimeField::kEndMinutes, TimeField::kEndSeconds, ticks); }

void ProjectTimeModel::ShowBgmStartFrame() {
  if (!m_ports.project) return;
  // At 30 frames a second a frame is 4 ticks, so a music start of 360 ticks shows as frame 90.
  Set(TimeField::kBgmStartFrame,
      static_cast<int>(std::trunc(m_ports.project->GetBgmStartTime() / (double(kTicksPerSecond) / m_fps))));
}

}  // namespace korvel::tabs
