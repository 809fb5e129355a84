#pragma once
// Item boxes drawn once into pictures of their own and then copied. Zoomed
// out, a row shows hundreds of boxes a few pixels wide that differ only in
// where they stand, and drawing each from its pieces (the body's edges and
// stretched middle, the missing-content cross) costs several times the copy.
// A box is kept by what its pixels depend on: the kind it is drawn as, its
// state and width, its body and thumbnail pictures and whether its content is
// missing; only boxes whose pictures last are kept. Its picture is the box as
// drawn at x = kLeftMargin on a transparent picture as high as the box's
// strip, so a copy to x - kLeftMargin gives the very pixels the pieces give
// there.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <functional>
#include <map>
#include <tuple>

namespace korvel::timeline_ui {

struct ItemBoxKey {
  int kind = 0;
  int state = 0;
  int width = 0;
  bool missing = false;
  // The pictures drawn, by their pixmaps' cache keys (0: none): a picture
  // made again from a changed entry is another picture.
  qint64 body = 0;
  qint64 thumbnail = 0;

  bool operator<(const ItemBoxKey& o) const {
    return std::tie(kind, state, width, missing, body, thumbnail) <
           std::tie(o.kind, o.state, o.width, o.missing, o.body, o.thumbnail);
  }
};

class ItemBoxCache {
 public:
  // Room left and right of a box for the pixels it draws outside its own
  // span: an edge narrower than the picture's reaches left of the box, and
  // the cross's two-pixel pen one pixel beyond either end.
  static constexpr int kLeftMargin = 16;
  static constexpr int kRightMargin = 4;
  // Boxes of more widths than this are not kept (the cache is emptied).
  static constexpr std::size_t kMaxBoxes = 1024;

  using Draw = std::function<void(QPainter& painter, int x)>;
  // The box's picture, drawn by draw(painter, kLeftMargin) on a transparent
  // picture height pixels high the first time the key is asked for.
  const QImage& Box(const ItemBoxKey& key, int height, const Draw& draw);
  std::size_t Size() const { return m_boxes.size(); }

 private:
  std::map<ItemBoxKey, QImage> m_boxes;
};

}  // namespace korvel::timeline_ui
