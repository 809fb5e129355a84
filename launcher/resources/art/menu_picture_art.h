#pragma once
// The menu's large picture, the bar under it and the program icon.
#include <QImage>

namespace launcher::art {

// 413 x 300: three dancers on a stage under the programs' spotlights, with the
// suite's name.
QImage DrawMenuPicture();

// 502 x 43: the strip under the picture with the suite's motto.
QImage DrawMenuBar();

// The program icon at size x size pixels, with alpha.
QImage DrawProgramIcon(int size);

}  // namespace launcher::art
