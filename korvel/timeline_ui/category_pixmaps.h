#pragma once
// The pictures of a category picture table, made on first use on the
// user-interface thread and kept until released. A resource entry gives its
// bitmap resource with pure red transparent; a path entry gives a 174 x 117
// picture with the BMP file drawn at (0, 0), blank when the file cannot be
// read: a missing file is tried again at the next request, a file that is no
// usable BMP when its path changes. A path that changed in the table makes its
// picture again.
#include <QPixmap>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "korvel/timeline/project/category_bitmap_table.h"

namespace korvel::timeline_ui {

inline constexpr int kThumbnailPictureWidth = 174;
inline constexpr int kThumbnailPictureHeight = 117;

// A picture of the given size with a BMP file (a data path, CP932) drawn at
// (0, 0) at its own size, black where the file does not cover it or when it
// cannot be read.
struct BmpPicture {
  QPixmap pixmap;
  bool loaded = false;
  bool unusable = false;  // the file is there but is no usable BMP
};
BmpPicture DrawBmpFile(const std::string& pathCp932, int width, int height);

class CategoryPixmaps {
 public:
  // The table must outlive the object.
  explicit CategoryPixmaps(const korvel::timeline::CategoryBitmapTable& table) : m_table(table) {}

  // The picture of an entry, made when needed; null outside the table.
  const QPixmap* Pixmap(int category, int index);
  // True once the entry's picture was made from its file or resource.
  bool IsLoaded(int category, int index) const;
  // Makes the picture of every entry.
  void LoadAll();
  // Drops every picture.
  void Release();

 private:
  struct Slot {
    QPixmap pixmap;
    bool made = false;
    bool loaded = false;
    bool unusable = false;  // the file is there but is no usable BMP
    uint32_t revision = 0;
  };
  void Make(const korvel::timeline::CategoryBitmapEntry& entry, Slot& slot);

  const korvel::timeline::CategoryBitmapTable& m_table;
  std::array<std::vector<Slot>, korvel::timeline::CategoryBitmapTable::kCategories> m_slots;
};

}  // namespace korvel::timeline_ui
