#pragma once
// What a press of a control brings up: while the press runs, every modal
// window that comes up is noted (its class and title) and closed at once, as
// a user who only looks closes it. For tours of a program's controls.
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// "ClassName: title" of each modal window the press opened, in order.
std::vector<std::string> ModalWindowsOfPress(const std::function<void()>& press);

// Expects exactly one text, starting with `start`, or none when start is "".
void ExpectOneStartingWith(const std::vector<std::string>& texts, const char* start);
// The texts in one line, for a failure's message.
std::string Joined(const std::vector<std::string>& texts);

}  // namespace testsupport
