#pragma once
// The project page's character pictures drawn by the engine: the render's
// steps without widgets (korvel/tabs) over the engine's thumbnail view
// (korvel/preview) and the program's windows.
#include <QImage>

#include <functional>

namespace korvel::app {

// Renders character slot 0..2 into a 176 x 247 picture; false when none could be made.
std::function<bool(int slot, QImage* out)> MakeCharacterThumbnailRenderer();

}  // namespace korvel::app
