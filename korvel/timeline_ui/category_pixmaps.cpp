#include "korvel/timeline_ui/category_pixmaps.h"

#include <QPainter>

#include "engine/package/data_file.h"
#include "korvel/controls/painter_canvas.h"
#include "korvel/image/dib.h"
#include "korvel/resources/bitmap_ids.h"
#include "platform/ui/bitmap_resource.h"

namespace korvel::timeline_ui {

using korvel::timeline::CategoryBitmapEntry;

const QPixmap* CategoryPixmaps::Pixmap(int category, int index) {
  const CategoryBitmapEntry* entry = m_table.Entry(category, index);
  if (!entry) return nullptr;
  std::vector<Slot>& entrySlots = m_slots[category];
  if (entrySlots.size() < static_cast<size_t>(m_table.Count(category))) entrySlots.resize(m_table.Count(category));
  Slot& slot = entrySlots[index];
  // A blank picture of a file that was not there is made again (the file may
  // have been written since), as is every picture of a path that changed. A
  // file that is there but is no usable BMP waits for a new path: its message
  // would otherwise come back with every paint.
  if (!slot.made || slot.revision != entry->revision || (!slot.loaded && !slot.unusable)) Make(*entry, slot);
  return &slot.pixmap;
}

bool CategoryPixmaps::IsLoaded(int category, int index) const {
  if (!m_table.Entry(category, index) || static_cast<size_t>(index) >= m_slots[category].size()) return false;
  return m_slots[category][index].loaded;
}

void CategoryPixmaps::LoadAll() {
  for (int category = 0; category < korvel::timeline::CategoryBitmapTable::kCategories; ++category)
    for (int i = 0; i < m_table.Count(category); ++i) Pixmap(category, i);
}

void CategoryPixmaps::Release() {
  for (auto& entrySlots : m_slots) entrySlots.clear();
}

void CategoryPixmaps::Make(const CategoryBitmapEntry& entry, Slot& slot) {
  slot.made = true;
  slot.revision = entry.revision;
  if (entry.path.empty()) {
    slot.pixmap = ui::LoadKeyedBitmap(entry.resourceId, korvel::res::kTimelinePictureKey);
    slot.loaded = !slot.pixmap.isNull();
    return;
  }
  const BmpPicture picture = DrawBmpFile(entry.path, kThumbnailPictureWidth, kThumbnailPictureHeight);
  slot.loaded = picture.loaded;
  slot.unusable = picture.unusable;
  slot.pixmap = picture.pixmap;
}

BmpPicture DrawBmpFile(const std::string& pathCp932, int width, int height) {
  BmpPicture result;
  result.pixmap = QPixmap(width, height);
  result.pixmap.fill(Qt::black);
  char* bytes = nullptr;
  uint32_t size = 0;
  CDIB dib;
  if (LoadDataFile(pathCp932.c_str(), &bytes, &size) == S_OK && bytes) {
    result.loaded = dib.LoadFromMemory(bytes, size) == 1;
    result.unusable = !result.loaded;
    FreeDataFile(&bytes);
  }
  if (result.loaded) {
    QPainter painter(&result.pixmap);
    PainterCanvas canvas(painter);
    dib.Draw(&canvas, 0, 0, true);
  }
  return result;
}

}  // namespace korvel::timeline_ui
