#pragma once
// The project page's time and tempo block without widgets: start and end as
// minutes and seconds, tempo, bars, beats per bar, frame count, frame rate and
// the frame at which the music starts. The fields depend on one another; each
// handler here recomputes the others explicitly and writes the project state
// once, instead of relying on the change notifications that writing a field
// would raise. Texts are UTF-8 digits.
//
// Two copies stand behind each field: the last valid text (what a rejected
// entry falls back to, refreshed by every check) and the last applied text
// (what the project holds, refreshed when the fields are applied). Keeping
// them apart is what lets a typed bar count move the end when the field is
// left: with one copy the check would already have made them equal.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "korvel/shell/editor_access.h"
#include "korvel/timeline/project/edit_data.h"

namespace korvel::tabs {

// The page's numeric check: an empty or non-numeric text gives back the last
// valid one (the caret then moves one place left), a number is clamped to
// minimum..maximum and written with "%d". The result is also the new last
// valid text.
struct NumberEditCheck {
  std::string text;
  int value = 0;
  int caretShift = 0;  // -1 when the last valid text came back
};
NumberEditCheck ValidateNumberEdit(const std::string& text, const std::string& lastValid, int minimum, int maximum);
// The caret after a check: shifted, never before the first character.
int CaretAfterCheck(int caret, const NumberEditCheck& check);

// Whole bars of a span of seconds at the tempo: beats / beats per bar,
// truncated, except that a span of less than one bar (but more than none)
// counts as one. 0 for a tempo or beats per bar of 0 or less.
int BarsForSpan(int bpm, double startSeconds, double endSeconds, int beatsPerBar);

enum class TimeField {
  kStartMinutes = 0,
  kStartSeconds,
  kEndMinutes,
  kEndSeconds,
  kBpm,
  kBars,
  kFrameCount,
  kBeatsPerBar,
  kBgmStartFrame,
};
inline constexpr int kTimeFieldCount = 9;

// The reasons of a recalculation: a time or beats change, a bars change, a
// frame-count change.
enum class RecalcReason { kTime = 0, kBars = 1, kFrameCount = 2 };

// The largest project span in ticks: 3599 seconds.
inline constexpr int kMaxProjectTicks = 431880;
inline constexpr int kMaxProjectSeconds = 3599;

struct ProjectTimePorts {
  korvel::timeline::CEditData* project = nullptr;
  // Playback state, the timeline window's presence and the scene refresh
  // (null: no playback, no timeline window).
  korvel::shell::EditorWindowsAccess* windows = nullptr;
  // The other windows' parts (any may be empty):
  // The timeline window lays itself out again for the project's span; a
  // changed frame rate becomes its history step there. Posted by the program.
  std::function<void()> requestLayout;
  // The preview window repaints.
  std::function<void()> repaintPreview;
  // The toolbar's multi-beat flag (beats per bar above 1).
  std::function<void(bool)> setMultiBeat;
  // The tempo strip redraws at the scroll slider's position.
  std::function<void()> redrawTempoStrip;
  // The voice's mouth segments are made again from the new music start.
  std::function<void()> rebuildVoiceSegments;
  // After the frame rate changed: the thumbnail, the event page's one-second
  // label, the dance bar's lengths and the timeline's tabs follow the rate.
  std::function<void(int fps)> frameRateChanged;
};

class ProjectTimeModel {
 public:
  explicit ProjectTimeModel(ProjectTimePorts ports);

  const std::string& Text(TimeField field) const { return m_texts[Index(field)]; }
  // The frame rate shown (24, 30 or 60).
  int FrameRate() const { return m_fps; }
  // The largest value a field takes at the frame rate shown.
  int Maximum(TimeField field) const;

  // A text typed into a field: checked, and the project value that the field
  // stands for stored (start, length, music start; the others wait for the
  // field to be left). The check's result, with the text the field must show
  // when it differs from what was typed.
  NumberEditCheck OnTextChanged(TimeField field, const std::string& text);
  // The field loses the focus: nothing while playback runs (except for beats
  // per bar and the music start); otherwise the field's recalculation.
  void OnFocusLost(TimeField field);
  // Enter in the field: the same recalculation without the playback test; the
  // tempo field applies the tempo with it; the music start does nothing.
  void OnEnter(TimeField field);
  // A frame rate picked in the list (24, 30 or 60; others are ignored).
  void OnFrameRateSelected(int fps);

  void RecalcTimeFields(RecalcReason reason);
  // The fields into the project; keepLength leaves the project length alone.
  void ApplyTempoToProject(bool keepLength);
  // The tempo field into the project, with the bars it gives.
  void ApplyBpm();
  // A new frame rate: only the frame fields shown are converted, every tick
  // value of the project stays; the project and the timeline take the rate.
  void ApplyFrameRate(int newFps);

  // A new project (or the page's creation): the fields from the project
  // state when the timeline window exists, else the defaults.
  void ResetFromProject();
  // A loaded project: every field from the project state, as applied.
  void ShowProject();

  // The setters the project loader, undo and redo use.
  void SetBpmText(int bpm);
  void SetBarCountText(int bars);
  void SetFrameCountText(int frames);
  void SetBeatText(int beats);
  void SetBeat(int beats, bool keepLength);
  void SetFrameRate(int fps);
  void SetStartTime(int ticks);
  void SetEndTime(int ticks);
  void ShowBgmStartFrame();
  // The timeline window lays itself out again for the project's span.
  void RequestLayout() { Call(m_ports.requestLayout); }
  // After the history put a frame rate back: the fields show the project, the
  // timeline lays itself out again and the other windows follow the rate.
  void FollowRestoredFrameRate();

 private:
  static std::size_t Index(TimeField f) { return static_cast<std::size_t>(f); }
  int Value(TimeField f) const;
  void Set(TimeField f, int value);
  void ShowTime(TimeField minutes, TimeField seconds, int ticks);
  int TicksPerFrame() const { return korvel::timeline::kTicksPerSecond / m_fps; }
  bool TimelineExists() const { return m_ports.windows && m_ports.windows->TimelineViewExists(); }
  bool PlayingUnpaused() const { return m_ports.windows && m_ports.windows->IsPreviewPlaying(); }
  void RefreshIfPlaying();
  void RefreshKeepFocus();
  void StoreBgmStart();
  // The texts of all fields become the last valid and the last applied ones.
  void MarkAllApplied();
  void Call(const std::function<void()>& f) {
    if (f) f();
  }

  ProjectTimePorts m_ports;
  std::array<std::string, kTimeFieldCount> m_texts;
  std::array<std::string, kTimeFieldCount> m_lastValid;
  // The music start has no applied copy; its slot stays unused.
  std::array<std::string, kTimeFieldCount> m_lastApplied;
  int m_fps = korvel::timeline::kDefaultFps;
  int m_previousFps = korvel::timeline::kDefaultFps;
};

}  // namespace korvel::tabs
