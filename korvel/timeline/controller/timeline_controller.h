#pragma once
// TimelineController: what the timeline window does, without the window. It
// keeps the current position (the one position every part of the editor
// asks for) and the one operation that moves it, the window's update and
// stop flags, the tab shown, the toolbar's values (zoom, play speed,
// interpolation defaults) and the horizontal and vertical scrolling that
// keeps the panels, the strips and the sliders in step. The window's widgets
// and the program answer through two ports; the controller lives on the
// user-interface thread with them, and the playback thread reaches it only
// through calls queued to that thread.
//
// [SECTION] current position
// [SECTION] window flags
// [SECTION] tabs and rows
// [SECTION] toolbar
// [SECTION] scrolling
#include <functional>
#include <string>
#include <utility>

#include "korvel/timeline/panels/scroll_sliders.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/panels/timeline_zoom.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {

// The history step of a frame-rate change ("FPS変更").
inline constexpr int kFrameRateChangeOpCode = 26;

// The strips above the panels as the controller drives them: the ruler, the
// tempo and waveform strips, and the horizontal slider's picture. Every
// operation does nothing by default, so the controller runs without them.
class TimelineStripsPort {
 public:
  virtual ~TimelineStripsPort() = default;
  virtual void SetScale(double scale) { (void)scale; }
  // The project end in tenths of a frame (the waveform strip takes it too).
  virtual void SetEndMark(int end) { (void)end; }
  // The project start in tenths of a frame (ruler and tempo strip).
  virtual void SetLengthMark(int start) { (void)start; }
  // Every strip and the slider's picture scroll to the position.
  virtual void SetScrollPos(int scroll) { (void)scroll; }
  // The ruler's header picture: the frame picture for the finer zoom steps.
  virtual void SetZoomBitmap(bool frames) { (void)frames; }
  // The ruler's position mark follows the current position.
  virtual void RefreshPositionMark() {}
};

// What the controller asks of its window and of the program around it.
class TimelineViewPort {
 public:
  virtual ~TimelineViewPort() = default;
  // The main window's caption (UTF-8).
  virtual void SetMainCaption(const std::string& textUtf8) { (void)textUtf8; }
  // Pauses a running playback and rebuilds the scene at the current position.
  virtual void PoseSceneAtCurrentPosition() {}
  // The preview's seek bar follows the current position.
  virtual void UpdatePreviewSeekBar() {}
  // The widget with the keyboard focus is remembered and given it back.
  virtual void SaveFocus() {}
  virtual void RestoreFocus() {}
  // The playback thread refreshes the windows once every this many turns.
  virtual void SetRefreshPeriod(int turns) { (void)turns; }
  virtual void BuildPlayTracks() {}
  // True while the preview plays (a paused preview answers false).
  virtual bool IsPlaying() const { return false; }
  // The preview ends a live-preview switch that playback made for its run.
  virtual void RestoreLivePreview() {}
  // Only the current tab's panel is shown.
  virtual void ShowCurrentPanel() {}
  // The panels inside the host move up by dy pixels (down for a negative dy).
  virtual void ScrollHost(int dy) { (void)dy; }
  // The window is redrawn at once.
  virtual void RedrawWindow() {}
  // The width of the ruler's drawing area (right of its 162-pixel header).
  virtual int RulerViewWidth() const { return 0; }
};

class TimelineController {
 public:
  // The project state and the ports must outlive the controller; a null
  // history records nothing.
  TimelineController(CEditData& edit, TimelineViewPort& view, TimelineStripsPort& strips,
                     TimelineHistoryRecorder* history = nullptr);
  TimelineController(const TimelineController&) = delete;
  TimelineController& operator=(const TimelineController&) = delete;

  // The panels the controller scrolls and zooms (not owned; null for none).
  void AttachModel(TimelineModel* model) { m_model = model; }
  TimelineModel* Model() const { return m_model; }
  CEditData& EditData() const { return m_edit; }

