#pragma once
// The programs' bitmap resources, by id. A program registers one maker per id
// (its pictures are drawn in code, in its resources folder); controls load them by id
// when they paint. A picture drawn with a key colour comes out with that colour
// transparent; the keyed copy is made once per id and key and then cached.
// GUI thread only.
#include <QImage>
#include <QPixmap>
#include <functional>

#include "platform/ui/colorref.h"

namespace ui {

using BitmapMaker = std::function<QImage()>;

// Registers (or replaces) the maker of a bitmap id and drops cached copies of it.
void RegisterBitmap(int id, BitmapMaker maker);
bool HasBitmap(int id);

// The picture of an id as drawn, opaque (RGB32); a null image for an unknown id.
QImage LoadBitmapResource(int id);

// The picture of an id with every pixel of the key colour transparent; a null
// pixmap for an unknown id.
QPixmap LoadKeyedBitmap(int id, COLORREF key);

// A copy of an image in which the pixels of the key colour are fully
// transparent and all others opaque.
QImage KeyColorToAlpha(const QImage& image, COLORREF key);

}  // namespace ui
