#pragma once
// CDanceTab: page 0 of the side panel, the thumbnail grid (ThumbnailGridPage)
// of the dances of one category at a time. Each cell shows the dance's
// thumbnail, its length in beats and its number in its category; a press
// plays the dance live in 3-D inside the cell, and dragging the cell onto a
// character's dance row places the dance there. Only cells in view hold their
// pictures; cells scrolled away are drawn again when they come back. Each
// category keeps the number of its first visible cell for the strip's number
// box.
#include <QPixmap>
#include <array>
#include <vector>

#include "korvel/tabs/shared/dance_catalog_index.h"
#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"

namespace korvel::tabs_ui {

class CDanceTab : public ThumbnailGridPage {
  Q_OBJECT

 public:
  explicit CDanceTab(const tabs::PageServices& services, QWidget* parent = nullptr);

  // Rebuilds the grid for the current category from the first danceCount
  // catalogue dances (0 empties the page).
  void ShowDances(int danceCount);
  void SetCategory(int category);
  int GetCategory() const { return m_category; }
  void DestroyCells();
  // Scrolls so that cell number n (1-based) starts the top row.
  void ScrollToNumber(int n);

  int GetDanceCount() const { return m_danceCount; }
  int GetCellCount() const { return GetBuiltCellCount(); }
  int GetFirstVisibleNumber() const { return m_firstVisible[static_cast<std::size_t>(m_category)]; }

  // [SECTION] the drag interface the rows ask
  int GetDragItemNo() const override;
  int GetDragDataNo() const override;
  int GetItemNoByIndex(int index) const override;
  int GetIndexByItemNo(int itemNo) const override;

 signals:
  // The first visible number changed by a scroll (the strip's number box shows it).
  void FirstVisibleNumberChanged(int number);

 protected:
  int PreviewIndexOf(int cell) const override { return m_index.CellToCatalogueIndex(m_category, cell); }
  // The dance page's release also refreshes a playing preview, before the drop.
  void mouseReleaseEvent(QMouseEvent* event) override;
  // A dance goes onto row 0 (the dance row) of a character.
  void DropAt(timeline::RowPoint screen) override { DropOnCharacterRow(0, screen); }
  void Scrolled(bool byUser) override;
  // The dance page's wheel leaves a playing preview alone, where the other
  // pages refresh it (its scroll bar and number box do refresh it).
  void BeforeWheelScroll() override {}

 private:
  const std::vector<DanceItemRecord>* Dances() const;
  void RenderVisibleCells();
  QPixmap RenderCell(int catalogueIndex, int cell) const;

  tabs::DanceCatalogIndex m_index;
  std::vector<int> m_cellItemNumbers;
  std::vector<bool> m_rendered;
  QPixmap m_digitSheet;
  int m_danceCount = 0;
  int m_category = 0;
  std::array<int, tabs::kDanceCategoryCount> m_firstVisible{1, 1, 1, 1, 1, 1, 1};
};

}  // namespace korvel::tabs_ui
