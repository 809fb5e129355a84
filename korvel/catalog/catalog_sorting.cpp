#include "korvel/catalog/catalog_sorting.h"

#include <algorithm>
#include <utility>

#include "platform/os/cp932.h"

namespace {

// For each position i, every later position j whose key is smaller than the
// one now at i is swapped in.
template <class Key>
void ExchangeSort(std::vector<DanceItemRecord>& items, size_t begin, size_t end, Key key) {
  for (size_t i = begin; i < end; ++i) {
    for (size_t j = i; j < end; ++j) {
      if (key(items[j]) < key(items[i])) std::swap(items[i], items[j]);
    }
  }
}

unsigned char FoldCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// Negative, zero or positive as a sorts before, with or after b.
int CompareNoCase(const std::string& a, const std::string& b) {
  size_t i = 0;
  for (; i < a.size() && i < b.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    const bool lead = os::IsCp932LeadByte(ca);
    const unsigned char fa = lead ? ca : FoldCase(ca);
    const unsigned char fb = os::IsCp932LeadByte(cb) ? cb : FoldCase(cb);
    if (fa != fb) return int(fa) - int(fb);
    if (lead && i + 1 < a.size() && i + 1 < b.size()) {
      ++i;  // the trail byte is compared exactly
      if (a[i] != b[i]) return int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]));
    }
  }
  return int(a.size() > i) - int(b.size() > i);
}

}  // namespace

void SortDanceItems(std::vector<DanceItemRecord>& items) {
  ExchangeSort(items, 0, items.size(), [](const DanceItemRecord& r) { return r.category; });
  // Runs of one category lie together now. The runs are found by scanning
  // rather than from per-category counts, so a category outside 1..7 cannot
  // shift the ranges of the others.
  for (size_t begin = 0; begin < items.size();) {
    size_t end = begin + 1;
    while (end < items.size() && items[end].category == items[begin].category) ++end;
    ExchangeSort(items, begin, end, [](const DanceItemRecord& r) { return r.head.number; });
    begin = end;
  }
}

void SortNamesNoCase(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
}
