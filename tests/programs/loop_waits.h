#pragma once
// Whether a program started by a test has reached an event loop: its main
// thread seen asleep in poll(), where the loop waits for input. A test waits
// for this before it sends a key, a click or a signal meant for a box or a
// dialog that has just come up, instead of waiting a fixed time. An editor
// drawing its idle motion sleeps there only between frames, so one sighting
// is all the test asks for.
#include <QtGlobal>

namespace testsupport {

// True once the process's main thread was seen asleep in poll(); false when
// that did not happen within the bound (or the process is gone).
bool WaitUntilItsLoopWaits(qint64 pid, int timeoutMs = 180000);

// Whether the process's main thread is asleep in poll() now.
bool AsleepInPoll(qint64 pid);

}  // namespace testsupport
