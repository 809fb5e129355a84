/*
 * Keeps one array of picture entries per category behind range checks. Count answers 0 for a
 * category outside the table, so Entry and SetPath catch a bad category and a bad index with the
 * one comparison against it.
 */
#include "korvel/timeline/project/category_bitmap_table.h"

#include <utility>

namespace korvel::timeline {

namespace {

bool IsCategory(int category) { return category >= 0 && category < CategoryBitmapTable::kCategories; }

}  // namespace

void CategoryBitmapTable::Clear() {
  for (auto& entries : m_categories) entries.clear();
}

void CategoryBitmapTable::Assign(int category, std::vector<CategoryBitmapEntry> entries) {
  if (IsCategory(category)) m_categories[category] = std::move(entries);
}

int CategoryBitmapTable::Count(int category) const {
  return IsCategory(category) ? static_cast<int>(m_categories[category].size()) : 0;
}

const CategoryBitmapEntry* CategoryBitmapTable::Entry(int category, int index) const {
  if (index < 0 || index >= Count(category)) return nullptr;
  return &m_categories[category][index];
}

bool CategoryBitmapTable::SetPath(int category, int index, const std::string& pathCp932) {
  if (index < 0 || index >= Count(category)) return false;
  CategoryBitmapEntry& entry = m_categories[category][index];
  entry.path = pathCp932;
  // Goes up even when the new path equals the old one, so the picture is made again then too.
  ++entry.revision;
  return true;
}

}  // namespace korvel::timeline
