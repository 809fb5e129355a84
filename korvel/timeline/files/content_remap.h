#pragma once
// The user dance numbers of a loaded project, mapped to the numbers this
// installation gives the same dances. A version-129 project stores the
// user-item table of the installation that saved it; a saved number of 1000
// or more is found there and matched, by data-file number, stored item number
// and owner, against the current table.
#include <cstdint>
#include <span>
#include <vector>

#include "korvel/catalog/catalog_records.h"

namespace korvel::timeline {

class ContentRemapTable {
 public:
  // Keeps a copy of the saved table in place of the one held so far; an
  // empty table (a version-128 project) maps nothing.
  void SetRemapTable(std::span<const UserItemEntry> saved) { m_saved.assign(saved.begin(), saved.end()); }
  int EntryCount() const { return static_cast<int>(m_saved.size()); }

  // The current number of a saved dance number n: for each saved entry in use
  // with assigned number n, the assigned number of the first current entry
  // 1000..9999 in use with equal data-file number, item number and owner.
  // n itself below 1000, without a saved table, without a current table
  // (current holds currentCount entries) or when nothing matches.
  int32_t RemapContentId(int32_t n, const UserItemEntry* current, int currentCount) const;

 private:
  std::vector<UserItemEntry> m_saved;
};

}  // namespace korvel::timeline
