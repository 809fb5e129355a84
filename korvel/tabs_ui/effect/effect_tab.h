#pragma once
// CEffectTab: page 3 of the side panel, the effects of the project's stage
// as a grid of thumbnails, one of four categories at a time. Dragging a cell
// onto an effect row of the timeline places the effect there; while a cell is
// pressed the effect plays live in 3-D inside it.
#include <vector>

#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"

namespace korvel::tabs_ui {

class CEffectTab : public ThumbnailGridPage {
  Q_OBJECT

 public:
  explicit CEffectTab(const tabs::PageServices& services, QWidget* parent = nullptr);

  // Rebuilds the list and the cells for the project's current stage and
  // shows category 0; returns 1.
  int RebuildListForStage();
  // 0 deletes the cells; otherwise builds them for the list. Then category 0 shows.
  void ShowEffects(int count);
  // Lays out the cells of a category and sets the scroll range; returns how
  // many it shows.
  int ShowCategory(int category);
  int GetCategory() const { return m_category; }

  // The stage's effects: cell n shows effect-table row List()[n].
  const std::vector<int>& List() const { return m_list; }
  int GetCellCount() const { return GetBuiltCellCount(); }
  // The effect id of cell n, -1 for -1 or outside.
  int GetCellItemNo(int cell) const;

  // [SECTION] the drag interface the rows ask; the data number is the effect
  // id, as the item number (the rows look the effect up by id).
  int GetDragItemNo() const override;
  int GetDragDataNo() const override { return GetDragItemNo(); }
  int GetItemNoByIndex(int index) const override;
  int GetIndexByItemNo(int itemNo) const override;

 protected:
  int PreviewIndexOf(int cell) const override;

 private:
  const std::vector<EffectRecord>* Effects() const;
  int TableIndexOf(int cell) const;

  std::vector<int> m_list;
  int m_category = 0;
};

}  // namespace korvel::tabs_ui
