/*
 * Types a text by sending one press and release per code point, through QTest for ASCII and
 * through hand-made key events for the rest.
 */
#include "tests/support/gui/typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace testsupport {

void TypeText(QWidget* widget, const QString& text) {
  // UCS-4 keeps a letter beyond 16 bits whole, where QString's own units would split it into two
  // surrogates.
  for (const char32_t letter : text.toUcs4()) {
    if (letter < 0x80) {
      QTest::keyClick(widget, static_cast<char>(letter));
      continue;
    }
    const QString typed = QString::fromUcs4(&letter, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace testsupport
