/*
 * Builds resource paths from numeric ids and loads the launcher's pixmaps and icon from them.
 */
#include "launcher/app/launcher_bitmaps.h"

#include "launcher/resources/launcher_resources.h"

namespace launcher {

QString LauncherBitmapPath(int id) { return QStringLiteral(":/launcher/bitmap_%1.png").arg(id); }

QPixmap LoadLauncherBitmap(int id) { return QPixmap(LauncherBitmapPath(id)); }

QIcon LauncherIcon() {
  QIcon icon;
  // With kIconProgram at 200, size 16 adds icon_200_16.png.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/launcher/icon_%1_%2.png").arg(kIconProgram).arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace launcher
