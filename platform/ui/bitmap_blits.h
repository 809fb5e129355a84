#pragma once
// Drawing a bitmap into a painter: a straight copy, an alpha blend with a
// constant alpha and optionally the bitmap's own alpha, and a copy that leaves
// one colour out. The painter stands for the target of the drawing (a widget
// being painted, or an image); each call leaves the painter's state as it was.
//
// Korvel's owner-drawn rows and strips do these jobs without the calls, on
// purpose: a row fills its coloured patches with the painter's opacity, as a
// one-colour bitmap would give the same pixels; its marker and badge pictures
// are keyed once when loaded (LoadKeyedBitmap) and drawn as pixmaps, where a
// colour-keyed copy would key the picture again on every paint; and a strip
// shows its bitmap in a label rather than copying it in by hand.
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "platform/ui/colorref.h"

namespace ui {

// How an alpha blend mixes: the constant alpha (0..255) scales every source
// pixel, and with sourceAlpha the bitmap's own alpha channel weighs it as well.
struct BlendFunction {
  uint8_t constantAlpha = 255;
  bool sourceAlpha = false;
};

// Copies a width x height rectangle of the bitmap from (sx, sy) to (dx, dy).
void DrawBitmapStretched(QPainter& target, const QImage& bitmap, int dx, int dy, int sx, int sy, int width,
                         int height);
// Blends a width x height rectangle of the bitmap from (sx, sy) onto (dx, dy).
void DrawBitmapAlphaSameSize(QPainter& target, const QImage& bitmap, int dx, int dy, int sx, int sy, int width,
                             int height, BlendFunction blend);
// Blends the source rectangle of the bitmap, scaled, onto the destination rectangle.
void DrawBitmapAlpha(QPainter& target, const QImage& bitmap, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                     int sh, BlendFunction blend);
// Copies a width x height rectangle of the bitmap without the pixels of the
// transparent colour.
void DrawBitmapTransparent(QPainter& target, const QImage& bitmap, int dx, int dy, int sx, int sy, int width,
                           int height, COLORREF transparent);
// The same between two rectangles of their own sizes.
void DrawBitmapTransparentStretched(QPainter& target, const QImage& bitmap, int dx, int dy, int dw, int dh, int sx,
                                    int sy, int sw, int sh, COLORREF transparent);

}  // namespace ui
