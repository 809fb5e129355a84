#pragma once
// The panels that own their rows: three character panels (a dance, a face and
// a lip-sync row each), the effect, camera, text and event panels (one to ten
// rows of their kind) and the item-box panel (rows that take items of every
// kind). They differ from the base in their rows and header pictures and in a
// few operations: the camera panel lays out and switches off the fades
// between its items, the text and event panels keep their tab pages in step,
// the event panel rebuilds the scene after deleting items (events move
// characters), and the item-box panel sizes the item box window.
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::timeline {

class CTimelineChara final : public TimelinePanel {
 public:
  CTimelineChara(const TimeBase& time, RowHost& project, const PanelPorts& ports, int characterIndex);
  int GetLineType(int i, bool identity) const override { return identity ? i : -1; }
  void AddKindLine() override { AddLine(); }
  // A character always has its three rows: nothing is deleted (answer 1).
  int DeleteLine(int, int) override { return 1; }
};

class CTimelineEffect final : public TimelinePanel {
 public:
  CTimelineEffect(const TimeBase& time, RowHost& project, const PanelPorts& ports);
  int GetLineType(int, bool identity) const override { return identity ? kKindEffect : -1; }
  void AddKindLine() override { AddLine(); }
  int DeleteLine(int, int) override { return DeleteSelectedLine(); }
};

class CTimelineCamera final : public TimelinePanel {
 public:
  CTimelineCamera(const TimeBase& time, RowHost& project, const PanelPorts& ports);
  int GetLineType(int, bool identity) const override { return identity ? kKindCamera : -1; }
  void AddKindLine() override { AddLine(); }
  // Lays out the fades, then the rows.
  void Relayout(int scroll, int endMark) override;
  // Drops the links into the selected row, deletes it, moves the rows below
  // up with their items and selects the row at the press point.
  int DeleteLine(int pressX, int pressY) override;

  // Finds the fade bands of every camera row: each link with a partner and
  // two non-zero offsets gives a band on the rows from the partner's to the
  // item's; a link the items overlap away becomes inactive (its kind stays).
  // Items whose active flag changed have their runtime tracks updated, except
  // while playback runs (the next layout after it catches up).
  void LayoutFades();
  // Switches off the fade whose band holds the last right-click point and
  // records the step (also when nothing was hit); then refreshes the position.
  void OnFadeOff();
  // Takes every link that points into row r off the items of the other rows.
  void ClearLinksToLine(int r);
};

class CTimelineText final : public TimelinePanel {
 public:
  CTimelineText(const TimeBase& time, RowHost& project, const PanelPorts& ports);
  int GetLineType(int, bool identity) const override { return identity ? kKindText : -1; }
  void AddKindLine() override;
  int DeleteLine(int, int) override { return DeleteSelectedLine(); }
};

class CTimelineEvent final : public TimelinePanel {
 public:
  CTimelineEvent(const TimeBase& time, RowHost& project, const PanelPorts& ports);
  int GetLineType(int, bool identity) const override { return identity ? kKindEvent : -1; }
  void AddKindLine() override;
  int DeleteLine(int, int) override { return DeleteSelectedLine(); }
  void DeleteSelectedItems() override;
  void DeleteSelectedItemsInLine(int i) override;

 private:
  void RebuildScene();
};

class CTimelineItemBox final : public TimelinePanel {
 public:
  CTimelineItemBox(const TimeBase& time, RowHost& project, const PanelPorts& ports);
  int GetLineType(int, bool) const override { return kKindItemBox; }
  // As AddLine and DeleteSelectedLine, with the item box window sized instead
  // of the timeline window and the overviews.
  void AddKindLine() override;
  int DeleteLine(int pressX, int pressY) override;

 private:
  void ResizeItemBoxWindow();
};

// Selects the row under a press point (panel client pixels) as a press there
// would: the deletions that replay the press use it.
void SelectRowAtPoint(TimelinePanel& panel, int x, int y);

}  // namespace korvel::timeline
