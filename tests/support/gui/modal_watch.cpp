#include "tests/support/gui/modal_watch.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace testsupport {

std::vector<std::string> ModalWindowsOfPress(const std::function<void()>& press) {
  std::vector<std::string> seen;
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&seen] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    seen.push_back(std::string(modal->metaObject()->className()) + ": " + modal->windowTitle().toStdString());
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  });
  closer.start();
  press();
  QCoreApplication::processEvents();
  closer.stop();
  return seen;
}

}  // namespace testsupport
