#pragma once
// The page side of a thumbnail drag, shared by the content pages: which cell
// is dragged and where it was grabbed, which cell shows the live 3-D preview
// (window slot 1 draws the tab preview scene into it) and which catalogue
// item the tab preview holds. A press on a cell starts a drag and moves the
// live preview to that cell (the item shown before is unloaded first); a press
// on empty grid space ends the preview; the release hands the drop to the row
// under the cursor and ends the drag. The selection outlives the drag.
#include <vector>

#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::tabs {

// What the drag does to the preview and the cells.
class ThumbnailPreviewPort {
 public:
  virtual ~ThumbnailPreviewPort() = default;
  // Window slot 1 draws into the cell from now on.
  virtual void BindPreviewToCell(int cell) { (void)cell; }
  // Window slot 1 draws nowhere.
  virtual void UnbindPreview() {}
  // Loads (1) or unloads (0) a catalogue item in the tab preview scene.
  virtual void LoadTabPreview(int index, int flag) {
    (void)index;
    (void)flag;
  }
  // The cell shows its still picture again.
  virtual void RepaintCell(int cell) { (void)cell; }
};

class ThumbnailDragState {
 public:
  explicit ThumbnailDragState(ThumbnailPreviewPort& port) : m_port(port) {}

  // A press at the page point (x, y), its screen point, on cell hit (-1 none)
  // whose catalogue index is given. True when a drag started.
  bool Press(int hit, int catalogueIndex, timeline::RowPoint screen);
  // The live preview ends; the preview index is kept.
  void ClearSelection();
  // The page's release ends its drag after the drop was handed on.
  void EndDrag() { m_dragIndex = -1; }

  void SetDragIndex(int index) { m_dragIndex = index; }
  int DragIndex() const { return m_dragIndex; }
  int SelectedCell() const { return m_selected; }
  int PreviewIndex() const { return m_previewIndex; }
  // The grab point on the screen; (0, 0) while nothing is dragged.
  timeline::RowPoint DragPoint() const { return m_dragIndex == -1 ? timeline::RowPoint{} : m_grab; }

 private:
  ThumbnailPreviewPort& m_port;
  int m_dragIndex = -1;
  int m_selected = -1;
  int m_previewIndex = -1;
  timeline::RowPoint m_grab;
};

// The vertical extent of a timeline row on the screen, as the drop target
// choice sees it.
struct RowSpan {
  int top = 0;
  int bottom = 0;
  bool visible = false;
  bool exists = false;
};

// The character (0..2) whose row of the page's kind takes a release at screen
// y, -1 for none: on a character tab only that character's row, on the
// all-rows and favourites tabs the first character whose row is shown with y
// strictly inside it, on any other tab none. rows[c] is character c's row.
int ChooseDropCharacter(int timelineTab, int screenY, const RowSpan rows[3]);

// The row of a panel with many rows of one kind (3 effects, 4 cameras) that
// takes a release at screen y, -1 for none: only while the timeline shows that
// panel's tab, all rows or the favourites, the first shown row with y strictly
// inside it.
int ChoosePanelDropLine(int panel, int timelineTab, int screenY, const std::vector<RowSpan>& rows);

}  // namespace korvel::tabs
