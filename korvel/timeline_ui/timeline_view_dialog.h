#pragma once
// CTimelineViewDialog: the timeline window. Behind a nine-tab strip it shows
// one timeline panel at a time in a white host, with the toolbar, the ruler,
// tempo and waveform strips above the panels and a horizontal and a vertical
// scroll slider beside them. It owns the panels (TimelineModel), the row
// windows and the controller that keeps the current position, the zoom and
// the scrolling; the strips and sliders stand in their places as plain
// widgets until their own windows are put there (SetStripWidgets), and reach
// the controller through TimelineStripsPort.
//
// The window lives on the user-interface thread like every widget; what the
// playback thread sends it arrives as posted window messages.
//
// [SECTION] construction and program links
// [SECTION] tabs
// [SECTION] layout
// [SECTION] rows of the current panel
// [SECTION] PanelWindowPort
// [SECTION] events
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/controls/timeline_tab_host.h"
#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/panels/property_page_port.h"
#include "korvel/timeline/controller/timeline_controller.h"
#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/controller/timeline_item_menu_port.h"
#include "korvel/timeline/panels/timeline_layout.h"
#include "korvel/timeline/controller/timeline_row_edit_host.h"
#include "korvel/timeline/controller/timeline_row_host.h"
#include "korvel/timeline_ui/row_window_set.h"
#include "korvel/timeline_ui/timeline_scroll_slider.h"
#include "korvel/timeline_ui/timeline_strip_window.h"
#include "korvel/timeline_ui/timeline_panel_host.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "korvel/timeline_ui/timeline_toolbar.h"

