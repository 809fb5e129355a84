#pragma once
// What the timeline panels reach outside themselves: the timeline window that
// shows them (its current tab, its height, its tab and scroll refresh), the
// text and event tab pages, the scene rebuild after an edit, the runtime
// track update, and the item box window that hosts the item-box panel. Each
// is a narrow interface with harmless defaults (nothing happens), so a panel
// works on its own and tests record only what they look at; the windows and
// the track and scene code implement them as they arrive.
#include <vector>

#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {

struct DragItem;

// The timeline window as its panels see it.
class PanelWindowPort {
 public:
  virtual ~PanelWindowPort() = default;
  // The tab shown (0..8), -1 before the window shows one.
  virtual int GetCurrentTab() const { return -1; }
  // Asks the window to fit a panel of this height (rows x 46 + 89).
  virtual void FitHeight(int height) { (void)height; }
  virtual void SelectTab() {}
  virtual void PostAddToSelectedLine() {}
  virtual void UpdateLineScrollRange() {}
  // Re-poses the scene at the current position without taking the focus.
  virtual void RefreshCurrentPositionKeepFocus() {}
  virtual int GetCurrentPosition() const { return 0; }
};

// The text and event tab pages of the side panel.
class TabPagePort {
 public:
  virtual ~TabPagePort() = default;
  virtual void SetTextTargetLine(int row) { (void)row; }
  virtual void SetEventTargetLine(int row) { (void)row; }
  virtual void SetTextEditMode(int mode) { (void)mode; }
  virtual void SetEventEditMode(int mode, int type) {
    (void)mode;
    (void)type;
  }
  // One text or event item opened for editing on its page.
  virtual void LoadTextItemForEdit(const DragItem& item) { (void)item; }
  virtual void LoadEventItemForEdit(const DragItem& item) { (void)item; }
  // The event page's current category (0..2 name event types 0, 4 and 5).
  virtual int EventCategory() const { return 0; }
  virtual void FlushTextEditFocus() {}
  virtual void RefreshEventTimeUnit() {}
  // The event panel's selected items after a press on its rows (in row
  // order; empty when none is selected).
  virtual void EventSelectionChanged(const std::vector<DragItem*>& selected) { (void)selected; }
  // The same for the text panel.
  virtual void TextSelectionChanged(const std::vector<DragItem*>& selected) { (void)selected; }
  // A row's new text starts here (ticks), with this length.
  virtual void SetTextTimeFields(int startTicks, int lengthTicks) {
    (void)startTicks;
    (void)lengthTicks;
  }
};

// The scene rebuild that event edits need, since events move characters.
class SceneRebuildPort {
 public:
  virtual ~SceneRebuildPort() = default;
  virtual void ResetCharactersToInitialPose(int flag) { (void)flag; }
  virtual void TimelineCreateNowScene(int position, int flag) {
    (void)position;
    (void)flag;
  }
};

// The runtime track lists as the camera panel's fade layout updates them.
class TrackUpdatePort {
 public:
  virtual ~TrackUpdatePort() = default;
  // Brings the runtime records of the listed rows in line: one group of item
  // positions per row key (panel index x 10 + row).
  virtual void UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                                int operation) {
    (void)keys;
    (void)groups;
    (void)operation;
  }
  // True while the playback thread runs; track writers then leave the lists alone.
  virtual bool IsPlaying() const { return false; }
};

// The item box window around the item-box panel.
class ItemBoxWindowPort {
 public:
  virtual ~ItemBoxWindowPort() = default;
  virtual void SetPanelHeight(int height) { (void)height; }
  virtual void LayoutChildren() {}
  virtual void UpdateVScrollRange() {}
  virtual void RedrawNow() {}
};

// The ports a panel is given; a null port is replaced by one with the defaults.
struct PanelPorts {
  TimelineHistoryRecorder* history = nullptr;
  PanelWindowPort* window = nullptr;
  TabPagePort* tabs = nullptr;
  SceneRebuildPort* scene = nullptr;
  TrackUpdatePort* tracks = nullptr;
  ItemBoxWindowPort* itemBox = nullptr;
};

}  // namespace korvel::timeline
