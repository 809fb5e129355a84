/*
 * Looks a box picture up by its key and, on a miss, paints it once and keeps it.
 */
#include "korvel/timeline_ui/item_box_cache.h"

#include <QPainter>

namespace korvel::timeline_ui {

const QImage& ItemBoxCache::Box(const ItemBoxKey& key, int height, const Draw& draw) {
  if (const auto it = m_boxes.find(key); it != m_boxes.end()) return it->second;
  // Clearing invalidates the references returned earlier, so a caller must finish with one box
  // before asking for another.
  if (m_boxes.size() >= kMaxBoxes) m_boxes.clear();
  QImage picture(kLeftMargin + key.width + kRightMargin, height, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    // The inner scope ends the painter before its picture is moved.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    draw(painter, kLeftMargin);
  }
  return m_boxes.emplace(key, std::move(picture)).first->second;
}

}  // namespace korvel::timeline_ui
