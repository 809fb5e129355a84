// The main menu's keys in the real main window over the sample content,
// pressed with the keyboard focus on each kind of control of every page of
// the side panel, as a user presses them while typing in a field or after a
// click on a button: each key runs its menu command wherever the focus is.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

class ShortcutTour : public korvel::app::testing::KorvelWindowTour {
 public:
  ShortcutTour() : KorvelWindowTour(true) {}

  // The main window's action for the key, as its accelerator table binds it.
  QAction* KeyAction(const char* keys) {
    return Main().findChild<QAction*>(QStringLiteral("accel ") + QString::fromLatin1(keys));
  }
};

// The keys of the main menu a user reaches for while on a page: save, open,
// new, undo, redo (both keys), stop and play (the pages take no focus while
// the preview plays: play comes last, and the stop key on the main window
// ends it again).
const char* const kKeys[] = {"Ctrl+S", "Ctrl+O", "Ctrl+N", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y", "F6", "F5"};

TEST_F(ShortcutTour, EveryMenuKeyRunsItsCommandWhereverOnThePagesTheFocusIs) {
  int tried = 0;
  for (int page = korvel::tabs::kPageDance; page <= korvel::tabs::kPageProperty; ++page) {
    korvel::tabs_ui::CPropertyDialog* panel = korvel::app::testing::ShowSidePanelPage(Main(), page);
    ASSERT_NE(panel, nullptr) << page;
    // Every control of the page that takes the keyboard focus: fields,
    // buttons, boxes, lists, sliders.
    std::vector<QWidget*> controls;
    for (QWidget* w : panel->findChildren<QWidget*>())
      if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->isWindow()) controls.push_back(w);
    EXPECT_FALSE(controls.empty()) << page;
    for (QWidget* control : controls) {
      for (const char* keys : kKeys) {
        SCOPED_TRACE(testing::Message() << "page " << page << ", " << control->metaObject()->className() << " "
                                        << control->objectName().toStdString() << ", " << keys);
        QAction* action = KeyAction(keys);
        ASSERT_NE(action, nullptr);
        int ran = 0;
        const QMetaObject::Connection counted = QObject::connect(action, &QAction::triggered, [&ran] { ++ran; });
        // Pages may have changed with the command before: the page again,
        // and the control given the focus, as a click on it does.
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()))
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        korvel::app::testing::ShowSidePanelPage(Main(), page);
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const QKeySequence key = QKeySequence::fromString(QString::fromLatin1(keys));
        Press([&] {
          QTest::keyClick(control, Qt::Key(key[0].key()), key[0].keyboardModifiers());
        });
        QObject::disconnect(counted);
        EXPECT_EQ(ran, 1) << "the key ran its command";
        ++tried;
      }
      QTest::keyClick(&Main(), Qt::Key_F6);
    }
  }
  EXPECT_GT(tried, 400);
}

}  // namespace
