#pragma once
// CLipTab: page 2 of the side panel, every lip-sync item of the catalogue as
// a grid of thumbnails (no categories, no stage filter, no live preview).
// Dragging a cell onto a character's lip row places the item there; cell n
// is lip row n, and its number is the item number the row takes. The grid
// scrolls like the other pages', so items below the page can be reached.
#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"

namespace korvel::tabs_ui {

class CLipTab : public ThumbnailGridPage {
  Q_OBJECT

 public:
  explicit CLipTab(const tabs::PageServices& services, QWidget* parent = nullptr);

  // count 0 deletes the cells; otherwise one cell per lip row up to count
  // (built again only when the count changes), laid out for the page's width.
  void ShowLipItems(int count);
  // The catalogue's lip rows.
  int LipCount() const;

  // [SECTION] the drag interface the rows ask
  int GetDragItemNo() const override { return GetDragIndex(); }
  // The lip id of the dragged cell, -1 when nothing is dragged.
  int GetDragDataNo() const override { return GetItemNoByIndex(GetDragIndex()); }
  int GetItemNoByIndex(int index) const override;
  int GetIndexByItemNo(int itemNo) const override;

 protected:
  int PreviewIndexOf(int cell) const override { return cell; }
  // The characters' lip rows take the drop, chosen by the timeline's tab.
  void DropAt(timeline::RowPoint screen) override;
  // Lip items have no 3-D preview: the cell keeps its picture while pressed.
  void BindPreviewToCell(int) override {}
  void LoadTabPreview(int, int) override {}
};

}  // namespace korvel::tabs_ui
