/*
 * Turns the stage's effects into a grid of cells and translates between three numbers: the cell,
 * the row in the effect table and the effect id. RebuildListForStage fills m_list, which maps
 * cells to rows, then ShowEffects makes the cells and ShowCategory places them. Without a catalog
 * the rebuilt list is empty and id lookups give -1.
 */
#include "korvel/tabs_ui/effect/effect_tab.h"

#include "korvel/tabs/effect/effect_page_model.h"

namespace korvel::tabs_ui {

CEffectTab::CEffectTab(const tabs::PageServices& services, QWidget* parent)
    : ThumbnailGridPage(services, timeline::panel::kEffect, parent) {
  setObjectName(QStringLiteral("EffectTab"));
}

const std::vector<EffectRecord>* CEffectTab::Effects() const {
  return m_services.catalog ? &m_services.catalog->effects : nullptr;
}

int CEffectTab::RebuildListForStage() {
  const int stage = m_services.editData ? m_services.editData->GetStageNo() : 0;
  m_list = m_services.catalog ? tabs::EffectListForStage(*m_services.catalog, stage) : std::vector<int>{};
  // Drops the old cells first; they were built for the former list.
  ShowEffects(0);
  ShowEffects(static_cast<int>(m_list.size()));
  return 1;
}

void CEffectTab::ShowEffects(int count) {
  if (count == 0 || !Effects()) {
    DestroyCells();
  } else {
    std::vector<QPixmap> pictures;
    for (int j = 0; j < count && j < static_cast<int>(m_list.size()); ++j) {
      const EffectRecord& e = (*Effects())[static_cast<std::size_t>(m_list[static_cast<std::size_t>(j)])];
      pictures.push_back(QPixmap::fromImage(ThumbnailPicture(e.thumbnail, sizeof e.thumbnail)));
    }
    // Cells are built for the whole list, so ShowCategory can switch by placing them anew without
    // loading pictures again.
    BuildCells(pictures);
  }
  ClearSelection();
  ShowCategory(0);
}

int CEffectTab::ShowCategory(int category) {
  m_category = category;
  const tabs::CategoryPlaces places =
      Effects() ? tabs::PlaceCategoryCells(*Effects(), m_list, category) : tabs::CategoryPlaces{};
  PlaceCells(places.place, std::vector<bool>(places.place.size(), true), places.shown);
  return places.shown;
}

int CEffectTab::TableIndexOf(int cell) const {
  // Both bounds matter: after ShowEffects(0) the list is still filled while the cells are gone.
  return (cell >= 0 && cell < static_cast<int>(m_list.size()) && cell < GetBuiltCellCount())
             ? m_list[static_cast<std::size_t>(cell)]
             : -1;
}

int CEffectTab::GetCellItemNo(int cell) const {
  return Effects() ? tabs::EffectIdByIndex(*Effects(), TableIndexOf(cell)) : -1;
}

int CEffectTab::PreviewIndexOf(int cell) const { return TableIndexOf(cell); }

int CEffectTab::GetDragItemNo() const { return GetCellItemNo(GetDragIndex()); }

int CEffectTab::GetItemNoByIndex(int index) const {
  // The index here is a row of the effect table, not a cell.
  return Effects() ? tabs::EffectIdByIndex(*Effects(), index) : -1;
}

int CEffectTab::GetIndexByItemNo(int itemNo) const { return Effects() ? FindEffectIndexById(*Effects(), itemNo) : -1; }

}  // namespace korvel::tabs_ui
