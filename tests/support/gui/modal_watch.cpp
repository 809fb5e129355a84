/*
 * Watches for modal windows with a short repeating timer, which fires inside the nested event loop
 * a modal dialog runs, so the press can return once its window is closed. The other two functions
 * check and print the list of texts this yields.
 */
#include "tests/support/gui/modal_watch.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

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
  // Handles events the press left queued while the closer still runs, so a window opened by one of
  // them can be noted too.
  QCoreApplication::processEvents();
  closer.stop();
  return seen;
}

void ExpectOneStartingWith(const std::vector<std::string>& texts, const char* start) {
  if (!*start) {
    EXPECT_TRUE(texts.empty()) << Joined(texts);
    return;
  }
  ASSERT_EQ(texts.size(), 1u) << Joined(texts);
  // rfind from position 0 can match only at the very start of the text.
  EXPECT_EQ(texts[0].rfind(start, 0), 0u) << texts[0];
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += (all.empty() ? "" : " | ") + t;
  return all;
}

}  // namespace testsupport
