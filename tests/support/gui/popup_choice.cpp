/*
 * Answers a popup menu from a repeating timer, since openPopup may not return until the menu
 * closes. Each tick looks at the popup that is active then and takes one step: choose the command,
 * open the submenu that leads to it, or close everything.
 */
#include "tests/support/gui/popup_choice.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace testsupport {
namespace {

// Whether the menu, or a submenu of it at any depth, holds the command.
bool Holds(QMenu* menu, int command) {
  for (QAction* a : menu->actions()) {
    if (a->data().toInt() == command && !a->menu()) return true;
    if (a->menu() && Holds(a->menu(), command)) return true;
  }
  return false;
}

void CloseAllPopups() {
  while (QWidget* open = QApplication::activePopupWidget()) open->close();
}

}  // namespace

bool ChooseFromPopup(const std::function<void()>& openPopup, int command) {
  bool offered = false;
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions()) {
      if (a->menu() || a->data().toInt() != command) continue;
      if (!a->isEnabled()) {
        // The popups have to go on this path as well, or a blocking openPopup would never return.
        CloseAllPopups();
        return;
      }
      offered = true;
      menu->setActiveAction(a);
      QTest::keyClick(menu, Qt::Key_Return);
      return;
    }
    // Reached when this level lacks the command itself. Right opens the submenu holding it, and
    // the next tick finds that submenu as the active popup and searches it in turn.
    for (QAction* a : menu->actions()) {
      if (!a->menu() || !Holds(a->menu(), command)) continue;
      // A greyed submenu cannot be opened, so the command counts as not offered.
      if (!a->isEnabled()) break;
      menu->setActiveAction(a);
      QTest::keyClick(menu, Qt::Key_Right);
      return;
    }
    CloseAllPopups();  // not offered
  });
  chooser.start(10);
  openPopup();
  chooser.stop();
  QApplication::processEvents();
  return offered;
}

}  // namespace testsupport
