#pragma once
// A picture table indexed by row kind: nine categories (row kinds 0 to 6 are
// used, 7 and 8 stay empty), each an array of entries that name a picture by
// an image file path or, when the path is empty, by a bitmap resource id.
// This is the model only: the pictures themselves are made from the entries
// on the user-interface thread, on first use (korvel/timeline_ui).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel::timeline {

struct CategoryBitmapEntry {
  std::string path;        // CP932 data path of a BMP image; empty: the resource is used
  int32_t resourceId = 0;  // bitmap resource drawn when the path is empty
  // Raised whenever the path changes, so that a picture made from the old
  // path is made again.
  uint32_t revision = 0;
};

class CategoryBitmapTable {
 public:
  static constexpr int kCategories = 9;

  // Back to nine empty categories.
  void Clear();
  // Replaces a category's entries; ignored for a category outside 0..8.
  void Assign(int category, std::vector<CategoryBitmapEntry> entries);
  // Entries of a category (0 outside 0..8).
  int Count(int category) const;
  // The entry, or null for a category or an index outside the table.
  const CategoryBitmapEntry* Entry(int category, int index) const;
  // Sets an entry's path; false (nothing changes) outside the table.
  bool SetPath(int category, int index, const std::string& pathCp932);

 private:
  std::array<std::vector<CategoryBitmapEntry>, kCategories> m_categories;
};

}  // namespace korvel::timeline
