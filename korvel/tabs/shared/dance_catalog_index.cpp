/*
 * Groups catalogue indices by category so that a grid cell leads to its record, and converts
 * between indices and content numbers. Build has to run before the cell lookups find anything, and
 * again when the catalogue changes, because the lists hold positions and not records.
 */
#include "korvel/tabs/shared/dance_catalog_index.h"

#include <algorithm>

namespace korvel::tabs {

void DanceCatalogIndex::Build(const std::vector<DanceItemRecord>& dances, int count) {
  for (auto& cells : m_cells) cells.clear();
  const int n = std::clamp(count, 0, static_cast<int>(dances.size()));
  for (int i = 0; i < n; ++i) {
    // The field counts from 1, so 1 to 7 become 0 to 6; a field of 0 gives -1 and is left out.
    const int category = dances[static_cast<std::size_t>(i)].category - 1;
    if (category >= 0 && category < kDanceCategoryCount) m_cells[static_cast<std::size_t>(category)].push_back(i);
  }
}

int DanceCatalogIndex::CategoryCount(int category) const {
  if (category < 0 || category >= kDanceCategoryCount) return 0;
  return static_cast<int>(m_cells[static_cast<std::size_t>(category)].size());
}

int DanceCatalogIndex::CellToCatalogueIndex(int category, int cell) const {
  // CategoryCount is 0 for a category out of range, so this one test also guards the array access
  // below.
  if (cell < 0 || cell >= CategoryCount(category)) return -1;
  return m_cells[static_cast<std::size_t>(category)][static_cast<std::size_t>(cell)];
}

int DanceItemNoByIndex(const std::vector<DanceItemRecord>& dances, int index) {
  if (index < 0 || index >= static_cast<int>(dances.size())) return -1;
  return dances[static_cast<std::size_t>(index)].head.number;
}

int DanceIndexByItemNo(const std::vector<DanceItemRecord>& dances, int itemNo) {
  if (itemNo == -1) return -1;
  for (std::size_t i = 0; i < dances.size(); ++i)
    if (dances[i].head.number == itemNo) return static_cast<int>(i);
  return -1;
}

}  // namespace korvel::tabs
