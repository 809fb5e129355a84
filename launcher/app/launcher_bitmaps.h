#pragma once
// The launcher's pictures, embedded as Qt resources by the build.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace launcher {

// The resource path of a bitmap id, ":/launcher/bitmap_<id>.png".
QString LauncherBitmapPath(int id);

// The bitmap with that id; a null pixmap when there is none.
QPixmap LoadLauncherBitmap(int id);

// The program icon (icon group 200) in all its sizes.
QIcon LauncherIcon();

}  // namespace launcher
