#pragma once
// CTimelineAll: the two overview tabs. The all-rows overview (panel 7) lists
// every row of panels 0 to 6, the favourites overview (panel 8) only the rows
// marked as favourites, in panel order. An overview owns no rows: it keeps a
// table of up to sixty rows of the other panels, rebuilt from them on demand,
// and borrows their rows into its own window when it is laid out; each panel
// takes its rows back at its own next layout. Edits act on the real rows. It
// also lays out the fade bands of the camera rows it lists and switches such
// a fade off, as an undoable step like the camera panel's.
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::timeline {

class CTimelineAll final : public TimelinePanel {
 public:
  CTimelineAll(const TimeBase& time, RowHost& project, const PanelPorts& ports, int panelIndex);

  // The table: rebuilt from panels 0 to 6 (all rows, or the favourites).
  void RebuildLineTable() override;
  // Rebuilds the table, borrows every listed row into this window on the
  // 46-pixel pitch and lays out the fades of the listed camera rows.
  void Relayout(int scroll, int endMark) override;
  CCusCtrlTimeline* GetLine(int i) override;
  // Shows the listed rows with their plain header pictures, chosen by their
  // own panel and place.
  void ShowLines() override;
  // The owning panel of the selected row (0 when none).
  int GetPanelIndex() const override { return GetSelectedLineCategory(); }
  // The index within its own panel of entry i, -1 when no panel has it.
  int MapLineIndex(int i) const override;
  int GetLineType(int i, bool identity) const override;
  // Stores the overview's index only: the rows keep the identity their own
  // panel gave them, which every undo key is made from.
  void SetPanelIndex(int index) override { m_panelIndex = index; }
  void AddKindLine() override { AddLine(); }
  // An overview owns no row to delete; it answers 1 and changes nothing.
  int DeleteLine(int, int) override { return 1; }
  void DeleteSelectedItems() override;
  void DeleteSelectedItemsInLine(int i) override;

  void LayoutFades();
  // Switches off the fade under the last right-click and records it under the
  // camera rows' keys (40 + row, code 4); then refreshes the position.
  void OnFadeOff();

 private:
  TimelinePanel* OwnerPanel(int category) const;
};

}  // namespace korvel::timeline
