#pragma once
// The item body and thumbnail pictures as the rows draw them: the project
// state's item picture table, made into pixmaps on first use and kept, and
// the boxes drawn from them that the rows copy. One object serves every row
// of the program.
#include <QPixmap>

#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/item_drawing.h"
#include "korvel/timeline_ui/category_pixmaps.h"
#include "korvel/timeline_ui/item_box_cache.h"

namespace korvel::timeline_ui {

class ItemPictures {
 public:
  // The project state must outlive the object.
  explicit ItemPictures(const korvel::timeline::CEditData& edit)
      : m_edit(edit), m_pixmaps(edit.ItemBitmapTable()) {}

  // The picture, null when the table has none there.
  const QPixmap* Picture(const korvel::timeline::ItemPictureRef& ref) {
    const int index = m_edit.ItemBitmapIndex(ref.kind, ref.group, ref.picture);
    return index < 0 ? nullptr : m_pixmaps.Pixmap(ref.kind, index);
  }
  // Whether the picture stays as it is until its entry changes: one made
  // from its file, or none. A stand-in for a file that is not there is made
  // again whenever it is asked for.
  bool IsLasting(const korvel::timeline::ItemPictureRef& ref) const {
    const int index = m_edit.ItemBitmapIndex(ref.kind, ref.group, ref.picture);
    return index < 0 || m_pixmaps.IsLoaded(ref.kind, index);
  }
  // The boxes made from these pictures.
  ItemBoxCache& Boxes() { return m_boxes; }

 private:
  const korvel::timeline::CEditData& m_edit;
  CategoryPixmaps m_pixmaps;
  ItemBoxCache m_boxes;
};

}  // namespace korvel::timeline_ui
