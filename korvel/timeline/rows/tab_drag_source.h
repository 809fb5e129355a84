#pragma once
// What a timeline row asks of the side panel's content pages when a thumbnail
// is released over it: the page of the row's kind tells which content is being
// dragged and where it was grabbed, and is told when the row has finished with
// the drop. The pages implement it; the rows only call it, synchronously,
// while the page waits for the drop to end, so the drag state stays put for
// the whole call.
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

class TabDragSource {
 public:
  virtual ~TabDragSource() = default;
  // The content number of the dragged thumbnail; -1 when nothing is dragged.
  virtual int GetDragItemNo() const = 0;
  // The catalogue index (or the page's own record number) of the dragged
  // content; -1 when nothing is dragged or the number is unknown.
  virtual int GetDragDataNo() const = 0;
  // The grab point in screen coordinates; (0, 0) when nothing is dragged.
  virtual RowPoint GetDragPoint() const = 0;
  // The content number of catalogue entry index, -1 for -1 or outside.
  virtual int GetItemNoByIndex(int index) const = 0;
  // The catalogue index of a content number, searched from the start; -1 for
  // -1 or when absent.
  virtual int GetIndexByItemNo(int itemNo) const = 0;
  // The row passes -1 once it has finished with a drop.
  virtual void SetDragIndex(int index) = 0;
  // The row has taken the drop: the live preview in the pressed cell ends
  // and the cell shows its picture again.
  virtual void StopLivePreview() = 0;
};

// The five content pages by row kind (0 dance, 1 face, 2 lip, 3 effect,
// 4 camera); null for a page that does not exist.
class TabDragSources {
 public:
  virtual ~TabDragSources() = default;
  virtual TabDragSource* PageOfKind(int kind) = 0;
  // Every page's drag ends (a release outside a row's item strip).
  void ResetAllTabDragIndices() {
    for (int kind = 0; kind <= 4; ++kind)
      if (TabDragSource* page = PageOfKind(kind)) page->SetDragIndex(-1);
  }
};

}  // namespace korvel::timeline