  // [SECTION] current position
  int GetCurrentPosition() const { return m_currentPosition; }
  // Stores the position when it is not negative; nothing else (no scene, no
  // caption). The playback thread's position messages end here.
  void SetCurrentPositionValue(int ticks);
  // Moves the current position: a negative one is ignored; one beyond the
  // project end (start + length) is clamped to it. With the update flag off
  // meanwhile, the main caption shows the position in frames, the scene is
  // rebuilt there, the strips and the current panel follow it and so does the
  // preview's seek bar.
  void SetCurrentPosition(int position);
  // Rebuilds the scene at the unchanged position; answers 0.
  int RefreshCurrentPosition();
  // The same, giving the keyboard focus back to where it was.
  void RefreshCurrentPositionKeepFocus();
  // "<file name><ext>　　　　　　現在位置のフレーム数:[<frame>]", the default
  // title for a project without a file.
  std::string PositionCaption() const;
  // Puts PositionCaption into the main window's title.
  void ShowPositionCaption() { m_view.SetMainCaption(PositionCaption()); }

  // [SECTION] window flags
  // While off, the application's idle loop neither updates nor renders the
  // preview. Off while the window is built and while a position change runs.
  bool IsUpdateEnabled() const { return m_updateEnabled; }
  void SetUpdateEnabled(bool on) { m_updateEnabled = on; }
  // When set, the next preview frame stops playback and clears it.
  void SetStopRequest(bool on) { m_stopRequest = on; }
  bool IsStopRequested() const { return m_stopRequest; }
  // True while the preview plays (a paused preview answers false).
  bool IsPreviewPlaying() const { return m_view.IsPlaying(); }
  // What a press on a row or a strip does before it edits or moves the
  // position: playback's temporary switch of live preview ends.
  void RestoreLivePreview() { m_view.RestoreLivePreview(); }
  void SetTracksDirty(int dirty) { m_tracksDirty = dirty; }
  int TracksDirty() const { return m_tracksDirty; }

  // [SECTION] tabs and rows
  // The tab the window shows (0..8), -1 before the first selection.
  int CurrentTab() const { return m_currentTab; }
  void SetCurrentTab(int tab) { m_currentTab = tab; }
  // The tab of the last completed selection change.
  int PreviousTab() const { return m_previousTab; }
  void SetPreviousTab(int tab) { m_previousTab = tab; }
  // The current tab's panel; null without a tab or a model.
  TimelinePanel* CurrentPanel() const;
  // Every row of the current panel disabled (or enabled), the tracks rebuilt
  // and the panel refreshed; no history step.
  void DisableAllLines() { SetAllLinesDisabled(true); }
  void EnableAllLines() { SetAllLinesDisabled(false); }

  // [SECTION] toolbar
  int GetZoomIndex() const { return m_zoomIndex; }
  // The display value of the zoom (10..6000); the panels' scale is value / 10.
  int GetZoomValue() const { return ZoomValueOf(m_zoomIndex); }
  double Scale() const { return GetZoomValue() / 10; }
  // Selects a zoom entry (outside 0..9 nothing) without applying it.
  void SetZoomIndex(int index);
  // The zoom combo chose an entry: the refresh period and the ruler's
  // picture follow, then the zoom is applied.
  void OnZoomSelected(int index);
  // Re-scales every panel and strip to the zoom and keeps the position mark
  // in the middle of the ruler. Items change only when the frame rate
  // changed: then every editing row is snapped to whole frames and normalised
  // inside one recorded step, so that undo puts them back.
  void ApplyZoom();
  // A new project: interpolation kind and axis 0, zoom index 5.
  void ResetToolbar();
  int GetPlaySpeedIndex() const { return m_playSpeedIndex; }
  void SetPlaySpeedIndex(int index);
  int GetInterpolationKind() const { return m_interpolationKind; }
  int GetInterpolationAxis() const { return m_interpolationAxis; }
  void SetInterpolationKind(int kind) { m_interpolationKind = kind; }
  void SetInterpolationAxis(int axis) { m_interpolationAxis = axis; }
  // The dance page's two default interpolation lengths (low and high 16 bits).
  void SetInterpolationLengths(uint32_t packed);
  void SetMultiFlag(int flag) { m_multiFlag = flag; }
  void StoreAuxValue(int value) { m_auxValue = value; }
  int AuxValue() const { return m_auxValue; }
  // Positions are passed as plain ticks.
  int GetPositionMode() const { return 0; }
  // What a press on a row or a strip does before it poses the scene: while
  // the event page previews a placement ("プレビューで確認"), the three
  // characters go back to the project's initial placement. The side panel
  // installs it; without it a press restores nothing.
  void SetEventPreviewRestore(std::function<void()> restore) { m_eventPreviewRestore = std::move(restore); }
  void RestoreCharactersForEventPreview() const {
    if (m_eventPreviewRestore) m_eventPreviewRestore();
  }

