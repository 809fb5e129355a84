/*
 * Cuts the wanted rectangle out of a bitmap as an image of its own, settles its alpha there and
 * passes it to Draw, so the caller's bitmap is not altered. The same-size calls for blending and
 * keying forward to the scaled ones with equal rectangles. A null bitmap or a rectangle without
 * area draws nothing.
 */
#include "platform/ui/bitmap_blits.h"

#include "platform/ui/bitmap_resource.h"

namespace ui {

namespace {

// The source rectangle with the alpha the blend weighs it by: the bitmap's own
// (straight, as Qt images keep it) or opaque; the constant alpha comes on top.
QImage BlendSource(const QImage& bitmap, const QRect& source, BlendFunction blend) {
  QImage part = bitmap.copy(source).convertToFormat(QImage::Format_ARGB32);
  // The conversion keeps the bitmap's own alpha, which would still weigh the blend if it were not
  // overwritten: 0x40102030 becomes 0xFF102030, its colour untouched.
  if (!blend.sourceAlpha) {
    for (int y = 0; y < part.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x) row[x] |= 0xFF000000u;
    }
  }
  return part;
}

void Draw(QPainter& target, const QRect& dest, const QImage& source, QPainter::CompositionMode mode, double opacity,
          bool smooth) {
  target.save();
  target.setCompositionMode(mode);
  target.setOpacity(opacity);
  target.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  target.drawImage(dest, source);
  target.restore();
}

}  // namespace

void DrawBitmapStretched(QPainter& target, const QImage& bitmap, int dx, int dy, int sx, int sy, int width,
                         int height) {
  if (bitmap.isNull() || width <= 0 || height <= 0) return;
  // RGB32 drops the alpha, so under CompositionMode_Source the pixels replace the target instead
  // of mixing with it.
  QImage part = bitmap.copy(sx, sy, width, height).convertToFormat(QImage::Format_RGB32);
  Draw(target, QRect(dx, dy, width, height), part, QPainter::CompositionMode_Source, 1.0, false);
}

void DrawBitmapAlphaSameSize(QPainter& target, const QImage& bitmap, int dx, int dy, int sx, int sy, int width,
                             int height, BlendFunction blend) {
  DrawBitmapAlpha(target, bitmap, dx, dy, width, height, sx, sy, width, height, blend);
}

void DrawBitmapAlpha(QPainter& target, const QImage& bitmap, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                     int sh, BlendFunction blend) {
  if (bitmap.isNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const QImage part = BlendSource(bitmap, QRect(sx, sy, sw, sh), blend);
  // The two alphas multiply: a constant alpha of 128 gives opacity 0.502, and a source pixel of
  // alpha 128 then covers about a quarter. Equal sizes need no smoothing.
  Draw(target, QRect(dx, dy, dw, dh), part, QPainter::CompositionMode_SourceOver, blend.constantAlpha / 255.0,
       dw != sw || dh != sh);
}

void DrawBitmapTransparent(QPainter& target, const QImage& bitmap, int dx, int dy, int sx, int sy, int width,
                           int height, COLORREF transparent) {
  DrawBitmapTransparentStretched(target, bitmap, dx, dy, width, height, sx, sy, width, height, transparent);
}

void DrawBitmapTransparentStretched(QPainter& target, const QImage& bitmap, int dx, int dy, int dw, int dh, int sx,
                                    int sy, int sw, int sh, COLORREF transparent) {
  if (bitmap.isNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // Keyed before scaling, so that no blended edge pixel takes the key's colour.
  const QImage keyed = KeyColorToAlpha(bitmap.copy(sx, sy, sw, sh), transparent);
  // SourceOver lets the target show through the keyed pixels; smoothing stays off, as it would mix
  // them into their neighbours and soften the edges.
  Draw(target, QRect(dx, dy, dw, dh), keyed, QPainter::CompositionMode_SourceOver, 1.0, false);
}

}  // namespace ui
