/*
 * Two nested linear searches translate a dance number: the saved table gives the dance it stood
 * for, the current table the number that dance has now.
 */
#include "korvel/timeline/files/content_remap.h"

#include <algorithm>
#include <cstring>

#include "korvel/catalog/catalog_limits.h"

namespace korvel::timeline {

namespace {

bool SameDance(const UserItemEntry& a, const UserItemEntry& b) {
  return a.fileNumber == b.fileNumber && a.recordNumber == b.recordNumber &&
         std::memcmp(a.owner, b.owner, sizeof a.owner) == 0;
}

}  // namespace

int32_t ContentRemapTable::RemapContentId(int32_t n, const UserItemEntry* current, int currentCount) const {
  if (n < kFirstUserItemNumber || m_saved.empty() || current == nullptr) return n;
  const int last = std::min(currentCount, kUserItemTableEntries);
  for (const UserItemEntry& saved : m_saved) {
    // A saved entry without a counterpart does not end the search, since a later one with the same
    // number may still match.
    if (saved.used != 1 || saved.assignedNumber != n) continue;
    for (int i = kFirstUserItemNumber; i < last; ++i) {
      if (current[i].used == 1 && SameDance(current[i], saved)) return current[i].assignedNumber;
    }
  }
  return n;
}

}  // namespace korvel::timeline
