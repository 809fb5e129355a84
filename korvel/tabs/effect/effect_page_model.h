#pragma once
// The effect page without its widgets: which effects of the catalogue the
// current stage offers (those of the stage's effect group, in table order),
// where the cells of one category stand in the grid, and the look-ups between
// effect ids and table indices that the rows and playback ask for. Each cell
// keeps its table index, so a catalogue with repeated ids still shows every
// cell under its own record's category.
#include <vector>

#include "korvel/catalog/content_catalog.h"

namespace korvel::tabs {

inline constexpr int kEffectCategoryCount = 4;

// The effect-table indices of the stage's effects, in table order.
std::vector<int> EffectListForStage(const ContentCatalog& catalog, int stageNumber);

// The grid places of one category: place[j] is the k-th place (column k mod
// columns, row k div columns) of list cell j, -1 for a cell of another
// category; shown counts the cells placed.
struct CategoryPlaces {
  std::vector<int> place;
  int shown = 0;
};
CategoryPlaces PlaceCategoryCells(const std::vector<EffectRecord>& effects, const std::vector<int>& list,
                                  int category);

// The effect id of table row index, -1 for -1 or outside.
int EffectIdByIndex(const std::vector<EffectRecord>& effects, int index);

}  // namespace korvel::tabs
