#pragma once
// The dance page's view of the dance catalogue: per category (0..6; a
// record's category field holds the index + 1) the catalogue indices of its
// dances in catalogue order. The list is built from the records themselves, so
// a catalogue that is not grouped by category still maps every cell to its own
// record; records of no category are never listed.
#include <array>
#include <vector>

#include "korvel/catalog/catalog_records.h"

namespace korvel::tabs {

inline constexpr int kDanceCategoryCount = 7;
// The hidden category of transition dances: listed, but no button shows it.
inline constexpr int kHiddenDanceCategory = 5;

class DanceCatalogIndex {
 public:
  // The first `count` records (at most the array's size).
  void Build(const std::vector<DanceItemRecord>& dances, int count);
  int CategoryCount(int category) const;
  // The catalogue index of cell n of a category, -1 outside.
  int CellToCatalogueIndex(int category, int cell) const;

 private:
  std::array<std::vector<int>, kDanceCategoryCount> m_cells;
};

// The content number of catalogue entry index, -1 for -1 or outside.
int DanceItemNoByIndex(const std::vector<DanceItemRecord>& dances, int index);
// The catalogue index of a content number, searched from the start; -1 for -1
// or when absent.
int DanceIndexByItemNo(const std::vector<DanceItemRecord>& dances, int itemNo);

}  // namespace korvel::tabs