  // [SECTION] scrolling
  HScrollSliderModel& HSlider() { return m_hSlider; }
  const HScrollSliderModel& HSlider() const { return m_hSlider; }
  VScrollSliderModel& VSlider() { return m_vSlider; }
  // The panels' horizontal scroll position, from the slider.
  int ScrollPos() const { return m_hSlider.GetScrollPos(); }
  // The refresh after every change of the visible range: the current panel,
  // the strips and the slider's picture follow the slider's position.
  void UpdateTimelineGui();
  // Scrolls so that the position mark stands at least 30 pixels inside the
  // ruler's drawing area; nothing when it already does.
  void KeepPositionVisible();
  // The horizontal slider reported a scroll code (its trackbar already moved).
  void OnHScrollSlider(int code);
  // The vertical slider reported a scroll code: the rows scroll to the result.
  void OnVScrollSlider(int code);
  // A row's drag auto-scroll: step units forward or back; the drag origin
  // moves with the view so the dragged item stays under the cursor.
  void OnStepScroll(bool forward, int step);
  // Rows were added or removed: the vertical range is recomputed and the
  // rows scroll to its end.
  void UpdateLineScrollRange();
  // The preview's seek: the slider's thumb to an unscaled position.
  void SetSliderPosition(int unscaled) { m_hSlider.SetSliderPos(unscaled); }
  // The panels' vertical offset in the host (pixels).
  int PanelScrollY() const { return m_panelScrollY; }
  // The host is scrolled back to the top (a new panel height).
  void ResetPanelScrollY();
  // The window's own vertical wheel position: 16 pixels per notch, not
  // below 0 (the window itself does not scroll with it).
  void OnMouseWheel(int delta);
  int WheelPosition() const { return m_wheelPos; }
  // Where the rows anchor an item drag; the step scroll shifts its x.
  int& ItemDragOriginX() { return m_dragOriginX; }
  int& ItemDragOriginY() { return m_dragOriginY; }

 private:
  RulerView Ruler() const;
  // The current panel and the strips at a new scroll position; the slider
  // thumb follows (pos x scale).
  void ScrollTo(int pos);
  void SetAllLinesDisabled(bool disabled);
  // The snap of every editing row, recorded as one frame-rate step; true
  // when a row moved an item.
  bool SnapRowsForFrameRate();

  CEditData& m_edit;
  TimelineViewPort& m_view;
  TimelineStripsPort& m_strips;
  TimelineHistoryRecorder* m_history;
  TimelineModel* m_model = nullptr;
  HScrollSliderModel m_hSlider;
  VScrollSliderModel m_vSlider;

  int m_currentPosition = 0;
  bool m_updateEnabled = false;
  bool m_stopRequest = false;
  int m_tracksDirty = 0;
  int m_currentTab = -1;
  int m_previousTab = -1;
  int m_zoomIndex = kInitialZoomIndex;
  int m_playSpeedIndex = kInitialPlaySpeedIndex;
  int m_interpolationKind = 0;
  int m_interpolationAxis = 0;
  int m_multiFlag = 0;
  int m_auxValue = 0;
  std::function<void()> m_eventPreviewRestore;
  int m_panelScrollY = 0;
  int m_wheelPos = 0;
  int m_dragOriginX = 0;
  int m_dragOriginY = 0;
};

}  // namespace korvel::timeline