namespace korvel::timeline_ui {

class CTimelineViewDialog : public QWidget,
                            public TimelineTabHost,
                            public timeline::PanelWindowPort,
                            private timeline::TimelineViewPort {
  Q_OBJECT

 public:
  static constexpr int kTabStripId = 1009;

  // What the window asks of the program around it; an unset function does
  // nothing (answers false).
  struct ProgramLinks {
    // Pauses a running playback and rebuilds the scene at the position.
    std::function<void(int position)> poseScene;
    // The preview's seek bar follows the current position.
    std::function<void()> updateSeekBar;
    // The preview plays (a paused one does not).
    std::function<bool()> isPlaying;
    // Ends the live-preview switch that playback made for its run.
    std::function<void()> restoreLivePreview;
    // Rebuilds the runtime track lists (clearing the tracks-dirty flag).
    std::function<void()> buildPlayTracks;
    // Poses each character in use at position 0, without drawing.
    std::function<void()> poseCharactersAtStart;
    // Puts the characters back where the project places them, shown and
    // unfaded, under the stage page's time and weather (events move and hide
    // them; the event rows' deletions ask for it).
    std::function<void()> resetCharactersToInitialPose;
    // Brings the runtime track lists of the rows named in line after an
    // edit, undo or redo (unset: the tracks are marked out of date).
    std::function<void(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups, int operation)>
        updatePlayTracks;
    // The playback thread's window-refresh period.
    std::function<void(int turns)> setRefreshPeriod;
    // The detail text of the history's next row (UTF-8).
    std::function<void(const std::string& textUtf8)> setPendingOperationName;
    // Marks the runtime track entry of a row kind's item (by its track index).
    std::function<void(int kind, int trackIndex, bool missing)> setTrackContentMissing;
    // Presses a button of the preview's transport by its control id.
    std::function<void(int button)> clickPreviewButton;
  };

  // [SECTION] construction and program links
  // The project state and the catalogue (null: none) must outlive the window;
  // keyPath is where the toolbar stores its options.
  CTimelineViewDialog(timeline::CEditData& edit, const ContentCatalog* catalog, const char* keyPath,
                      QWidget* parent = nullptr);
  ~CTimelineViewDialog() override;

  void SetProgramLinks(ProgramLinks links) { m_links = std::move(links); }
  // Presses a button of the preview's transport (nothing without the link).
  void ClickPreviewButton(int button) {
    if (m_links.clickPreviewButton) m_links.clickPreviewButton(button);
  }
  // The side panel's pages (not owned; null: none).
  void SetPropertyPages(timeline::PropertyPagePort* pages) { m_propertyPages = pages; }
  void SetTabPages(timeline::TabPagePort* pages) { m_tabPagesRelay.target = pages; }
  // The item pictures every row draws with (not owned).
  void SetItemPictures(ItemPictures* pictures) { m_rows.SetItemPictures(pictures); }
  // The item box window that hosts the item-box panel (not owned; null: none).
  void SetItemBoxWindow(timeline::ItemBoxWindowPort* window) { m_itemBoxRelay.target = window; }
  timeline::ItemBoxWindowPort* ItemBoxWindow() const { return m_itemBoxRelay.target; }
  // The row windows of every panel, the item box's included.
  RowWindowSet& Rows() { return m_rows; }
  // What the rows' mouse editing and commands reach.
  timeline::TimelineRowEditHost& RowEditing() { return m_rowEdit; }
  // What the row context menu and its commands reach.
  timeline::TimelineItemMenuPort& ItemMenuPort() { return m_menuPort; }
  // The dance property dialog the rows' "プロパティ" opens (not owned; null: none).
  void SetDancePropertyEditor(timeline::DancePropertyEditor* editor);
  // The screen span of the rows' drawing area: from the left edge of the
  // first row's drawing window to the window's width - 177 further.
  timeline::ScreenSpan FirstRowScreenSpan() const;

  timeline::TimelineController& Controller() { return m_controller; }
  // The history recorder of the rows, the panels and the controller.
  timeline::TimelineEditRecorder& Recorder() { return m_recorder; }
  // A project was made, opened, restored or reset: the history starts again
  // from the rows (counts set: the project counts as changed), the runtime
  // lists are built from them and the dancers are posed at the start, so a
  // seek shows the new project before anything has played.
  void OnProjectReplaced(int counts);
  timeline::TimelineModel& Model() { return *m_model; }
  timeline::CEditData& EditData() { return m_edit; }
  CCusCtrlTab* TabStrip() const { return m_tab; }
  CTimelineComonDialog* GetTimelineComonDialog() const { return m_toolbar; }
  TimelinePanelHost* HostDialog() const { return m_host; }
  TimelinePanelWindow* PanelWindow(int index) const;
  TimelineStripWindow* GetTimelineRuler() const { return m_ruler; }
  TimelineStripWindow* TempoWidget() const { return m_tempo; }
  TimelineStripWindow* WaveWidget() const { return m_wave; }
  CTimelineScrollSliderDialog* GetScrollSlider() const { return m_hSlider; }
  CTimelineScrollSliderVDialog* GetVScrollSlider() const { return m_vSlider; }

  // [SECTION] tabs
  // Selects tab n (0..8) and runs the tab change.
  void SelectTab(int n);
  // The lighter tab change after the pages added rows: no page request, no
  // favourites rebuild, the vertical position kept.
  void ApplyTabSelection();
  // Tab n shows image n when enabled, n + 8 when not (the character tabs
  // start disabled until a character is loaded).
  void SetTabImage(int n, bool enabled);
  int TabImage(int n) const;
  // A row left the favourites: while the favourites tab shows, it is built again.
  void OnFavoritesChanged();
  // Every row of the current panel disabled (33040) or enabled (33041).
  void DisableAllLines() { m_controller.DisableAllLines(); }
  void EnableAllLines() { m_controller.EnableAllLines(); }
  void FocusCurrentPanel();

  // [SECTION] layout
  // Fits the tab strip and the host to a panel height (rows x 46 + 89).
  void FitHeight(int height) override;
  // Places every child for the window's width (and its current height).
  void LayoutChildren(int width);
  int FittedHeight() const { return m_fitHeight; }

  // [SECTION] rows of the current panel
  // The selected row of the current tab's panel, null without one.
  timeline::CCusCtrlTimeline* GetSelectedLineOfCurrentPanel() const;
  // Posts a row command to the selected row's window (nothing without one).
  void PostToSelectedLine(int command);
  // The context menu of a right click on a row at a screen point: built from
  // the row's state, tracked there, and its command run on the current
  // panel's active row (the clicked row, which the click made active).
  void OpenItemMenu(timeline::CCusCtrlTimeline& row, timeline::RowPoint screen);
  // A command of the menu on a row: the row's own commands, the item
  // commands, then the row and its panel are drawn again.
  void RunItemMenuCommand(timeline::CCusCtrlTimeline& row, int command);

  // [SECTION] PanelWindowPort
  int GetCurrentTab() const override { return m_controller.PreviousTab(); }
  void SelectTab() override { SelectTab(m_controller.CurrentTab() < 0 ? 0 : m_controller.CurrentTab()); }
  void PostAddToSelectedLine() override;
  void UpdateLineScrollRange() override { m_controller.UpdateLineScrollRange(); }
  void RefreshCurrentPositionKeepFocus() override { m_controller.RefreshCurrentPositionKeepFocus(); }
  int GetCurrentPosition() const override { return m_controller.GetCurrentPosition(); }

  // TimelineTabHost
  void ShowTimelinePanel(int index) override { SelectTab(index); }

 protected:
  // [SECTION] events
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // TimelineViewPort
  void SetMainCaption(const std::string& textUtf8) override;
  void PoseSceneAtCurrentPosition() override;
  void UpdatePreviewSeekBar() override;
  void SaveFocus() override;
  void RestoreFocus() override;
  void SetRefreshPeriod(int turns) override;
  void BuildPlayTracks() override;
  bool IsPlaying() const override;
  void RestoreLivePreview() override;
  void ShowCurrentPanel() override;
  void ScrollHost(int dy) override;
  void RedrawWindow() override;
  int RulerViewWidth() const override;

  // The rows' editing reaches the questions, the pages and this window.
  void LinkRowEditing();
  // The tab change of the strip's selection (also run by SelectTab).
  void OnSelchangeTab();
  bool OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void PlacePanels();
  void SyncSliders();

  // Relays that the panels hold from their construction on; their targets
  // are set when the pages and the strips exist.
  struct TabPagesRelay : timeline::TabPagePort {
    void SetTextTargetLine(int row) override { if (target) target->SetTextTargetLine(row); }
    void SetEventTargetLine(int row) override { if (target) target->SetEventTargetLine(row); }
    void SetTextEditMode(int mode) override { if (target) target->SetTextEditMode(mode); }
    void SetEventEditMode(int mode, int type) override { if (target) target->SetEventEditMode(mode, type); }
    void FlushTextEditFocus() override { if (target) target->FlushTextEditFocus(); }
    void LoadTextItemForEdit(const timeline::DragItem& item) override { if (target) target->LoadTextItemForEdit(item); }
    void LoadEventItemForEdit(const timeline::DragItem& item) override { if (target) target->LoadEventItemForEdit(item); }
    int EventCategory() const override { return target ? target->EventCategory() : 0; }
    void RefreshEventTimeUnit() override { if (target) target->RefreshEventTimeUnit(); }
    void EventSelectionChanged(const std::vector<timeline::DragItem*>& selected) override {
      if (target) target->EventSelectionChanged(selected);
    }
    void TextSelectionChanged(const std::vector<timeline::DragItem*>& selected) override {
      if (target) target->TextSelectionChanged(selected);
    }
    void SetTextTimeFields(int startTicks, int lengthTicks) override {
      if (target) target->SetTextTimeFields(startTicks, lengthTicks);
    }
    timeline::TabPagePort* target = nullptr;
  };
  // The recorder's and the camera panel's track updates go to the program.
  struct TrackUpdateRelay : timeline::TrackUpdatePort {
    explicit TrackUpdateRelay(CTimelineViewDialog& owner) : owner(owner) {}
    void UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                          int operation) override;
    bool IsPlaying() const override { return owner.IsPlaying(); }
    CTimelineViewDialog& owner;
  };
  // The event panel's scene rebuild after a deletion goes to the program.
  struct SceneRebuildRelay : timeline::SceneRebuildPort {
    explicit SceneRebuildRelay(CTimelineViewDialog& owner) : owner(owner) {}
    void ResetCharactersToInitialPose(int) override {
      if (owner.m_links.resetCharactersToInitialPose) owner.m_links.resetCharactersToInitialPose();
    }
    void TimelineCreateNowScene(int position, int) override {
      if (owner.m_links.poseScene) owner.m_links.poseScene(position);
    }
    CTimelineViewDialog& owner;
  };
  struct ItemBoxRelay : timeline::ItemBoxWindowPort {
    void SetPanelHeight(int height) override { if (target) target->SetPanelHeight(height); }
    void LayoutChildren() override { if (target) target->LayoutChildren(); }
    void UpdateVScrollRange() override { if (target) target->UpdateVScrollRange(); }
    void RedrawNow() override { if (target) target->RedrawNow(); }
    timeline::ItemBoxWindowPort* target = nullptr;
  };
  timeline::CEditData& m_edit;
  ProgramLinks m_links;
  timeline::PropertyPagePort* m_propertyPages = nullptr;
  TabPagesRelay m_tabPagesRelay;
  ItemBoxRelay m_itemBoxRelay;
  TrackUpdateRelay m_trackRelay{*this};
  SceneRebuildRelay m_sceneRelay{*this};
  TimelineStripSet m_strips;
  timeline::TimelineEditRecorder m_recorder;  // before the controller and the panels that record
  timeline::TimelineController m_controller;
  timeline::TimelineRowHost m_rowHost;
  timeline::TimelineRowEditHost m_rowEdit;
  timeline::TimelineItemMenuPort m_menuPort;
  std::unique_ptr<timeline::TimelineModel> m_model;
  RowWindowSet m_rows;

  CCusCtrlTab* m_tab = nullptr;
  TimelinePanelHost* m_host = nullptr;
  std::array<TimelinePanelWindow*, timeline::kTimelinePanelCount> m_panels{};
  CTimelineComonDialog* m_toolbar = nullptr;
  TimelineStripWindow* m_ruler = nullptr;
  TimelineStripWindow* m_tempo = nullptr;
  TimelineStripWindow* m_wave = nullptr;
  CTimelineScrollSliderDialog* m_hSlider = nullptr;
  CTimelineScrollSliderVDialog* m_vSlider = nullptr;
  std::array<int, timeline::kTimelinePanelCount> m_tabImages{};
  int m_fitHeight = 0;
  QPointer<QWidget> m_savedFocus;
};

}  // namespace korvel::timeline_ui
