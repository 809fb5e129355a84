#pragma once
// A GPU surface read back into a picture of a given size, scaled with
// filtering (what a thumbnail or a saved still of the view needs).
#include <QImage>

namespace gfx {
class Surface;
}

namespace ui {

// The whole surface scaled to width x height. Takes over one reference of the
// surface and releases it. A null image when the surface is null, cannot be
// read, or the size is not positive.
QImage SurfaceToBitmap(int width, int height, gfx::Surface* surface);

}  // namespace ui
