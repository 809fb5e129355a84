#pragma once
// Text typed into a widget key by key, as a user types it, whatever its
// letters: QTest::keyClicks knows only ASCII keys (and stops a test on any
// other letter), so a path with a folder named in other letters is typed
// with key events that carry the letter.
#include <QString>

class QWidget;

namespace testsupport {

// Types text into widget: an ASCII letter as its key, any other letter as a
// key press and release that carry it.
void TypeText(QWidget* widget, const QString& text);

}  // namespace testsupport
