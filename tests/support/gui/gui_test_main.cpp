// The main() of the gui test programs: their widgets need a QApplication that
// lives for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QString>

#include "tests/support/temp_home.h"

int main(int argc, char** argv) {
  // Test discovery runs the program without CTest's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own settings (a file dialog's history and view) go to a folder of
  // the run's own, as the programs send them to their settings folder at
  // start: never to the user's configuration.
  const testsupport::TempDir qtSettings("qt-settings");
  const QString qtSettingsFolder = QString::fromStdString(qtSettings.Path().string());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettingsFolder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtSettingsFolder);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
