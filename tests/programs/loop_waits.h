#pragma once
// Whether a program started by a test has reached an event loop that waits
// for input: its main thread asleep in poll(), seen so twice in a row. A test
// waits for this before it sends a key, a click or a signal meant for a box
// or a dialog that has just come up, instead of waiting a fixed time.
#include <QtGlobal>

namespace testsupport {

// True once the process's main thread was seen asleep in poll() at two
// looks in a row; false when that did not happen within the bound (or the
// process is gone).
bool WaitUntilItsLoopWaits(qint64 pid, int timeoutMs = 180000);

}  // namespace testsupport
