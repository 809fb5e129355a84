#pragma once
// Acting on a modal dialog as a user does once it is up.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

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

}  // namespace testsupport
