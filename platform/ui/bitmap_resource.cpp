/*
 * Keeps two process-wide maps: makers by id, and finished pixmaps by id and key. A plain load runs
 * the maker each time; only the keyed load caches its result, so replacing a maker has to clear
 * that id's entries.
 */
#include "platform/ui/bitmap_resource.h"

#include <map>
#include <utility>

namespace ui {

namespace {

std::map<int, BitmapMaker>& Makers() {
  static std::map<int, BitmapMaker> makers;
  return makers;
}

std::map<std::pair<int, COLORREF>, QPixmap>& KeyedCache() {
  static std::map<std::pair<int, COLORREF>, QPixmap> cache;
  return cache;
}

}  // namespace

void RegisterBitmap(int id, BitmapMaker maker) {
  Makers()[id] = std::move(maker);
  auto& cache = KeyedCache();
  // One id may be cached under several keys, so the whole map is walked; erase returns the next
  // valid iterator.
  for (auto it = cache.begin(); it != cache.end();) {
    it = it->first.first == id ? cache.erase(it) : std::next(it);
  }
}

bool HasBitmap(int id) { return Makers().count(id) != 0; }

QImage LoadBitmapResource(int id) {
  auto it = Makers().find(id);
  if (it == Makers().end() || !it->second) return {};
  return it->second().convertToFormat(QImage::Format_RGB32);
}

QImage KeyColorToAlpha(const QImage& image, COLORREF key) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Alpha is masked out of the comparison. Key 0x0000FF has red in its low byte and becomes
      // 0xFFFF0000, so pure red pixels turn to 0.
      line[x] = (line[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF) ? 0 : (line[x] | 0xFF000000u);
    }
  }
  return out;
}

QPixmap LoadKeyedBitmap(int id, COLORREF key) {
  auto& cache = KeyedCache();
  const auto cacheKey = std::make_pair(id, key);
  if (auto it = cache.find(cacheKey); it != cache.end()) return it->second;
  const QImage picture = LoadBitmapResource(id);
  // A null picture is not cached, so the next call tries the maker again.
  if (picture.isNull()) return {};
  QPixmap keyed = QPixmap::fromImage(KeyColorToAlpha(picture, key));
  cache.emplace(cacheKey, keyed);
  return keyed;
}

}  // namespace ui
