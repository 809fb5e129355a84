#pragma once
// Acting on a modal dialog as a user does once it is up.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Runs the press that opens a modal dialog of type D and, once it is up, acts
// on it as a user does; a dialog the act leaves open is cancelled. False when
// no such dialog came.
template <typename D>
bool ActOnModal(const std::function<void()>& press, const std::function<void(D&)>& act) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!dialog || seen) return;
    seen = true;
    poll.stop();
    act(*dialog);
    if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject();
  });
  poll.start();
  press();
  poll.stop();
  return seen;
}

// Runs the press on a dialog that is up; a box of Qt's own that comes up
// meanwhile (a file dialog's "file not found", say) is closed as a user
// closes it, so that the press returns. The boxes' texts, in order.
inline std::vector<std::string> QtBoxesOfPress(const std::function<void()>& press) {
  std::vector<std::string> texts;
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&texts] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      texts.push_back(box->text().toStdString());
      box->done(QMessageBox::Ok);
    }
  });
  closer.start();
  press();
  closer.stop();
  return texts;
}

}  // namespace testsupport
