#pragma once
// What the row context menu and its commands reach beyond the row and its
// editing surroundings (RowEditHost): the panels by index, the timeline
// window's tab and fade test, the project's characters and default blend
// lengths, the speed dialog, the dance property dialog and the runtime
// tracks' missing-content marks. Every operation has a harmless default (no
// panels, nothing in use, a cancelled dialog), so the menu and the commands
// run on a row alone in a test; the timeline window implements it
// (TimelineItemMenuPort).
#include <string>

#include "korvel/timeline/rows/row_edit_host.h"

namespace korvel::timeline {

class CCusCtrlTimeline;
class DancePropertyEditor;
class ItemMenuPort;

// The speed dialog: the answer of a cancelled one, and the initial value
// and range in percent that every speed command asks with.
inline constexpr int kSpeedDialogCancelled = -100;
inline constexpr int kSpeedDialogInitial = 100;
inline constexpr int kSpeedDialogMaximum = 1000;
inline constexpr int kSpeedDialogMinimum = 10;

// The panel around a row as the row menu and its commands ask it: how many
// rows it shows, how many of them hold selected items, its selected row, and
// the commands it runs over all its rows (false for a command that is not the
// panel's). The timeline panels implement it (TimelinePanel).
class ItemMenuPanel {
 public:
  virtual ~ItemMenuPanel() = default;
  virtual int MenuLineCount() const = 0;
  virtual int MenuLinesWithSelection() const = 0;
  virtual int MenuSelectedLine() const = 0;
  virtual bool RunPanelCommand(int command, ItemMenuPort& port) = 0;
};

class ItemMenuPort {
 public:
  virtual ~ItemMenuPort() = default;

  // [SECTION] panels and the window
  // The panel of an index (0..8, 10), null when there is none.
  virtual ItemMenuPanel* Panel(int index) const {
    (void)index;
    return nullptr;
  }
  // The panel whose window the row stands in, which the commands the row
  // does not run itself go on to: an overview tab's (全て, お気に入り) while
  // that tab shows the row, else the row's own panel.
  virtual ItemMenuPanel* ParentPanel(const CCusCtrlTimeline& row) const;
  // The tab the timeline window shows (0..8), -1 before it shows one.
  virtual int CurrentTab() const { return -1; }
  // The window's fade test: two selected camera items and an active range on
  // the current camera, all or favourites panel.
  virtual bool CanCreateFade() const { return false; }
  // Hands the camera, all and favourites panels the point of a right click
  // on a camera row (row client coordinates), for a later fade-off.
  virtual void SetFadeDisablePos(const CCusCtrlTimeline& row, RowPoint client) {
    (void)row;
    (void)client;
  }

  // [SECTION] project
  // Whether character n (1..3) is in use (project header value n - 1 is 1).
  virtual bool IsCharacterInUse(int n) const {
    (void)n;
    return false;
  }
  // The default blend-in (0) and blend-out (1) lengths in ticks.
  virtual int DefaultBlendLength(int which) const {
    (void)which;
    return 0;
  }
  // Whether the data-file loader can read the file (a mirrored motion).
  virtual bool DataFileReadable(const std::string& pathCp932) const;

  // [SECTION] dialogs
  // The ratio dialog (mode 0: the row's speed, 1: the items'; initial,
  // maximum and minimum in percent): the percentage, or kSpeedDialogCancelled.
  virtual int AskSpeedPercent(int mode, int initial, int maximum, int minimum) {
    (void)mode;
    (void)initial;
    (void)maximum;
    (void)minimum;
    return kSpeedDialogCancelled;
  }
  // The dance property dialog; null: none.
  virtual DancePropertyEditor* DanceProperties() const { return nullptr; }

  // [SECTION] runtime tracks
  // Marks the runtime track entry of a kind's list missing or present.
  virtual void SetTrackContentMissing(int kind, int trackIndex, bool missing) {
    (void)kind;
    (void)trackIndex;
    (void)missing;
  }
};

}  // namespace korvel::timeline
