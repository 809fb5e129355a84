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

}  // namespace testsupport
