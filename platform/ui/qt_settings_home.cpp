#include "platform/ui/qt_settings_home.h"

#include <QSettings>
#include <QString>

#include "platform/os/paths.h"

namespace ui {

void KeepQtSettingsInUserConfig() {
  const QString folder = QString::fromStdString(os::UserConfigFolder().string());
  // On Linux both formats are text files; Qt's file dialog uses the native one.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace ui
